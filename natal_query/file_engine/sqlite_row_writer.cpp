// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_engine/sqlite_row_writer.h"

#include "dialect/sql_dialect_adapter.h"
#include "file_engine/prepared_statement.h"
#include "file_engine/sqlite_engine.h"
#include "file_engine/sqlite_records.h"
#include "records/database_error.h"
#include "records/row_store.h"

#include <sqlite3.h>

namespace natal {

namespace {
QString readParameter(int column)
{
    return QStringLiteral(":r%1").arg(column);
}

const QString kNewValue = QStringLiteral(":v");
} // namespace

SqliteRowWriter::SqliteRowWriter(SqliteEngine& engine, const QString& table, const QStringList& columns)
    : RowWriter(quotedName(table), quotedNames(columns))
    , FEngine(engine)
{
}

// IS, not =, so that a NULL read is matched by a NULL stored.
QString SqliteRowWriter::matchCondition() const
{
    QStringList parts;
    for (int i = 0; i < columns().size(); ++i)
        parts << columns()[i] + QStringLiteral(" IS ") + readParameter(i);
    return parts.join(QStringLiteral(" AND "));
}

QVariantMap SqliteRowWriter::readParameters(const QVariantList& readValues)
{
    QVariantMap parameters;
    for (int i = 0; i < readValues.size(); ++i)
        parameters.insert(readParameter(i), readValues[i]);
    return parameters;
}

// The returned row is the table's only once the statement is done: its last
// step commits, and a commit that fails takes the change back. It is kept as
// the result's rows keep theirs, so that a value compares equal.
QVariantList SqliteRowWriter::update(const QVariantList& readValues, int column, const QVariant& value)
{
    QVariantMap parameters = readParameters(readValues);
    parameters.insert(kNewValue, value);
    RowStore stored(int(columns().size()));
    try {
        PreparedStatement statement(FEngine, updateStatement(column, kNewValue, matchCondition()), parameters,
                                    Purpose::Change);
        if (statement.step())
            appendRow(stored, statement.handle());
        statement.run();
    } catch (const DatabaseError& error) {
        throw DatabaseError(notDoneText(Purpose::Change), error);
    }
    if (stored.size() == 0)
        refuse(readValues, QStringLiteral("changed"));
    return stored.row(0);
}

void SqliteRowWriter::remove(const QVariantList& readValues)
{
    int deleted = 0;
    try {
        PreparedStatement statement(FEngine, deleteStatement(matchCondition()), readParameters(readValues),
                                    Purpose::Change);
        statement.run();
        deleted = sqlite3_changes(sqlite3_db_handle(statement.handle()));
    } catch (const DatabaseError& error) {
        throw DatabaseError(QStringLiteral("The row was not deleted"), error);
    }
    if (deleted != 1)
        refuse(readValues, QStringLiteral("deleted"));
}

int SqliteRowWriter::countMatches(const QVariantList& readValues)
{
    PreparedStatement statement(FEngine, countStatement(matchCondition()), readParameters(readValues), Purpose::Read);
    statement.step();
    const int count = sqlite3_column_int(statement.handle(), 0);
    statement.run();
    return count;
}

} // namespace natal
