// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result_column.h"

#include <QAbstractTableModel>
#include <QList>
#include <QVariantList>
#include <memory>

class QSqlQuery;

namespace natal {
class RowWriter;
}

namespace natal {

// The grid's view of the query's current result. Rows are read from the open
// statement only as the grid asks for them, a chunk at a time, so a result of
// a million rows shows its first screen at once and holds only what was seen.
// A result whose columns all come straight from one table can be changed
// (writeCell, deleteRow); any other is read-only. Failures raise AppError;
// the grid calls these through the dispatch boundary.
class ResultModel : public QAbstractTableModel
{
public:
    static constexpr int kChunk = 256;

    explicit ResultModel(QObject* parent = nullptr);
    ~ResultModel() override;

    // Takes an executed row-returning query, positioned before its first row.
    // `connectionName` names the Qt connection that changes are written through.
    void setResult(std::unique_ptr<QSqlQuery> query, const QString& connectionName);
    void clear();
    bool isActive() const { return FQuery != nullptr || !FColumns.isEmpty(); }
    const QList<ResultColumn>& columns() const { return FColumns; }
    bool isEditable() const { return !FTable.isEmpty(); }

    void writeCell(const QModelIndex& index, const QVariant& edited);
    void deleteRow(int row);
    // Raises the refusal for a result that cannot be changed.
    void checkEditable() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void readColumns();
    void findSingleTable();
    QString readChunk();
    [[noreturn]] static void raiseReadError(const QString& message);
    QVariant displayValue(const ResultColumn& column, const QVariant& value) const;
    QVariant editValue(const ResultColumn& column, const QVariant& value) const;
    QVariant storedValue(const ResultColumn& column, const QVariant& edited) const;
    QStringList originNames() const;
    RowWriter writer() const;

    std::unique_ptr<QSqlQuery> FQuery; // null once every row has been read
    QString FConnectionName; // not a QSqlDatabase: the connection may close first
    QList<ResultColumn> FColumns;
    QList<QVariantList> FRows;
    QString FTable; // the one table of an editable result
};

} // namespace natal
