// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/row_writer.h"

#include "records/database_error.h"

namespace natal {

namespace {
// Builds the statements that change one row and explains a change that touched none. A change
// carries two conditions: the row matches, and the count of matching rows is 1. When two rows hold
// the same values the count is 2 and neither is touched. refuse() then counts again to tell a
// vanished row from a duplicated one.
QString onlyOneRow(const QString& table, const QString& match)
{
    return QStringLiteral("(SELECT count(*) FROM %1 WHERE %2) = 1").arg(table, match);
}
} // namespace

RowWriter::RowWriter(QString table, QStringList columns)
    : FTable(std::move(table))
    , FColumns(std::move(columns))
{
}

QString RowWriter::updateStatement(int column, const QString& value, const QString& match) const
{
    // All parts go in by one arg() call, so a percent sign and digit inside a name or condition is
    // not taken for a place to fill.
    return QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 AND %5 RETURNING %6")
        .arg(FTable, FColumns[column], value, match, onlyOneRow(FTable, match), FColumns.join(QStringLiteral(", ")));
}

QString RowWriter::deleteStatement(const QString& match) const
{
    return QStringLiteral("DELETE FROM %1 WHERE %2 AND %3").arg(FTable, match, onlyOneRow(FTable, match));
}

QString RowWriter::countStatement(const QString& match) const
{
    return QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(FTable, match);
}

void RowWriter::refuse(const QVariantList& readValues, const QString& action)
{
    bool anyRowMatches = false;
    try {
        anyRowMatches = countMatches(readValues) != 0;
    } catch (const DatabaseError& error) {
        // A failed count says nothing about the row, so it is raised as an error of its own.
        throw DatabaseError(QStringLiteral("The row cannot be found"), error);
    }
    if (!anyRowMatches)
        throw DatabaseError(
            QStringLiteral("The row was not %1: it has been changed or deleted since it was read").arg(action));
    throw DatabaseError(QStringLiteral("The row was not %1: more than one row holds the same values").arg(action));
}

} // namespace natal
