// SPDX-License-Identifier: GPL-3.0-or-later
#include "row_writer.h"

#include "database_connection.h"
#include "database_error.h"
#include "sqlite_row_writer.h"

namespace natal {

std::unique_ptr<RowWriter> RowWriter::forConnection(DatabaseConnection& connection, const QString& table,
                                                    const QStringList& columns)
{
    if (connection.isServer())
        throw DatabaseError(QStringLiteral("This result cannot be changed on the database server: "
                                           "a change from the grid is not written there yet"));
    return std::make_unique<SqliteRowWriter>(connection, table, columns);
}

} // namespace natal
