// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_engine/sqlite_records.h"

#include "records/row_store.h"

#include <QSqlError>

#include <sqlite3.h>

namespace natal {

// Puts SQLite's errors and rows into DatabaseError and RowStore. Errors come by two routes, and
// only the one from a raw connection can be marked as in use. A row is copied column by column
// from where the statement stands, so appendRow belongs after a step that gave a row and before
// the next step.
DatabaseError lastErrorOf(sqlite3* db, const QString& doing)
{
    // The low byte is the primary code, so extended forms count as busy too: 517 & 0xff is 5,
    // SQLITE_BUSY.
    const bool inUse = (sqlite3_errcode(db) & 0xff) == SQLITE_BUSY;
    return DatabaseError(doing,
                         inUse ? QStringLiteral("the database is in use by another program")
                               : QString::fromUtf8(sqlite3_errmsg(db)),
                         inUse);
}

DatabaseError driverErrorOf(const QSqlError& error, const QString& doing)
{
    return DatabaseError(doing, error.databaseText().isEmpty() ? error.text() : error.databaseText(), false);
}

void appendRow(RowStore& rows, sqlite3_stmt* statement)
{
    for (int i = 0; i < rows.columns(); ++i) {
        switch (sqlite3_column_type(statement, i)) {
        case SQLITE_INTEGER:
            rows.appendInteger(sqlite3_column_int64(statement, i));
            break;
        case SQLITE_FLOAT:
            rows.appendFloat(sqlite3_column_double(statement, i));
            break;
        case SQLITE_TEXT: {
            // The text first: its size is of the form it was asked in.
            const unsigned char* text = sqlite3_column_text(statement, i);
            rows.appendText(reinterpret_cast<const char*>(text), sqlite3_column_bytes(statement, i));
            break;
        }
        case SQLITE_BLOB: {
            const void* blob = sqlite3_column_blob(statement, i);
            rows.appendBlob(blob, sqlite3_column_bytes(statement, i));
            break;
        }
        // What is left is SQLITE_NULL, which still takes its place in the row.
        default:
            rows.appendNull();
        }
    }
    rows.endRow();
}

} // namespace natal
