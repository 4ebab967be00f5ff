// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_engine/sqlite_row_writer.h"

#include "file_engine/prepared_statement.h"
#include "file_engine/sqlite_engine.h"
#include "records/database_error.h"

#include <QSqlDriver>

#include <sqlite3.h>

namespace natal {

namespace {
using Purpose = Purpose;

QString readParameter(int column)
{
    return QStringLiteral(":r%1").arg(column);
}

const QString kNewValue = QStringLiteral(":v");

// As the result's rows hold their values, so that a value compares equal.
QVariant valueOf(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                          sqlite3_column_bytes(statement, column));
    default:
        return {};
    }
}
} // namespace

SqliteRowWriter::SqliteRowWriter(SqliteEngine& engine, QString table, QStringList columns)
    : FEngine(engine)
    , FTable(std::move(table))
    , FColumns(std::move(columns))
{
}

QString SqliteRowWriter::name(const QString& identifier, bool table) const
{
    return FEngine.database().driver()->escapeIdentifier(identifier,
                                                         table ? QSqlDriver::TableName : QSqlDriver::FieldName);
}

// IS, not =, so that a NULL read is matched by a NULL stored.
QString SqliteRowWriter::matchCondition() const
{
    QStringList parts;
    for (int i = 0; i < FColumns.size(); ++i)
        parts << name(FColumns[i]) + QStringLiteral(" IS ") + readParameter(i);
    return parts.join(QStringLiteral(" AND "));
}

// Makes the one statement refuse by itself when the values are not unique.
QString SqliteRowWriter::onlyOneRowCondition() const
{
    return QStringLiteral("(SELECT count(*) FROM %1 WHERE %2) = 1").arg(name(FTable, true), matchCondition());
}

QVariantMap SqliteRowWriter::readParameters(const QVariantList& readValues)
{
    QVariantMap parameters;
    for (int i = 0; i < readValues.size(); ++i)
        parameters.insert(readParameter(i), readValues[i]);
    return parameters;
}

// The returned row is the table's only once the statement is done: its last
// step commits, and a commit that fails takes the change back.
QVariantList SqliteRowWriter::update(const QVariantList& readValues, int column, const QVariant& value)
{
    QStringList returned;
    for (const QString& origin : FColumns)
        returned << name(origin);
    QVariantMap parameters = readParameters(readValues);
    parameters.insert(kNewValue, value);
    QVariantList stored;
    try {
        PreparedStatement statement(FEngine,
                                    QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 AND %5 RETURNING %6")
                                        .arg(name(FTable, true), name(FColumns[column]), kNewValue, matchCondition(),
                                             onlyOneRowCondition(), returned.join(QStringLiteral(", "))),
                                    parameters, Purpose::Change);
        if (statement.step()) {
            for (int i = 0; i < FColumns.size(); ++i)
                stored << valueOf(statement.handle(), i);
        }
        statement.run();
    } catch (const DatabaseError& error) {
        throw DatabaseError(QStringLiteral("The change was not saved"), error);
    }
    if (stored.isEmpty())
        refuse(readValues, QStringLiteral("changed"));
    return stored;
}

void SqliteRowWriter::remove(const QVariantList& readValues)
{
    int deleted = 0;
    try {
        PreparedStatement statement(FEngine,
                                    QStringLiteral("DELETE FROM %1 WHERE %2 AND %3")
                                        .arg(name(FTable, true), matchCondition(), onlyOneRowCondition()),
                                    readParameters(readValues), Purpose::Change);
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
    try {
        PreparedStatement statement(
            FEngine, QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(name(FTable, true), matchCondition()),
            readParameters(readValues), Purpose::Read);
        statement.step();
        const int count = sqlite3_column_int(statement.handle(), 0);
        statement.run();
        return count;
    } catch (const DatabaseError& error) {
        throw DatabaseError(QStringLiteral("The row cannot be found"), error);
    }
}

void SqliteRowWriter::refuse(const QVariantList& readValues, const QString& action)
{
    refuseChange(action, countMatches(readValues) != 0);
}

} // namespace natal
