// SPDX-License-Identifier: GPL-3.0-or-later
#include "row_writer.h"

#include "database_error.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace natal {

namespace {
void bindAll(QSqlQuery& query, const QVariantList& values)
{
    for (const QVariant& value : values)
        query.addBindValue(value);
}
} // namespace

RowWriter::RowWriter(QSqlDatabase database, QString table, QStringList columns)
    : FDatabase(std::move(database))
    , FTable(std::move(table))
    , FColumns(std::move(columns))
{
}

// IS, not =, so that a NULL read is matched by a NULL stored.
QString RowWriter::matchCondition() const
{
    QStringList parts;
    for (const QString& column : FColumns)
        parts << FDatabase.driver()->escapeIdentifier(column, QSqlDriver::FieldName) + QStringLiteral(" IS ?");
    return parts.join(QStringLiteral(" AND "));
}

// Makes the one statement refuse by itself when the values are not unique.
QString RowWriter::onlyOneRowCondition() const
{
    return QStringLiteral("(SELECT count(*) FROM %1 WHERE %2) = 1")
        .arg(FDatabase.driver()->escapeIdentifier(FTable, QSqlDriver::TableName), matchCondition());
}

QVariantList RowWriter::update(const QVariantList& readValues, int column, const QVariant& value)
{
    const QSqlDriver* driver = FDatabase.driver();
    QStringList returned;
    for (const QString& name : FColumns)
        returned << driver->escapeIdentifier(name, QSqlDriver::FieldName);
    QSqlQuery query(FDatabase);
    query.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 AND %4 RETURNING %5")
                      .arg(driver->escapeIdentifier(FTable, QSqlDriver::TableName),
                           driver->escapeIdentifier(FColumns[column], QSqlDriver::FieldName), matchCondition(),
                           onlyOneRowCondition(), returned.join(QStringLiteral(", "))));
    query.addBindValue(value);
    bindAll(query, readValues);
    bindAll(query, readValues);
    if (!query.exec())
        throw DatabaseError(QStringLiteral("The change was not saved"), query.lastError());
    if (!query.next())
        refuse(readValues, QStringLiteral("changed"));
    QVariantList stored;
    for (int i = 0; i < FColumns.size(); ++i)
        stored << query.value(i);
    while (query.next()) {}
    return stored;
}

void RowWriter::remove(const QVariantList& readValues)
{
    QSqlQuery query(FDatabase);
    query.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 AND %3")
                      .arg(FDatabase.driver()->escapeIdentifier(FTable, QSqlDriver::TableName), matchCondition(),
                           onlyOneRowCondition()));
    bindAll(query, readValues);
    bindAll(query, readValues);
    if (!query.exec())
        throw DatabaseError(QStringLiteral("The row was not deleted"), query.lastError());
    if (query.numRowsAffected() != 1)
        refuse(readValues, QStringLiteral("deleted"));
}

int RowWriter::countMatches(const QVariantList& readValues)
{
    QSqlQuery query(FDatabase);
    query.prepare(QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
                      .arg(FDatabase.driver()->escapeIdentifier(FTable, QSqlDriver::TableName), matchCondition()));
    bindAll(query, readValues);
    if (!query.exec() || !query.next())
        throw DatabaseError(QStringLiteral("The row cannot be found"), query.lastError());
    return query.value(0).toInt();
}

void RowWriter::refuse(const QVariantList& readValues, const QString& action)
{
    if (countMatches(readValues) == 0)
        throw DatabaseError(
            QStringLiteral("The row was not %1: it has been changed or deleted since it was read").arg(action));
    throw DatabaseError(QStringLiteral("The row was not %1: more than one row holds the same values").arg(action));
}

} // namespace natal
