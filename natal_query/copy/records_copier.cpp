// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/records_copier.h"

#include "copy/copy_server.h"
#include "copy/records_file.h"
#include "copy/table_writer.h"
#include "dialect/sql_dialect_adapter.h"
#include "records/records_schema.h"

namespace natal {

// Runs a copy as one transaction on the server's session. The tables are locked, checked for their
// column types and for rows, and then written one after another from the file. Refused rows gather
// in one list across all tables, and the commit is reached only when that list is empty. Every
// other way out is an exception that leaves the transaction uncommitted.
RecordsCopier::RecordsCopier(RecordsFile& file, CopyServer& server)
    : FFile(file)
    , FServer(server)
    , FEdition(file.edition())
{
}

CopyResult RecordsCopier::run()
{
    FServer.run(QStringLiteral("BEGIN"), QStringLiteral("Starting the copy"));
    lockEmptyTables();
    CopyResult result{FEdition, {}};
    QList<RefusedRow> refused;
    TableWriter writer(FFile, FServer);
    // A refused row does not end the loop, so one run can report the faults of every table.
    for (const SchemaTable& table : recordTables())
        result.tables.append({table.name(FEdition), writer.write(table, refused)});
    if (!refused.isEmpty()) {
        QStringList lines;
        for (const RefusedRow& row : std::as_const(refused))
            lines << row.text();
        throw CopyError(CopyFailure::ValuesRefused,
                        QStringLiteral("The server's tables do not take these rows; nothing was copied:\n%1")
                            .arg(lines.join(u'\n')),
                        refused);
    }
    FServer.commit();
    return result;
}

// Locked against every other writer until the transaction ends, so that no
// rows arrive between the look and the copy.
void RecordsCopier::lockEmptyTables()
{
    QStringList names, holding;
    for (const SchemaTable& table : recordTables())
        names << quotedName(table.name(FEdition));
    // The lock comes first, since what the checks below find would otherwise not have to hold
    // until the writing.
    FServer.lock(names);
    FServer.checkColumns(FEdition);
    for (const SchemaTable& table : recordTables()) {
        if (FServer.holdsRows(quotedName(table.name(FEdition)), QStringLiteral("Locking the tables")))
            holding << table.name(FEdition);
    }
    // Thrown after the loop, so that the message names each table that holds rows.
    if (!holding.isEmpty()) {
        throw CopyError(CopyFailure::TablesHoldRows,
                        QStringLiteral("These tables already hold rows: %1; nothing was copied")
                            .arg(holding.join(QStringLiteral(", "))));
    }
}

} // namespace natal
