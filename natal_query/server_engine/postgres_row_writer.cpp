// SPDX-License-Identifier: GPL-3.0-or-later
#include "server_engine/postgres_row_writer.h"

#include "dialect/sql_dialect_adapter.h"
#include "records/database_error.h"
#include "records/row_store.h"
#include "server_engine/postgres_cursor.h"
#include "server_engine/postgres_engine.h"

namespace natal {

namespace {
// A value as the session binds it.
std::optional<QByteArray> bound(const QVariant& value)
{
    const QString name = QStringLiteral(":v");
    return PostgresSession::valuesFor(PostgresStatement{{}, {name}, {}}, {{name, value}}).front();
}
} // namespace

PostgresRowWriter::PostgresRowWriter(PostgresEngine& engine, const QString& table, const QStringList& columns)
    : RowWriter(quotedName(table), quotedNames(columns))
    , FEngine(engine)
{
}

// A NULL read is matched by IS NULL, every other value by =, which finds
// the row through the table's keys where IS NOT DISTINCT FROM would read
// the whole table.
PostgresRowWriter::Match PostgresRowWriter::match(const QVariantList& readValues, int first) const
{
    Match row;
    QStringList parts;
    for (int i = 0; i < columns().size(); ++i) {
        if (readValues.value(i).isNull()) {
            parts << columns()[i] + QStringLiteral(" IS NULL");
            continue;
        }
        row.values.push_back(bound(readValues[i]));
        parts << columns()[i] + QStringLiteral(" = $") + QString::number(first + int(row.values.size()) - 1);
    }
    row.condition = parts.join(QStringLiteral(" AND "));
    return row;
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
    const Match row = match(readValues, 2);
    PostgresSession::Values values{bound(value)};
    values.insert(values.end(), row.values.cbegin(), row.values.cend());
    const PgResult result = run(updateStatement(column, QStringLiteral("$1"), row.condition), values,
                                notDoneText(Purpose::Change));
    if (PQntuples(result.get()) != 1)
        refuse(readValues, QStringLiteral("changed"));
    RowStore stored(int(columns().size()));
    PostgresCursor::appendRow(result.get(), 0, stored);
    return stored.row(0);
}

void PostgresRowWriter::remove(const QVariantList& readValues)
{
    const Match row = match(readValues, 1);
    const PgResult result = run(deleteStatement(row.condition), row.values, QStringLiteral("The row was not deleted"));
    if (qstrcmp(PQcmdTuples(result.get()), "1") != 0)
        refuse(readValues, QStringLiteral("deleted"));
}

int PostgresRowWriter::countMatches(const QVariantList& readValues)
{
    const Match row = match(readValues, 1);
    const PgResult count = FEngine.session().run(countStatement(row.condition).toUtf8(), row.values, Purpose::Read);
    return QByteArray(PQgetvalue(count.get(), 0, 0)).toInt();
}

} // namespace natal
