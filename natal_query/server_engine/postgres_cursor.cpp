// SPDX-License-Identifier: GPL-3.0-or-later
#include "server_engine/postgres_cursor.h"

#include "dialect/sql_dialect_adapter.h"
#include "records/row_store.h"

#include <charconv>
#include <utility>

namespace natal {

namespace {
// In the server's own form, whatever the program's locale says of numbers.
template <class T>
T numberOf(const char* text, int size)
{
    T value{};
    std::from_chars(text, text + size, value);
    return value;
}

using Purpose = Purpose;
using Kind = ResultColumn::Kind;

// Type numbers of the server's built-in types, fixed in its catalogue.
enum TypeOid : Oid {
    Int8 = 20,
    Int2 = 21,
    Int4 = 23,
    Float4 = 700,
    Float8 = 701,
    Date = 1082,
    Numeric = 1700,
};

Kind kindOf(Oid type)
{
    switch (type) {
    case Int2:
    case Int4:
    case Int8:
        return Kind::Integer;
    case Float4:
    case Float8:
        return Kind::Real;
    case Numeric:
        return Kind::Money;
    case Date:
        return Kind::Date;
    default:
        return Kind::Text;
    }
}
} // namespace

PostgresCursor::PostgresCursor(PostgresSession& session, const PostgresStatement& statement,
                               const QVariantMap& parameters)
    : FSession(session)
{
    const PostgresSession::Values values = PostgresSession::valuesFor(statement, parameters);
    FSql = statement.sql.toUtf8();
    // Up to its first row, so that a connection found closed or another
    // session's lock shows while nothing of the result has been given.
    FSession.retried(Purpose::Read, [&] {
        FColumns.clear();
        FValues.clear();
        FSession.ready();
        describe(statement);
        execute(values);
        FRow = FSession.nextResult(Purpose::Read);
    });
    FFirstRead = true;
}

PostgresCursor::~PostgresCursor()
{
    if (!FDone)
        FSession.abandon();
}

// Described first, as a statement prepared without a name: the names of
// its columns' tables are then asked while the connection is free, and the
// statement itself is sent afresh after them.
void PostgresCursor::describe(const PostgresStatement& statement)
{
    PGconn* connection = FSession.handle();
    FSession.checkSent(PQsendPrepare(connection, "", FSql.constData(), 0, nullptr), Purpose::Read);
    while (FSession.nextResult(Purpose::Read)) {}
    FSession.checkSent(PQsendDescribePrepared(connection, ""), Purpose::Read);
    PgResult description = FSession.nextResult(Purpose::Read);
    while (FSession.nextResult(Purpose::Read)) {}
    for (int i = 0; i < PQnfields(description.get()); ++i) {
        ResultColumn column;
        column.title = QString::fromUtf8(PQfname(description.get(), i));
        if (const Oid table = PQftable(description.get(), i); table != InvalidOid) {
            const ServerTable& known = FSession.table(table);
            column.table = known.name;
            column.origin = known.columns.value(PQftablecol(description.get(), i));
        }
        const Oid type = PQftype(description.get(), i);
        column.kind = statement.moneyColumns.contains(i) ? Kind::Money : kindOf(type);
        FColumns.append(column);
        FValues.append(valueOf(type));
    }
}

PostgresCursor::Value PostgresCursor::valueOf(Oid type)
{
    if (type == Int2 || type == Int4 || type == Int8)
        return Value::Integer;
    if (type == Float4 || type == Float8)
        return Value::Float;
    if (type == Numeric)
        return Value::Exact;
    return Value::Text;
}

void PostgresCursor::execute(const PostgresSession::Values& values)
{
    std::vector<const char*> texts;
    for (const auto& value : values)
        texts.push_back(value ? value->constData() : nullptr);
    PGconn* connection = FSession.handle();
    const bool queued = PQsendQueryParams(connection, FSql.constData(), int(texts.size()), nullptr, texts.data(),
                                          nullptr, nullptr, 0);
    // Before anything else is done on the connection, as libpq asks.
    if (queued)
        PQsetSingleRowMode(connection);
    FSession.checkSent(queued, Purpose::Read);
}

bool PostgresCursor::next()
{
    if (FDone)
        return false;
    try {
        if (!std::exchange(FFirstRead, false)) {
            FRow.reset();
            FRow = FSession.nextResult(Purpose::Read);
        }
        if (FRow && PQresultStatus(FRow.get()) == PGRES_SINGLE_TUPLE)
            return true;
        // The end of the rows, then the end of the statement.
        FRow.reset();
        FSession.drain();
    } catch (...) {
        FDone = true;
        throw;
    }
    FDone = true;
    return false;
}

void PostgresCursor::appendTo(RowStore& rows) const
{
    for (int i = 0; i < FValues.size(); ++i)
        appendValue(FRow.get(), 0, i, FValues[i], rows);
    rows.endRow();
}

void PostgresCursor::appendRow(const PGresult* result, int row, RowStore& rows)
{
    for (int i = 0; i < PQnfields(result); ++i)
        appendValue(result, row, i, valueOf(PQftype(result, i)), rows);
    rows.endRow();
}

void PostgresCursor::appendValue(const PGresult* result, int row, int column, Value value, RowStore& rows)
{
    if (PQgetisnull(result, row, column)) {
        rows.appendNull();
        return;
    }
    const char* text = PQgetvalue(result, row, column);
    const int size = PQgetlength(result, row, column);
    switch (value) {
    case Value::Integer:
        rows.appendInteger(numberOf<qint64>(text, size));
        break;
    case Value::Float:
        rows.appendFloat(numberOf<double>(text, size));
        break;
    case Value::Exact:
        rows.appendDecimal(text, size);
        break;
    case Value::Text:
        rows.appendText(text, size);
        break;
    }
}

} // namespace natal
