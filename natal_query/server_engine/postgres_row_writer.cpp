// SPDX-License-Identifier: GPL-3.0-or-later
#include "server_engine/postgres_row_writer.h"

#include "dialect/sql_dialect_adapter.h"
#include "records/database_error.h"
#include "records/row_store.h"
#include "server_engine/postgres_cursor.h"
#include "server_engine/postgres_engine.h"

namespace natal {

namespace {
using Purpose = Purpose;

// A value as the session binds it.
std::optional<QByteArray> bound(const QVariant& value)
{
    const QString name = QStringLiteral(":v");
    return PostgresSession::valuesFor(PostgresStatement{{}, {name}, {}}, {{name, value}}).front();
}
} // namespace

PostgresRowWriter::PostgresRowWriter(PostgresEngine& engine, QString table, QStringList columns)
    : FEngine(engine)
    , FTable(std::move(table))
    , FColumns(std::move(columns))
{
}

QString PostgresRowWriter::name(const QString& identifier)
{
    return u'"' + QString(identifier).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// A NULL read is matched by IS NULL, every other value by =, which finds
// the row through the table's keys where IS NOT DISTINCT FROM would read
// the whole table.
PostgresRowWriter::Match PostgresRowWriter::match(const QVariantList& readValues, int first) const
{
    Match row;
    QStringList parts;
    for (int i = 0; i < FColumns.size(); ++i) {
        if (readValues.value(i).isNull()) {
            parts << name(FColumns[i]) + QStringLiteral(" IS NULL");
            continue;
        }
        row.values.push_back(bound(readValues[i]));
        parts << QStringLiteral("%1 = $%2").arg(name(FColumns[i])).arg(first + int(row.values.size()) - 1);
    }
    row.condition = parts.join(QStringLiteral(" AND "));
    return row;
}

// The count is of the rows as the statement began; the row it changes is
// matched again once another session's change of it has ended.
QString PostgresRowWriter::onlyOneRowCondition(const Match& row) const
{
    return QStringLiteral("(SELECT count(*) FROM %1 WHERE %2) = 1").arg(name(FTable), row.condition);
}

// A connection lost is worded by the session, which alone knows whether
// the change had been sent.
PgResult PostgresRowWriter::run(const QString& sql, const PostgresSession::Values& values, const QString& doing)
{
    PostgresSession& session = FEngine.session();
    try {
        return session.run(sql.toUtf8(), values, Purpose::Change);
    } catch (const DatabaseError& error) {
        if (!session.isOpen())
            throw;
        throw DatabaseError(doing, error);
    }
}

// The statement commits as it ends, and its rows are given only then.
QVariantList PostgresRowWriter::update(const QVariantList& readValues, int column, const QVariant& value)
{
    QStringList returned;
    for (const QString& origin : FColumns)
        returned << name(origin);
    const Match row = match(readValues, 2);
    PostgresSession::Values values{bound(value)};
    values.insert(values.end(), row.values.cbegin(), row.values.cend());
    const PgResult result = run(QStringLiteral("UPDATE %1 SET %2 = $1 WHERE %3 AND %4 RETURNING %5")
                                    .arg(name(FTable), name(FColumns[column]), row.condition, onlyOneRowCondition(row),
                                         returned.join(QStringLiteral(", "))),
                                values, QStringLiteral("The change was not saved"));
    if (PQntuples(result.get()) != 1)
        refuse(readValues, QStringLiteral("changed"));
    RowStore stored(int(FColumns.size()));
    PostgresCursor::appendRow(result.get(), 0, stored);
    return stored.row(0);
}

void PostgresRowWriter::remove(const QVariantList& readValues)
{
    const Match row = match(readValues, 1);
    const PgResult result = run(
        QStringLiteral("DELETE FROM %1 WHERE %2 AND %3").arg(name(FTable), row.condition, onlyOneRowCondition(row)),
        row.values, QStringLiteral("The row was not deleted"));
    if (qstrcmp(PQcmdTuples(result.get()), "1") != 0)
        refuse(readValues, QStringLiteral("deleted"));
}

void PostgresRowWriter::refuse(const QVariantList& readValues, const QString& action)
{
    const Match row = match(readValues, 1);
    PostgresSession& session = FEngine.session();
    PgResult count;
    try {
        count = session.run(
            QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(name(FTable), row.condition).toUtf8(), row.values,
            Purpose::Read);
    } catch (const DatabaseError& error) {
        throw DatabaseError(QStringLiteral("The row cannot be found"), error);
    }
    refuseChange(action, qstrcmp(PQgetvalue(count.get(), 0, 0), "0") != 0);
}

} // namespace natal
