// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/result_column.h"

#include <QList>

namespace natal {

class RowStore;

// The rows of one row-returning statement, one at a time, whichever engine
// runs it. An open cursor may hold what its engine holds for a reader (the
// file's read lock, the server connection); destroying it lets go.
// Failures raise DatabaseError.
class ResultCursor
{
public:
    virtual ~ResultCursor() = default;

    virtual QList<ResultColumn> columns() const = 0;
    // Moves to the next row: true on a row, false once done.
    virtual bool next() = 0;
    // Appends the row the cursor stands on.
    virtual void appendTo(RowStore& rows) const = 0;
};

} // namespace natal
