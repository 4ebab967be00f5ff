// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_engine/sqlite_cursor.h"

#include "file_engine/prepared_statement.h"
#include "file_engine/sqlite_records.h"
#include "records/row_store.h"

#include <sqlite3.h>

namespace natal {

namespace {
// Presents a prepared statement's rows through the result cursor interface. The cursor owns the
// statement, so destroying it also finalizes the statement. columns() asks the compiled statement
// and needs no row, while appendTo() reads the current row and so belongs after a next() that
// returned true.
QString text(const char* utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}
} // namespace

SqliteCursor::SqliteCursor(std::unique_ptr<PreparedStatement> statement)
    : FStatement(std::move(statement))
{
}

// Defined here because the header only declares PreparedStatement, and unique_ptr needs the full
// type to delete it.
SqliteCursor::~SqliteCursor() = default;

QList<ResultColumn> SqliteCursor::columns() const
{
    QList<ResultColumn> columns;
    sqlite3_stmt* statement = FStatement->handle();
    const int count = sqlite3_column_count(statement);
    for (int i = 0; i < count; ++i) {
        ResultColumn column;
        column.title = text(sqlite3_column_name(statement, i));
        // For an expression such as count(*) SQLite gives null for table, origin and declared
        // type, which text() turns into a null string.
        column.table = text(sqlite3_column_table_name(statement, i));
        column.origin = text(sqlite3_column_origin_name(statement, i));
        column.kind = ResultColumn::kindOf(text(sqlite3_column_decltype(statement, i)));
        columns.append(column);
    }
    return columns;
}

bool SqliteCursor::next()
{
    return FStatement->step();
}

void SqliteCursor::appendTo(RowStore& rows) const
{
    appendRow(rows, FStatement->handle());
}

sqlite3_stmt* SqliteCursor::handle() const
{
    return FStatement->handle();
}

} // namespace natal
