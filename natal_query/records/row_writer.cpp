// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/row_writer.h"

#include "records/database_error.h"

namespace natal {

void RowWriter::refuseChange(const QString& action, bool anyRowMatches)
{
    if (!anyRowMatches)
        throw DatabaseError(
            QStringLiteral("The row was not %1: it has been changed or deleted since it was read").arg(action));
    throw DatabaseError(QStringLiteral("The row was not %1: more than one row holds the same values").arg(action));
}

} // namespace natal
