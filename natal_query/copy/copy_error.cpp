// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/copy_error.h"

namespace natal {

// Words the line that lists a refused row, and builds the exception that carries such rows along
// with the cause of the stop.
QString RefusedRow::text() const
{
    return QStringLiteral("%1 row %2 (%3): %4").arg(table).arg(rowid).arg(key, reason);
}

CopyError::CopyError(CopyFailure failure, QString message, QList<RefusedRow> refused)
    : AppError(QStringLiteral("CopyError"), std::move(message))
    , FFailure(failure)
    , FRefused(std::move(refused))
{
}

} // namespace natal
