// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/result_model.h"

#include "records/cell_conversions.h"
#include "records/database_error.h"
#include "records/result_cursor.h"
#include "records/row_store.h"
#include "records/row_writer.h"
#include "session/database_connection.h"

#include <QSet>
#include <limits>

namespace natal {

ResultModel::ResultModel(DatabaseConnection& connection, const platform::RegionalSettings& settings, QObject* parent)
    : QAbstractTableModel(parent)
    , FConnection(connection)
    , FSettings(settings)
{
    FReader.setInterval(0);
    FReader.setSingleShot(true);
    connect(&FReader, &QTimer::timeout, this, &ResultModel::readRest);
}

ResultModel::~ResultModel() = default;

void ResultModel::setResult(std::unique_ptr<ResultCursor> cursor)
{
    beginResetModel();
    FReader.stop();
    FRowsLost = false;
    FCursor = std::move(cursor);
    FColumns = FCursor->columns();
    findSingleTable();
    FRows = std::make_unique<RowStore>(int(FColumns.size()));
    std::exception_ptr failure;
    try {
        readRows(kChunk);
    } catch (...) {
        failure = std::current_exception();
        FColumns.clear();
        FRows.reset();
        FTable.clear();
    }
    FShown = FRows ? FRows->size() : 0;
    endResetModel();
    if (failure)
        std::rethrow_exception(failure);
    if (FCursor) {
        Q_EMIT readingChanged(true);
        FReader.start();
    }
}

void ResultModel::clear()
{
    beginResetModel();
    finishReading();
    FRows.reset();
    FShown = 0;
    FColumns.clear();
    FTable.clear();
    endResetModel();
}

// Editable only when every column is a distinct plain column of one table.
void ResultModel::findSingleTable()
{
    FTable.clear();
    QSet<QString> origins;
    for (const ResultColumn& column : std::as_const(FColumns)) {
        const bool sameTable = FColumns.first().table.compare(column.table, Qt::CaseInsensitive) == 0;
        if (column.origin.isEmpty() || !sameTable || origins.contains(column.origin.toLower()))
            return;
        origins.insert(column.origin.toLower());
    }
    if (!FColumns.isEmpty())
        FTable = FColumns.first().table;
}

// A failure ends the reading.
void ResultModel::readRows(int rows)
{
    try {
        for (int read = 0; FCursor && read < rows; ++read) {
            if (!FCursor->next()) {
                finishReading();
                return;
            }
            FCursor->appendTo(*FRows);
        }
    } catch (...) {
        finishReading();
        throw;
    }
}

void ResultModel::finishReading()
{
    FReader.stop();
    if (!FCursor)
        return;
    FCursor.reset(); // done: what the engine holds for a reader is let go
    Q_EMIT readingChanged(false);
}

void ResultModel::showReadRows()
{
    if (!FRows || FRows->size() <= FShown)
        return;
    beginInsertRows({}, FShown, FRows->size() - 1);
    FShown = FRows->size();
    endInsertRows();
}

// Runs outside any command, so a failure goes out as a signal.
void ResultModel::readRest()
{
    try {
        readToEnd();
    } catch (...) {
        Q_EMIT failed(std::current_exception());
    }
}

// A wait inside the read serves the window, where the reader's timer would
// otherwise start a second read of the same cursor.
void ResultModel::readToEnd()
{
    FReader.stop();
    try {
        readRows(std::numeric_limits<int>::max());
    } catch (...) {
        clear();
        throw;
    }
    showReadRows();
}

int ResultModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : FShown;
}

int ResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(FColumns.size());
}

QVariant ResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= FShown || index.column() >= FColumns.size())
        return {};
    QVariant value;
    try {
        value = FRows->row(index.row()).at(index.column());
    } catch (const DatabaseError&) {
        rowsLost(std::current_exception());
        return {};
    }
    const ResultColumn& column = FColumns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return displayValue(column, value, FSettings);
    case Qt::EditRole:
        return editValue(column, value, FSettings);
    case Qt::AccessibleTextRole:
        return accessibleText(column, value, FSettings);
    case Qt::TextAlignmentRole:
        if (alignsRight(column, value, FSettings))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

// The rows' own file failed under a result already shown: no cell of it
// can be trusted any more, so the model is emptied and the failure sent out
// for the window to report, once, from the event loop rather than from
// inside the grid's painting.
void ResultModel::rowsLost(std::exception_ptr error) const
{
    if (FRowsLost)
        return;
    FRowsLost = true;
    auto* model = const_cast<ResultModel*>(this);
    QMetaObject::invokeMethod(
        model,
        [model, error] {
            model->clear();
            Q_EMIT model->failed(error);
        },
        Qt::QueuedConnection);
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < FColumns.size())
        return FColumns[section].title;
    // The rows' headers show only the current row's mark; a screen reader
    // names a row by its number.
    if (orientation == Qt::Vertical && role == Qt::AccessibleTextRole && section >= 0 && section < rowCount())
        return QString::number(section + 1);
    return {};
}

Qt::ItemFlags ResultModel::flags(const QModelIndex& index) const
{
    // Every cell accepts the attempt to edit; the grid tells the user when
    // the result is read-only.
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

void ResultModel::checkEditable() const
{
    if (!isEditable())
        throw DatabaseError(QStringLiteral("This result cannot be changed: its columns do not all come "
                                           "straight from one table"));
    writer(); // an engine whose rows cannot be changed refuses as its writer is made
}

QStringList ResultModel::originNames() const
{
    QStringList names;
    for (const ResultColumn& column : FColumns)
        names << column.origin;
    return names;
}

std::unique_ptr<RowWriter> ResultModel::writer() const
{
    return FConnection.engine().rowWriter(FTable, originNames());
}

// A value the user left unchanged writes nothing. A refusal is sent out
// through failed(), as the grid commits edits outside any command.
bool ResultModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= FShown)
        return false;
    if (value == data(index, Qt::EditRole))
        return true;
    try {
        writeCell(index, value);
    } catch (...) {
        Q_EMIT failed(std::current_exception());
        return false;
    }
    return true;
}

// The rest of the result is read first: a change must not run while the
// statement that reads the same table is still open.
void ResultModel::writeCell(const QModelIndex& index, const QVariant& edited)
{
    checkEditable();
    readToEnd();
    const QVariant value = storedValue(FColumns[index.column()], edited, FSettings);
    FRows->replace(index.row(), writer()->update(FRows->row(index.row()), index.column(), value));
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
}

void ResultModel::deleteRow(int row)
{
    checkEditable();
    readToEnd();
    writer()->remove(FRows->row(row));
    beginRemoveRows({}, row, row);
    FRows->remove(row);
    FShown = FRows->size();
    endRemoveRows();
}

} // namespace natal
