// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "copy/copy_error.h"
#include "copy/value_check.h"

#include "platform/text/edition.h"

#include <QList>
#include <QString>
#include <vector>

namespace natal {

class CopyServer;
class FileRows;
class RecordsFile;
struct SchemaTable;

// Writes a table's rows of the file to the server's table of the same name,
// inside the copy's transaction: every row checked, in one COPY, the rows
// travelling as COPY's data, never as statement text. Rows found wrong, by
// the check or by the server, are listed with their reasons.
class TableWriter
{
public:
    TableWriter(RecordsFile& file, CopyServer& server);

    // The rows written; those refused are appended to `refused`, in the
    // file's order. When the server refuses one, the table is written again
    // in batches of INSERT, so that every row it refuses is listed, as
    // nothing is kept then anyway.
    qint64 write(const SchemaTable& table, QList<RefusedRow>& refused);

private:
    bool appendRow(QByteArray& data, const SchemaTable& table, const FileRows& rows, QList<RefusedRow>& refused);
    qint64 findRefused(const SchemaTable& table, QList<RefusedRow>& refused);
    qint64 insert(const SchemaTable& table, const std::vector<FileRow>& rows, QList<RefusedRow>& refused);
    bool tryInsert(const SchemaTable& table, std::vector<FileRow>::const_iterator first,
                   std::vector<FileRow>::const_iterator last);
    QString insertStatement(const SchemaTable& table, int rows) const;

    RecordsFile& FFile;
    CopyServer& FServer;
    platform::Edition FEdition;
    QString FLastRefusal;
};

// A value as COPY's text form holds it: its own backslashes, tabs and line
// ends escaped.
void appendCopyValue(QByteArray& data, QByteArrayView value);

} // namespace natal
