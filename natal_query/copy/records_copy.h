// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "copy/copy_error.h"

#include "platform/text/edition.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace natal {

struct ServerAddress;

struct CopiedTable
{
    QString table;
    qint64 rows = 0;
};

struct CopyResult
{
    platform::Edition edition = platform::Edition::English;
    QList<CopiedTable> tables; // in the order copied
};

// One table's rows that the file and the server do not share, each row as
// its values joined by " | " (a file's row behind its rowid and key).
struct TableDifference
{
    QString table;
    qint64 same = 0; // rows in both
    QStringList onlyInFile;
    QStringList onlyOnServer;
};

struct Comparison
{
    platform::Edition edition = platform::Edition::English;
    QList<TableDifference> tables;
    bool equal() const;
};

// Copies one edition's birth-records file into that edition's three tables on
// the server, in one transaction, as the first rows they hold. The edition
// follows from the file's tables, the columns from recordTables(). Every row
// is checked before anything is kept: a value the server's column cannot hold
// as it is (text in a number or date column, an impossible date, a value a
// check refuses) or would hold changed (money past its fourth decimal, a date
// with a time of day, text that is not UTF-8) is listed with its row, all of
// them, and nothing is copied. Tables that already hold rows, or whose
// columns are not of the schema's types, are named and nothing is copied.
// The rows travel as COPY's data, never as statement text. The file is
// read through the file engine, only read; the server is written through
// the server engine's session, whose waits end at the address's Answer
// Timeout. Raises CopyError.
//
// The units beside this one do the work, one job each: records_file reads the
// file, value_check checks each value, table_writer writes a table's rows,
// records_copier runs the copy's transaction, records_comparer compares, and
// copy_server speaks to the server and turns its failures into exit codes.
class RecordsCopy
{
public:
    static CopyResult copy(const QString& file, const ServerAddress& server);
    // Compares another desk's file with the server's tables, row for row as
    // the copy would send them (money as exact decimals), duplicates
    // counted; writes nothing.
    static Comparison compare(const QString& file, const ServerAddress& server);
};

} // namespace natal
