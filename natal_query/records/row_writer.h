// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QVariantList>

namespace natal {

// Writes a change of one grid row back to its table. The row is found by the
// values it was read with, and a change touches exactly one row: when none or
// more than one row holds those values nothing is changed and DatabaseError says
// why. A change counts as made only once the engine has stored it: every
// failure, the commit's included, raises and leaves the table as it was.
class RowWriter
{
public:
    virtual ~RowWriter() = default;

    // Sets one column of the row read as `readValues`; gives the values the
    // table then holds in that row (after the column's type conversion).
    virtual QVariantList update(const QVariantList& readValues, int column, const QVariant& value) = 0;
    virtual void remove(const QVariantList& readValues) = 0;

protected:
    // Why a change that touched no row was refused: `action` ("changed",
    // "deleted") and whether any row still holds the values read.
    [[noreturn]] static void refuseChange(const QString& action, bool anyRowMatches);
};

} // namespace natal
