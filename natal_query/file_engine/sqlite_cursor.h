// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/result_cursor.h"

#include <memory>

struct sqlite3_stmt;

namespace natal {

class PreparedStatement;

// A result read from the file through a prepared statement that has not been stepped.
class SqliteCursor : public ResultCursor
{
public:
    explicit SqliteCursor(std::unique_ptr<PreparedStatement> statement);
    ~SqliteCursor() override;

    QList<ResultColumn> columns() const override;
    bool next() override;
    void appendTo(RowStore& rows) const override;
    // The statement standing on the row, for a reader that takes each value
    // as the file stores it (its type, every byte of its text).
    sqlite3_stmt* handle() const;

private:
    std::unique_ptr<PreparedStatement> FStatement;
};

} // namespace natal
