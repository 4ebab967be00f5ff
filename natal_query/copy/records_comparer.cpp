// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/records_comparer.h"

#include "copy/copy_server.h"
#include "copy/records_file.h"
#include "dialect/sql_dialect_adapter.h"
#include "records/records_schema.h"

#include <QHash>

#include <algorithm>
#include <charconv>
#include <memory>

namespace natal {

namespace {

using Kind = ResultColumn::Kind;

// A decimal's text without the zeros that say nothing, as both sides of a
// comparison write money: "520.2500" and "520.25" are one amount.
QByteArray plainDecimal(QByteArray text)
{
    if (text.contains('.')) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    return text == "-0" ? QByteArrayLiteral("0") : text;
}

// The server's text of a double in the form the file's doubles are sent in;
// what is not a number stays as it is.
QByteArray shortestDouble(const QByteArray& text)
{
    double number = 0;
    const auto [end, error] = std::from_chars(text.constData(), text.constData() + text.size(), number);
    return error == std::errc() && end == text.constData() + text.size() ? natal::shortestDouble(number) : text;
}

// A value as the comparison counts it, whichever side it comes from.
SentValue comparable(Kind kind, const SentValue& value)
{
    if (!value)
        return value;
    if (kind == Kind::Money)
        return plainDecimal(*value);
    if (kind == Kind::Real)
        return shortestDouble(*value);
    return value;
}

// Unlike the shown text, tells NULL from the text "NULL" and keeps the
// columns apart whatever a text holds: each value behind its length.
QByteArray keyOf(const std::vector<SentValue>& values)
{
    QByteArray key;
    for (const SentValue& value : values)
        key += value ? QByteArray::number(value->size()) + ':' + *value : QByteArray("-");
    return key;
}

quint64 hashOf(const std::vector<SentValue>& values)
{
    return quint64(qHash(QByteArrayView(keyOf(values)), size_t(0x5eed)));
}

QString joined(const std::vector<SentValue>& values)
{
    QStringList texts;
    for (const SentValue& value : values)
        texts << (value ? QString::fromUtf8(*value) : QStringLiteral("NULL"));
    return texts.join(QStringLiteral(" | "));
}

} // namespace

RecordsComparer::RecordsComparer(RecordsFile& file, CopyServer& server)
    : FFile(file)
    , FServer(server)
    , FEdition(file.edition())
{
}

Comparison RecordsComparer::run()
{
    const QString doing = QStringLiteral("Reading the tables");
    FServer.run(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"), doing);
    // Doubles in their shortest exact text, whatever the server's own
    // setting; the session reads dates as ISO dates.
    FServer.run(QStringLiteral("SET LOCAL extra_float_digits = 1"), doing);
    FServer.checkColumns(FEdition);
    Comparison comparison{FEdition, {}};
    for (const SchemaTable& table : recordTables())
        comparison.tables.append(compareTable(table));
    return comparison;
}

// Each row stands for a 64-bit hash of its values while the two sides are
// counted, so that memory stays a few bytes a row however large the tables
// are; the rows that differ are then read again, the file's and the
// server's, to be listed with their values. (Two different rows alike in 64
// bits of hash would be counted as the same: about one chance in 10^7 at a
// million rows.)
TableDifference RecordsComparer::compareTable(const SchemaTable& table)
{
    TableDifference difference{table.name(FEdition), 0, {}, {}};
    std::vector<quint64> inFile;
    QList<std::pair<qint64, QString>> listed; // the file's rows only it holds, by rowid
    forEachFileRow(table, false, [&](const FileRow& row, const QString& shown) {
        if (row.refusal.isEmpty())
            inFile.push_back(hashOf(row.values));
        else
            listed.append({row.rowid, shown});
    });
    std::vector<quint64> onServer;
    forEachServerRow(table, [&](const std::vector<SentValue>& values) { onServer.push_back(hashOf(values)); });
    std::sort(inFile.begin(), inFile.end());
    std::sort(onServer.begin(), onServer.end());
    QHash<quint64, qint64> onlyInFile, onlyOnServer; // how many rows of each hash
    auto file = inFile.cbegin();
    auto server = onServer.cbegin();
    while (file != inFile.cend() || server != onServer.cend()) {
        if (server == onServer.cend() || (file != inFile.cend() && *file < *server)) {
            ++onlyInFile[*file++];
        } else if (file == inFile.cend() || *server < *file) {
            ++onlyOnServer[*server++];
        } else {
            ++difference.same;
            ++file;
            ++server;
        }
    }
    inFile = {};
    onServer = {};
    if (!onlyInFile.isEmpty()) {
        forEachFileRow(table, true, [&](const FileRow& row, const QString& shown) {
            const auto left = onlyInFile.find(hashOf(row.values));
            if (!row.refusal.isEmpty() || left == onlyInFile.end() || *left == 0)
                return;
            --*left;
            listed.append({row.rowid, shown});
        });
    }
    std::sort(listed.begin(), listed.end());
    for (const auto& [rowid, shown] : std::as_const(listed))
        difference.onlyInFile << shown;
    if (!onlyOnServer.isEmpty()) {
        forEachServerRow(table, [&](const std::vector<SentValue>& values) {
            const auto left = onlyOnServer.find(hashOf(values));
            if (left == onlyOnServer.end() || *left == 0)
                return;
            --*left;
            difference.onlyOnServer << joined(values);
        });
    }
    difference.onlyOnServer.sort();
    return difference;
}

// Each row of the file's table with its values as they are compared, and
// as a list shows it (its key only when `withKey`).
void RecordsComparer::forEachFileRow(const SchemaTable& table, bool withKey,
                                     const std::function<void(const FileRow&, const QString&)>& take)
{
    const std::unique_ptr<FileRows> rows = FFile.rows(table);
    while (rows->next()) {
        FileRow row = checkedRow(table, FEdition, *rows, withKey);
        for (size_t i = 0; i < row.values.size(); ++i)
            row.values[i] = comparable(table.columns[i].kind, row.values[i]);
        QString shown;
        if (withKey || !row.refusal.isEmpty())
            shown = QStringLiteral("row %1 (%2): %3")
                        .arg(row.rowid)
                        .arg(row.key, row.refusal.isEmpty() ? joined(row.values) : row.refusal);
        take(row, shown);
    }
}

// The server's rows in its own text (numeric to its last decimal), made
// comparable as the file's are.
void RecordsComparer::forEachServerRow(const SchemaTable& table,
                                       const std::function<void(const std::vector<SentValue>&)>& take)
{
    FServer.forEachRow(
        QStringLiteral("SELECT %1 FROM %2").arg(serverColumns(table, FEdition), quotedName(table.name(FEdition))),
        QStringLiteral("Reading %1").arg(table.name(FEdition)), [&](std::vector<SentValue>& values) {
            for (size_t i = 0; i < values.size(); ++i)
                values[i] = comparable(table.columns[i].kind, values[i]);
            take(values);
        });
}

} // namespace natal
