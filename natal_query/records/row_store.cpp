// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/row_store.h"

#include "records/database_error.h"
#include "records/decimal.h"

#include <QDir>
#include <algorithm>
#include <cstring>

namespace natal {

namespace {
// Enough unpacked blocks for a screen that straddles two blocks, and for
// going back and forth around it.
constexpr int kUnpackedBlocks = 8;

enum Tag : char { Null, Integer, Float, Text, Blob, Exact };

template <class T>
void put(QByteArray& out, T value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <class T>
T take(const char*& at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
}

void putBytes(QByteArray& out, Tag tag, const void* data, int size)
{
    out.append(tag);
    put<qint32>(out, size);
    out.append(static_cast<const char*>(data), size);
}

// The file has no name of its own where the system allows it, so the
// message names its folder.
[[noreturn]] void fileFailed(const QTemporaryFile& file)
{
    throw DatabaseError(QStringLiteral("Cannot keep the rows of the result in the folder \"%1\": %2")
                            .arg(QDir::toNativeSeparators(QDir::tempPath()), file.errorString()));
}
} // namespace

RowStore::RowStore(int columns)
    : FColumns(columns)
{
}

RowStore::~RowStore() = default;

void RowStore::appendNull()
{
    FOpenBlock.append(Null);
}

void RowStore::appendInteger(qint64 value)
{
    FOpenBlock.append(Integer);
    put<qint64>(FOpenBlock, value);
}

void RowStore::appendFloat(double value)
{
    FOpenBlock.append(Float);
    put<double>(FOpenBlock, value);
}

void RowStore::appendText(const char* utf8, int size)
{
    putBytes(FOpenBlock, Text, utf8, size);
}

void RowStore::appendBlob(const void* bytes, int size)
{
    putBytes(FOpenBlock, Blob, bytes, size);
}

void RowStore::appendDecimal(const char* text, int size)
{
    putBytes(FOpenBlock, Exact, text, size);
}

void RowStore::endRow()
{
    FOpenBlockGrew = true;
    if (++FCount % kBlockRows == 0)
        closeBlock();
}

void RowStore::closeBlock()
{
    if (!FFile) {
        FFile = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/natal_query-result-XXXXXX"));
        // Unbuffered: a block is written whole in one call, and a full disk
        // shows at once rather than at some later flush.
        if (!static_cast<QFile&>(*FFile).open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            fileFailed(*FFile);
    }
    if (!FFile->seek(FBlockEnds.isEmpty() ? 0 : FBlockEnds.last()) || FFile->write(FOpenBlock) != FOpenBlock.size())
        fileFailed(*FFile);
    // Unpacked while it was still open, it may lack its last rows.
    const qsizetype closed = FBlockEnds.size();
    FUnpacked.removeIf([closed](const auto& entry) { return entry.first == closed; });
    FBlockEnds.append(FFile->pos());
    FOpenBlock.resize(0); // keeps its room for the next block
}

QList<QVariantList> RowStore::unpack(const QByteArray& block) const
{
    QList<QVariantList> rows;
    const char* at = block.constData();
    const char* end = at + block.size();
    while (at < end) {
        QVariantList row;
        row.reserve(FColumns);
        for (int i = 0; i < FColumns; ++i) {
            const char tag = *at++;
            if (tag == Integer) {
                row.append(take<qint64>(at));
            } else if (tag == Float) {
                row.append(take<double>(at));
            } else if (tag == Text || tag == Exact) {
                const auto size = take<qint32>(at);
                const QString text = QString::fromUtf8(at, size);
                row.append(tag == Text ? QVariant(text) : Decimal::variant(text));
                at += size;
            } else if (tag == Blob) {
                const auto size = take<qint32>(at);
                row.append(QByteArray(at, size));
                at += size;
            } else {
                row.append(QVariant());
            }
        }
        rows.append(row);
    }
    return rows;
}

const QList<QVariantList>& RowStore::block(int number) const
{
    for (qsizetype i = 0; i < FUnpacked.size(); ++i) {
        if (FUnpacked[i].first == number) {
            FUnpacked.move(i, FUnpacked.size() - 1);
            return FUnpacked.last().second;
        }
    }
    QByteArray packed;
    if (number == FBlockEnds.size()) {
        packed = FOpenBlock;
    } else {
        const qint64 start = number == 0 ? 0 : FBlockEnds[number - 1];
        if (!FFile->seek(start))
            fileFailed(*FFile);
        packed = FFile->read(FBlockEnds[number] - start);
        if (packed.size() != FBlockEnds[number] - start)
            fileFailed(*FFile);
    }
    if (FUnpacked.size() >= kUnpackedBlocks)
        FUnpacked.removeFirst();
    FUnpacked.append({number, unpack(packed)});
    return FUnpacked.last().second;
}

// The index among all rows read of the index-th row not removed.
int RowStore::storedIndex(int index) const
{
    int stored = index;
    for (const int removed : FRemoved) {
        if (removed > stored)
            break;
        ++stored;
    }
    return stored;
}

QVariantList RowStore::row(int index) const
{
    const int stored = storedIndex(index);
    const auto replaced = FReplaced.constFind(stored);
    if (replaced != FReplaced.cend())
        return *replaced;
    // The open block grows while the result is read: unpacked again once it has.
    if (FOpenBlockGrew && stored / kBlockRows == FBlockEnds.size()) {
        FUnpacked.removeIf([this](const auto& entry) { return entry.first == FBlockEnds.size(); });
        FOpenBlockGrew = false;
    }
    return block(stored / kBlockRows).at(stored % kBlockRows);
}

void RowStore::replace(int index, const QVariantList& values)
{
    FReplaced.insert(storedIndex(index), values);
}

void RowStore::remove(int index)
{
    const int stored = storedIndex(index);
    FReplaced.remove(stored);
    FRemoved.insert(std::lower_bound(FRemoved.begin(), FRemoved.end(), stored), stored);
}

} // namespace natal
