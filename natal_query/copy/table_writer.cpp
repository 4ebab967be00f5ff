// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/table_writer.h"

#include "copy/copy_server.h"
#include "copy/records_file.h"
#include "dialect/sql_dialect_adapter.h"
#include "records/records_schema.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

namespace natal {

namespace {

using Kind = ResultColumn::Kind;
using Type = StoredValue::Type;

// Rows per INSERT when the rows the server refuses are looked for: few round
// trips, while a statement's parameters stay well under the protocol's limit
// of 65535.
constexpr int kBatchRows = 200;
// COPY's data goes out in pieces of about this size.
constexpr qsizetype kCopyPiece = 256 * 1024;

void appendNumber(QByteArray& data, auto number)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, number).ptr;
    data.append(text, end - text);
}

// One value of the row, checked as checkValue() checks it and appended to
// COPY's data; the reason it is refused otherwise. The values nearly every
// row holds (whole numbers, doubles, valid text, plain dates) are written
// straight from the file's own; the rest as checkValue() gives them.
QString appendCopyColumn(QByteArray& data, const FileRows& rows, int column, Kind kind)
{
    const StoredValue stored = rows.value(column);
    switch (stored.type) {
    case Type::Integer:
        if (kind != Kind::Date) {
            appendNumber(data, stored.integer);
            return {};
        }
        break;
    case Type::Float:
        if (kind == Kind::Real && std::isfinite(stored.real)) {
            appendNumber(data, stored.real);
            return {};
        }
        break;
    case Type::Text:
        if ((kind == Kind::Text && isPlainText(stored.bytes)) || (kind == Kind::Date && isPlainDate(stored.bytes))) {
            appendCopyValue(data, stored.bytes);
            return {};
        }
        break;
    case Type::Null:
    case Type::Blob:
        break;
    }
    SentValue value;
    const QString reason = checkValue(rows.value(column, FileRows::FloatText), kind, value);
    if (!reason.isEmpty())
        return reason;
    if (value)
        appendCopyValue(data, *value);
    else
        data.append("\\N");
    return {};
}

PostgresSession::Values parametersOf(std::vector<FileRow>::const_iterator first,
                                     std::vector<FileRow>::const_iterator last)
{
    PostgresSession::Values parameters;
    for (auto row = first; row != last; ++row)
        parameters.insert(parameters.end(), row->values.begin(), row->values.end());
    return parameters;
}

} // namespace

void appendCopyValue(QByteArray& data, QByteArrayView value)
{
    if (std::none_of(value.cbegin(), value.cend(),
                     [](char c) { return c == '\\' || c == '\t' || c == '\n' || c == '\r'; })) {
        data.append(value);
        return;
    }
    for (const char c : value) {
        switch (c) {
        case '\\':
            data.append("\\\\");
            break;
        case '\t':
            data.append("\\t");
            break;
        case '\n':
            data.append("\\n");
            break;
        case '\r':
            data.append("\\r");
            break;
        default:
            data.append(c);
        }
    }
}

TableWriter::TableWriter(RecordsFile& file, CopyServer& server)
    : FFile(file)
    , FServer(server)
    , FEdition(file.edition())
{
}

qint64 TableWriter::write(const SchemaTable& table, QList<RefusedRow>& refused)
{
    const QString doing = QStringLiteral("Copying %1").arg(table.name(FEdition));
    const qsizetype refusedBefore = refused.size();
    FServer.run(QStringLiteral("SAVEPOINT copy_table"), doing);
    const std::unique_ptr<FileRows> rows = FFile.rows(table);
    qint64 copied = 0;
    const auto next = [&](QByteArray& data) {
        data.clear();
        while (data.size() < kCopyPiece && rows->next()) {
            if (appendRow(data, table, *rows, refused))
                ++copied;
        }
        return !data.isEmpty();
    };
    const auto refusal = FServer.copyIn(
        QStringLiteral("COPY %1 (%2) FROM STDIN").arg(quotedName(table.name(FEdition)), serverColumns(table, FEdition)),
        next, doing);
    if (!refusal) {
        FServer.run(QStringLiteral("RELEASE SAVEPOINT copy_table"), doing);
        return copied;
    }
    if (!isRowFault(refusal->state))
        FServer.refused(doing, refusal->reason);
    FServer.run(QStringLiteral("ROLLBACK TO SAVEPOINT copy_table"), doing);
    refused.resize(refusedBefore);
    return findRefused(table, refused);
}

// The row as a line of COPY's data; false, with nothing appended and the
// row listed as refused, when a value cannot go as it is.
bool TableWriter::appendRow(QByteArray& data, const SchemaTable& table, const FileRows& rows,
                            QList<RefusedRow>& refused)
{
    const qsizetype start = data.size();
    bool taken = true;
    for (size_t i = 0; i < table.columns.size(); ++i) {
        if (i > 0)
            data.append('\t');
        if (!appendCopyColumn(data, rows, int(i), table.columns[i].kind).isEmpty())
            taken = false;
    }
    data.append('\n');
    if (taken)
        return true;
    data.truncate(start);
    const FileRow row = checkedRow(table, FEdition, rows, true);
    refused.append({table.name(FEdition), row.rowid, row.key, row.refusal});
    return false;
}

qint64 TableWriter::findRefused(const SchemaTable& table, QList<RefusedRow>& refused)
{
    const std::unique_ptr<FileRows> rows = FFile.rows(table);
    const qsizetype refusedBefore = refused.size();
    std::vector<FileRow> batch;
    qint64 copied = 0;
    while (rows->next()) {
        FileRow row = checkedRow(table, FEdition, *rows, true);
        if (row.refusal.isEmpty())
            batch.push_back(std::move(row));
        else
            refused.append({table.name(FEdition), row.rowid, row.key, row.refusal});
        if (batch.size() == kBatchRows) {
            copied += insert(table, batch, refused);
            batch.clear();
        }
    }
    copied += insert(table, batch, refused);
    // Rows refused here and rows the server refused, in the file's order.
    std::stable_sort(refused.begin() + refusedBefore, refused.end(),
                     [](const RefusedRow& a, const RefusedRow& b) { return a.rowid < b.rowid; });
    return copied;
}

// The rows in one statement; when the server refuses one of them, each on
// its own, so that every refused row is found. Gives the rows stored.
qint64 TableWriter::insert(const SchemaTable& table, const std::vector<FileRow>& rows, QList<RefusedRow>& refused)
{
    if (rows.empty() || tryInsert(table, rows.begin(), rows.end()))
        return qint64(rows.size());
    qint64 stored = 0;
    for (auto row = rows.begin(); row != rows.end(); ++row) {
        if (tryInsert(table, row, row + 1))
            ++stored;
        else
            refused.append({table.name(FEdition), row->rowid, row->key, FLastRefusal});
    }
    return stored;
}

// Under a savepoint, so that a refused row leaves the transaction usable.
bool TableWriter::tryInsert(const SchemaTable& table, std::vector<FileRow>::const_iterator first,
                            std::vector<FileRow>::const_iterator last)
{
    const QString doing = QStringLiteral("Copying %1").arg(table.name(FEdition));
    FServer.run(QStringLiteral("SAVEPOINT copy_rows"), doing);
    const auto refusal = FServer.tryRun(insertStatement(table, int(last - first)), parametersOf(first, last), doing);
    if (!refusal) {
        FServer.run(QStringLiteral("RELEASE SAVEPOINT copy_rows"), doing);
        return true;
    }
    if (!isRowFault(refusal->state))
        FServer.refused(doing, refusal->reason);
    FLastRefusal = oneLine(refusal->reason);
    FServer.run(QStringLiteral("ROLLBACK TO SAVEPOINT copy_rows"), doing);
    return false;
}

QString TableWriter::insertStatement(const SchemaTable& table, int rows) const
{
    const int width = int(table.columns.size());
    QStringList tuples;
    for (int row = 0; row < rows; ++row) {
        QStringList places;
        for (int column = 1; column <= width; ++column)
            places << QStringLiteral("$%1").arg(row * width + column);
        tuples << u'(' + places.join(QStringLiteral(", ")) + u')';
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(quotedName(table.name(FEdition)), serverColumns(table, FEdition), tuples.join(QStringLiteral(", ")));
}

} // namespace natal
