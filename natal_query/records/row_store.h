// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTemporaryFile>
#include <QVariantList>
#include <memory>

namespace natal {

// The rows of one result, in the order read. Rows are packed into blocks of
// kBlockRows; every full block goes to a temporary file of its own, and only a
// few blocks are unpacked in memory at a time, so a result of a million rows
// costs a few megabytes of memory (and its size on disk) instead of the
// hundreds that a list of variants takes. A result smaller than one block
// never touches the disk. Failures of the file raise DatabaseError.
class RowStore
{
public:
    static constexpr int kBlockRows = 1024;

    explicit RowStore(int columns);
    ~RowStore();
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    int columns() const { return FColumns; }
    // A row is given value by value, one call per column in the columns'
    // order, then endRow().
    void appendNull();
    void appendInteger(qint64 value);
    void appendFloat(double value);
    void appendText(const char* utf8, int size);
    void appendBlob(const void* bytes, int size);
    // Read back as a Decimal.
    void appendDecimal(const char* text, int size);
    void endRow();
    int size() const { return FCount - int(FRemoved.size()); }
    QVariantList row(int index) const;
    // An edited row's values as the table then holds them.
    void replace(int index, const QVariantList& values);
    void remove(int index);

private:
    int storedIndex(int index) const;
    void closeBlock();
    QList<QVariantList> unpack(const QByteArray& block) const;
    const QList<QVariantList>& block(int number) const;

    int FColumns;
    int FCount = 0;
    QByteArray FOpenBlock; // the block being filled, still in memory
    std::unique_ptr<QTemporaryFile> FFile;
    QList<qint64> FBlockEnds;           // where each full block ends in the file
    QHash<int, QVariantList> FReplaced; // stored index -> values after an edit
    QList<int> FRemoved;                // stored indexes, ascending
    // A few unpacked blocks, the one used last at the back.
    mutable QList<std::pair<int, QList<QVariantList>>> FUnpacked;
    mutable bool FOpenBlockGrew = false;
};

} // namespace natal
