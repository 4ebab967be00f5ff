// SPDX-License-Identifier: GPL-3.0-or-later
#include "row_writer.h"

#include "database_connection.h"
#include "database_error.h"
#include "postgres_row_writer.h"
#include "sqlite_row_writer.h"

namespace natal {

// Chooses the row writer that fits the connection's engine, and words the refusal of a change that
// did not single out one row.
std::unique_ptr<RowWriter> RowWriter::forConnection(DatabaseConnection& connection, const QString& table,
                                                    const QStringList& columns)
{
    if (connection.isServer())
        return std::make_unique<PostgresRowWriter>(connection, table, columns);
    return std::make_unique<SqliteRowWriter>(connection, table, columns);
}

void RowWriter::refuseChange(const QString& action, bool anyRowMatches)
{
    // Only none or some is told apart here, so some is reported as several: call this only once
    // the change is known not to have matched exactly one row.
    if (!anyRowMatches)
        throw DatabaseError(
            QStringLiteral("The row was not %1: it has been changed or deleted since it was read").arg(action));
    throw DatabaseError(QStringLiteral("The row was not %1: more than one row holds the same values").arg(action));
}

} // namespace natal
