// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct sqlite3;

namespace natal {

// The functions that the hospital's statements use and SQLite lacks, made
// available on one connection:
//   Year(date), Month(date): parts of a stored date (the whole value
//     yyyy-mm-dd, optionally followed by a blank or T and a time hh:mm,
//     hh:mm:ss or hh:mm:ss.fff); NULL stays NULL, anything else is an error.
//   Format(number, 'Currency'): money text in the current regional settings.
//   Numeric(value): the value when it is a number or text holding one (as a
//     number), NULL when NULL; other text is an error, where SQLite's own
//     arithmetic would count it as 0.
class SqlFunctions
{
public:
    // Returns false when SQLite refused a registration.
    static bool registerOn(sqlite3* db);
};

} // namespace natal
