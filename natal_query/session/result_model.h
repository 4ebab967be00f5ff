// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/result_column.h"

#include <QAbstractTableModel>
#include <QList>
#include <QTimer>
#include <QVariantList>
#include <exception>
#include <memory>

namespace platform {
struct RegionalSettings;
}

namespace natal {

class DatabaseConnection;
class ResultCursor;
class RowStore;
class RowWriter;

// The grid's view of the query's current result.
//
// The first chunk of rows is read at once, so the first screen comes as fast
// as the statement gives it; once the window has shown it, the rest is read
// in one go, and the statement is then done. An open statement holds the
// file's read lock, which makes every other desk's change wait, so the lock
// is held no longer than the engine takes to give the rows: nothing of the
// window (painting, a screen reader's questions, layout of the new rows) is
// served between rows while it is held. (Reading again chunk by chunk would
// repeat a sort or a join for every chunk and could show rows twice once
// another program has written; a journal mode in which readers never block
// writers would change the file for every program that opens it.) The rows
// are kept in a RowStore, so memory stays small whatever the result's size,
// and every row is reachable. Until the last row is read the model says so
// (readingChanged), for the window to show that the result is not complete;
// a later part that cannot be read empties the model, so that a part of a
// result never stands on screen as if it were all of it.
//
// A result whose columns all come straight from one table can be changed
// through setData and deleteRow; any other is read-only. The model never
// shows anything itself: a failure while reading more rows, or a change
// refused in setData, is sent through failed(), for the window to report.
class ResultModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int kChunk = 256;
    enum class RowCount { Partial, Complete };

    // `settings` are the live regional settings numbers and money follow.
    ResultModel(DatabaseConnection& connection, const platform::RegionalSettings& settings, QObject* parent = nullptr);
    ~ResultModel() override;

    // Takes a cursor that has not moved yet, reads its first chunk and starts
    // reading the rest. A failure in the first chunk leaves the model empty
    // and raises DatabaseError.
    void setResult(std::unique_ptr<ResultCursor> cursor);
    void clear();
    bool isActive() const { return FCursor != nullptr || !FColumns.isEmpty(); }
    RowCount rowState() const { return FCursor ? RowCount::Partial : RowCount::Complete; }
    // Reads every row not yet read, now; a failure empties the model and
    // raises DatabaseError.
    void readToEnd();
    const QList<ResultColumn>& columns() const { return FColumns; }
    bool isEditable() const { return !FTable.isEmpty(); }

    // Raises the refusal for a result that cannot be changed, by its columns
    // or by its engine.
    void checkEditable() const;
    void deleteRow(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

Q_SIGNALS:
    // A failure outside any command: reading more rows, or a change refused.
    void failed(std::exception_ptr error);
    // True from a result's first rows until its last has been read.
    void readingChanged(bool reading);

private:
    void findSingleTable();
    void readRest();
    void readRows(int rows);
    void showReadRows();
    void finishReading();
    void writeCell(const QModelIndex& index, const QVariant& edited);
    QStringList originNames() const;
    void rowsLost(std::exception_ptr error) const;
    std::unique_ptr<RowWriter> writer() const;

    DatabaseConnection& FConnection;
    const platform::RegionalSettings& FSettings;
    std::unique_ptr<ResultCursor> FCursor; // null once every row has been read
    std::unique_ptr<RowStore> FRows;
    int FShown = 0; // rows the views have been told of
    QTimer FReader; // reads the rest once the first screen is shown
    QList<ResultColumn> FColumns;
    QString FTable;                 // the one table of an editable result
    mutable bool FRowsLost = false; // the rows' file failed and it has been sent out
};

} // namespace natal
