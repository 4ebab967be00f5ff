// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/result_cursor.h"

#include <memory>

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

private:
    std::unique_ptr<PreparedStatement> FStatement;
};

} // namespace natal
