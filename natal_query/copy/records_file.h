// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "copy/stored_value.h"

#include "platform/text/edition.h"

#include <QString>
#include <memory>

namespace natal {

class SqliteCursor;
class SqliteEngine;
struct SchemaTable;
struct WaitLimits;

// One table's rows of the file in the file's order, one at a time, each
// value as the file stores it. Failures raise CopyError.
class FileRows
{
public:
    FileRows(std::unique_ptr<SqliteCursor> cursor, QString failure);
    ~FileRows();
    FileRows(const FileRows&) = delete;
    FileRows& operator=(const FileRows&) = delete;

    // Moves to the next row: false once done.
    bool next();
    // The file's own rowid of the row.
    qint64 rowid() const;
    enum Form {
        AsStored, // a float without its text: what the copy's data needs
        FloatText // a float with the file's own text of it, which costs a conversion
    };
    // The row's value of the table's column `column` (0 the table's first).
    StoredValue value(int column, Form form = AsStored) const;

private:
    std::unique_ptr<SqliteCursor> FCursor;
    QString FFailure; // what a row that cannot be read says before the reason
};

// The desk's file through the file engine, for reading only and read in one
// transaction, so the three tables come from one moment even while a desk
// writes. The edition follows from the file's tables. Failures raise
// CopyError.
class RecordsFile
{
public:
    RecordsFile(const QString& path, const WaitLimits& limits);
    ~RecordsFile();
    RecordsFile(const RecordsFile&) = delete;
    RecordsFile& operator=(const RecordsFile&) = delete;

    platform::Edition edition() const { return FEdition; }
    // The table's rows in the file's order.
    std::unique_ptr<FileRows> rows(const SchemaTable& table) const;

private:
    [[noreturn]] void failOpening(const QString& reason, bool inUse) const;
    platform::Edition findEdition() const;
    void checkWholePages() const;
    QString notRecords() const;

    QString FPath;
    std::unique_ptr<SqliteEngine> FEngine;
    platform::Edition FEdition = platform::Edition::English;
};

} // namespace natal
