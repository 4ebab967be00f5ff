// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/result_cursor.h"
#include "server_engine/postgres_session.h"

namespace natal {

struct PostgresStatement;

// A result read from the database server row by row as the server sends it
// (single-row mode), so the first rows are there before the last is made.
// The statement is first described, so that its columns' tables are known
// before any row comes, while the connection is still free to ask their names.
// Values are kept as the file's are: whole numbers and floats as numbers,
// numeric as an exact Decimal, dates as yyyy-mm-dd text, the rest as text.
// While it reads, the cursor has the session to itself; a cursor dropped
// before its end stops the statement on the server.
class PostgresCursor : public ResultCursor
{
public:
    PostgresCursor(PostgresSession& session, const PostgresStatement& statement, const QVariantMap& parameters);
    ~PostgresCursor() override;
    PostgresCursor(const PostgresCursor&) = delete;
    PostgresCursor& operator=(const PostgresCursor&) = delete;

    QList<ResultColumn> columns() const override { return FColumns; }
    bool next() override;
    void appendTo(RowStore& rows) const override;

    // Row `row` of `result` kept as the cursor keeps its rows, so that a row
    // a change gives back compares equal with the rows read.
    static void appendRow(const PGresult* result, int row, RowStore& rows);

private:
    enum class Value { Integer, Float, Exact, Text };

    static Value valueOf(Oid type);
    static void appendValue(const PGresult* result, int row, int column, Value value, RowStore& rows);

    void describe(const PostgresStatement& statement);
    void execute(const PostgresSession::Values& values);

    PostgresSession& FSession;
    QByteArray FSql;
    QList<ResultColumn> FColumns;
    QList<Value> FValues;    // how each column's values are kept
    PgResult FRow;           // the row the cursor stands on
    bool FFirstRead = false; // FRow holds the first result, which next() has not moved to yet
    bool FDone = false;
};

} // namespace natal
