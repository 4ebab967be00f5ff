// SPDX-License-Identifier: GPL-3.0-or-later
#include "row_writer.h"

#include "database_connection.h"
#include "postgres_row_writer.h"
#include "sqlite_row_writer.h"

namespace natal {

std::unique_ptr<RowWriter> RowWriter::forConnection(DatabaseConnection& connection, const QString& table,
                                                    const QStringList& columns)
{
    if (connection.isServer())
        return std::make_unique<PostgresRowWriter>(connection, table, columns);
    return std::make_unique<SqliteRowWriter>(connection, table, columns);
}

} // namespace natal
