// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/database_error.h"

class QSqlError;
struct sqlite3;
struct sqlite3_stmt;

namespace natal {

class RowStore;

// The file engine's side of what both engines share: SQLite's errors and
// rows in the records' own terms, so that nothing below the engines needs
// to know SQLite.

// The last error of a connection used through SQLite's own interface, behind
// a word of what was being done (none when `doing` is empty). A file another
// program holds reads the same whichever way the engine met it (after the
// wait, or at once to break a deadlock).
DatabaseError lastErrorOf(sqlite3* db, const QString& doing = {});
// The same for a connection opened through Qt's driver: the engine's own
// text where it gives one.
DatabaseError driverErrorOf(const QSqlError& error, const QString& doing);

// Appends the row the statement stands on, every column as SQLite holds it.
void appendRow(RowStore& rows, sqlite3_stmt* statement);

} // namespace natal
