// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/records_file.h"

#include "copy/copy_error.h"
#include "dialect/sql_dialect_adapter.h"
#include "file_engine/prepared_statement.h"
#include "file_engine/sqlite_cursor.h"
#include "file_engine/sqlite_engine.h"
#include "records/database_error.h"
#include "records/records_schema.h"
#include "records/row_store.h"

#include <QFileInfo>
#include <QSet>
#include <QStringList>

// The rows are read through the file engine's own statement rather than as
// the engine interface's rows: the copy needs each value's stored type and
// every byte of its text (the interface's rows decode them into variants),
// and writes its data straight from those bytes, which at a million rows is
// most of the copy's time. This unit alone sees the file engine's values.
#include <sqlite3.h>

namespace natal {

using platform::Edition;

FileRows::FileRows(std::unique_ptr<SqliteCursor> cursor, QString failure)
    : FCursor(std::move(cursor))
    , FFailure(std::move(failure))
{
}

FileRows::~FileRows() = default;

bool FileRows::next()
{
    try {
        return FCursor->next();
    } catch (const DatabaseError& error) {
        throw CopyError(CopyFailure::FileUnreadable, QStringLiteral("%1: %2").arg(FFailure, error.reason()));
    }
}

qint64 FileRows::rowid() const
{
    return sqlite3_column_int64(FCursor->handle(), 0);
}

StoredValue FileRows::value(int column, Form form) const
{
    sqlite3_stmt* row = FCursor->handle();
    const int index = column + 1; // behind the rowid
    StoredValue value;
    switch (sqlite3_column_type(row, index)) {
    case SQLITE_INTEGER:
        value.type = StoredValue::Type::Integer;
        value.integer = sqlite3_column_int64(row, index);
        return value;
    case SQLITE_FLOAT:
        value.type = StoredValue::Type::Float;
        value.real = sqlite3_column_double(row, index);
        if (form == AsStored)
            return value;
        break;
    case SQLITE_TEXT:
        value.type = StoredValue::Type::Text;
        break;
    case SQLITE_BLOB:
        value.type = StoredValue::Type::Blob;
        break;
    default:
        return value;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, index));
    value.bytes = QByteArrayView(text, sqlite3_column_bytes(row, index));
    return value;
}

RecordsFile::RecordsFile(const QString& path, const WaitLimits& limits)
    : FPath(path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw CopyError(CopyFailure::FileUnreadable, QStringLiteral("File not found: %1").arg(path));
    if (!info.isFile())
        throw CopyError(CopyFailure::FileUnreadable, QStringLiteral("%1 is not a file").arg(path));
    FEngine = SqliteEngine::readerOf(path, limits);
    try {
        FEngine->open();
        FEngine->readOneMoment();
    } catch (const DatabaseError& error) {
        failOpening(error.reason(), error.isInUse());
    }
    FEdition = findEdition();
    checkWholePages();
}

RecordsFile::~RecordsFile() = default;

std::unique_ptr<FileRows> RecordsFile::rows(const SchemaTable& table) const
{
    QStringList columns{QStringLiteral("rowid")};
    for (const SchemaColumn& column : table.columns)
        columns << quotedName(column.name(FEdition));
    const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                            .arg(columns.join(QStringLiteral(", ")), quotedName(table.name(FEdition)));
    const QString failure = QStringLiteral("Cannot read %1 from %2").arg(table.name(FEdition), FPath);
    try {
        return std::make_unique<FileRows>(std::make_unique<SqliteCursor>(std::make_unique<PreparedStatement>(
                                              *FEngine, sql, QVariantMap(), Purpose::Read)),
                                          failure);
    } catch (const DatabaseError& error) {
        // Waiting too long for another program's lock aside, a table
        // that cannot be read from lacks a column of the birth records.
        if (error.isInUse())
            throw CopyError(CopyFailure::FileUnreadable, QStringLiteral("%1: %2").arg(failure, error.reason()));
        throw CopyError(CopyFailure::NotRecordsFile, QStringLiteral("%1: %2").arg(notRecords(), error.reason()));
    }
}

// A file that may be read and still does not open is no database.
void RecordsFile::failOpening(const QString& reason, bool inUse) const
{
    if (inUse || !QFileInfo(FPath).isReadable())
        throw CopyError(CopyFailure::FileUnreadable, QStringLiteral("Cannot open %1: %2").arg(FPath, reason));
    throw CopyError(CopyFailure::NotRecordsFile, QStringLiteral("%1: %2").arg(notRecords(), reason));
}

namespace {

bool holdsAll(const QSet<QString>& present, Edition edition)
{
    for (const SchemaTable& table : recordTables()) {
        if (!present.contains(table.name(edition).toLower()))
            return false;
    }
    return true;
}

} // namespace

Edition RecordsFile::findEdition() const
{
    QSet<QString> present;
    try {
        const std::unique_ptr<ResultCursor> names = FEngine->read(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = \"table\""), {});
        RowStore rows(1);
        while (names->next())
            names->appendTo(rows);
        for (int row = 0; row < rows.size(); ++row)
            present.insert(rows.row(row).constFirst().toString().toLower());
    } catch (const DatabaseError& error) {
        throw CopyError(CopyFailure::NotRecordsFile, QStringLiteral("%1: %2").arg(notRecords(), error.reason()));
    }
    const bool af = holdsAll(present, Edition::Afrikaans);
    const bool en = holdsAll(present, Edition::English);
    if (af == en) {
        throw CopyError(CopyFailure::NotRecordsFile,
                        notRecords()
                            + (af ? QStringLiteral(": it holds both the tables Dokters, Babas and Ouers and "
                                                   "Doctors, Babies and Parents")
                                  : QStringLiteral(": it holds neither the tables Dokters, Babas and Ouers nor "
                                                   "Doctors, Babies and Parents")));
    }
    return af ? Edition::Afrikaans : Edition::English;
}

// SQLite reads a last page that the file cuts off part way through as if
// the rest were zeros, without a word: its rows would be read as rows of
// nothing. The file's size is steady here, since reading the tables'
// names took the file's read lock, which keeps every writer out until the
// copy ends.
void RecordsFile::checkWholePages() const
{
    qint64 pageSize = 0;
    try {
        PreparedStatement statement(*FEngine, QStringLiteral("PRAGMA page_size"), {}, Purpose::Read);
        if (statement.step())
            pageSize = sqlite3_column_int64(statement.handle(), 0);
    } catch (const DatabaseError& error) {
        throw CopyError(CopyFailure::NotRecordsFile, QStringLiteral("%1: %2").arg(notRecords(), error.reason()));
    }
    if (pageSize > 0 && QFileInfo(FPath).size() % pageSize != 0) {
        throw CopyError(
            CopyFailure::NotRecordsFile,
            QStringLiteral("%1: it ends part way through a page, as a file cut short does").arg(notRecords()));
    }
}

QString RecordsFile::notRecords() const
{
    return QStringLiteral("%1 is not a birth-records database").arg(FPath);
}

} // namespace natal
