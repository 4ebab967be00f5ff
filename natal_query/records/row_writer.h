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
    // `table` and its `columns`, in the result's order, as a statement names
    // them: quoted.
    RowWriter(QString table, QStringList columns);

    const QStringList& columns() const { return FColumns; }

    // The statements of a change, in the one shape both engines run. `match`
    // is the engine's condition that finds the row as it was read, its values
    // bound by the engine; a change also asks that no other row matches, so
    // that the one statement refuses by itself when the values are not
    // unique. The update gives the row's values as the table then holds them.
    QString updateStatement(int column, const QString& value, const QString& match) const;
    QString deleteStatement(const QString& match) const;
    QString countStatement(const QString& match) const;

    // Why a change that touched no row was refused: `action` ("changed",
    // "deleted") and whether any row still holds the values read, as
    // countMatches() finds them.
    [[noreturn]] void refuse(const QVariantList& readValues, const QString& action);
    // The rows that hold the values read.
    virtual int countMatches(const QVariantList& readValues) = 0;

private:
    QString FTable;
    QStringList FColumns;
};

} // namespace natal
