// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/errors/app_error.h"
#include "platform/text/edition.h"

#include <QList>
#include <QString>

namespace natal {

struct ServerAddress;

// Why a copy stopped. The values are the copy tool's exit codes, so a script
// can tell the causes apart; they never change once released.
enum class CopyFailure {
    ServerRefused = 1, // the server refused a statement of the copy itself
    Usage = 2,
    FileUnreadable = 3, // missing, or cannot be read
    NotRecordsFile = 4,
    ServerUnreachable = 5, // before anything could be stored: nothing was copied
    LoginRefused = 6,
    TablesHoldRows = 7,
    ValuesRefused = 8,
    // The connection was lost while the server committed the copy: it may
    // or may not be stored, and only the tables tell.
    MayBeStored = 10,
};

// The compare mode's exit code when the file and the server differ.
constexpr int kRecordsDiffer = 9;

// A row of the file that the server's tables do not take, and why.
struct RefusedRow
{
    QString table;
    qint64 rowid = 0; // the file's own rowid
    QString key;      // the row's key columns, e.g. "PracNum NEL405"
    QString reason;   // the column and the cause, or the server's own text
    QString text() const;
};

class CopyError : public platform::AppError
{
public:
    CopyError(CopyFailure failure, QString message, QList<RefusedRow> refused = {});
    CopyFailure failure() const { return FFailure; }
    const QList<RefusedRow>& refused() const { return FRefused; }

private:
    CopyFailure FFailure;
    QList<RefusedRow> FRefused;
};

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
