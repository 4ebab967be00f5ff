// SPDX-License-Identifier: GPL-3.0-or-later
#include "result_model.h"

#include "row_writer.h"

#include "platform/app_error.h"
#include "platform/dispatch.h"
#include "platform/formats.h"
#include "platform/regional_settings.h"

#include <QDate>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>

#include <sqlite3.h>

namespace natal {

namespace {
// Serves the rows of an SQLite query to a view and writes changes back to their table. setResult()
// takes the query, reads its columns from the native statement, looks for the one table they come
// from and reads a first chunk of rows; the view then draws further chunks through fetchMore().
// FQuery is held only while rows may remain. Edits and deletions go to the database first, and the
// rows in memory follow only when that succeeded.
sqlite3_stmt* statementOf(const QSqlQuery& query)
{
    const QVariant handle = query.result()->handle();
    // The type name is checked before the cast, since another driver's handle would be something
    // else; a null result leaves the model without columns. The variant stores the pointer itself,
    // so its data is a pointer to a pointer.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(handle.constData());
}

// SQLite gives null for the table, origin and declared type of an expression. As empty text these
// keep the result from being tied to a table and make the column's kind Text.
QString text(const char* utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

// Only a double takes the regional form; whole numbers and texts are shown as they are.
QString numberText(const QVariant& value)
{
    const auto& rs = platform::RegionalSettings::current();
    if (value.typeId() == QMetaType::Double)
        return platform::formatGeneral(value.toDouble(), rs);
    return value.toString();
}
} // namespace

ResultModel::ResultModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

ResultModel::~ResultModel() = default;

void ResultModel::setResult(std::unique_ptr<QSqlQuery> query, const QString& connectionName)
{
    beginResetModel();
    FQuery = std::move(query);
    FConnectionName = connectionName;
    FRows.clear();
    // The columns come first: findSingleTable() looks through them, and readChunk() takes one
    // value for each.
    readColumns();
    findSingleTable();
    const QString failure = readChunk();
    if (!failure.isEmpty()) {
        // A first chunk that fails leaves an empty model, even if some rows were read before the
        // failure.
        FColumns.clear();
        FRows.clear();
        FTable.clear();
    }
    endResetModel();
    // Raised only after endResetModel(), so that the views are not left in the middle of a reset.
    if (!failure.isEmpty())
        raiseReadError(failure);
}

void ResultModel::clear()
{
    beginResetModel();
    // Destroying an unfinished query also ends its statement and the read lock it holds.
    FQuery.reset();
    FConnectionName.clear();
    FColumns.clear();
    FRows.clear();
    FTable.clear();
    endResetModel();
}

void ResultModel::readColumns()
{
    FColumns.clear();
    sqlite3_stmt* statement = statementOf(*FQuery);
    const int count = statement ? sqlite3_column_count(statement) : 0;
    for (int i = 0; i < count; ++i) {
        ResultColumn column;
        column.title = text(sqlite3_column_name(statement, i));
        // The origin is the table's own column name, whatever the alias: SELECT Van AS Naam has
        // the title Naam and the origin Van.
        column.table = text(sqlite3_column_table_name(statement, i));
        column.origin = text(sqlite3_column_origin_name(statement, i));
        column.kind = ResultColumn::kindOf(text(sqlite3_column_decltype(statement, i)));
        FColumns.append(column);
    }
}

// Editable only when every column is a distinct plain column of one table.
void ResultModel::findSingleTable()
{
    FTable.clear();
    QSet<QString> origins;
    for (const ResultColumn& column : std::as_const(FColumns)) {
        // Names are compared without regard to case, as SQLite does, so Van and VAN are the same
        // column. One expression, second table or repeated column is enough to leave FTable empty.
        const bool sameTable = FColumns.first().table.compare(column.table, Qt::CaseInsensitive) == 0;
        if (column.origin.isEmpty() || !sameTable || origins.contains(column.origin.toLower()))
            return;
        origins.insert(column.origin.toLower());
    }
    if (!FColumns.isEmpty())
        FTable = FColumns.first().table;
}

// Gives the database's message when a row could not be read; the rows read
// before it stay.
QString ResultModel::readChunk()
{
    if (!FQuery)
        return {};
    for (int read = 0; read < kChunk; ++read) {
        if (!FQuery->next()) {
            // The error is copied before the query that holds it is destroyed. An invalid error
            // means that the rows simply ended.
            const QSqlError error = FQuery->lastError();
            FQuery.reset(); // the statement is done: it releases its read lock
            if (!error.isValid())
                return {};
            return error.databaseText().isEmpty() ? error.text() : error.databaseText();
        }
        QVariantList row;
        row.reserve(FColumns.size());
        for (int i = 0; i < FColumns.size(); ++i)
            row.append(FQuery->value(i));
        FRows.append(row);
    }
    // A full chunk keeps FQuery, so canFetchMore() still says yes even when no row is left; the
    // next chunk then comes back empty and ends the query.
    return {};
}

void ResultModel::raiseReadError(const QString& message)
{
    throw platform::AppError(QStringLiteral("DatabaseError"), message);
}

bool ResultModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && FQuery != nullptr;
}

void ResultModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // readChunk() appends to FRows, so the earlier rows are set aside to learn how many new ones
    // there are before they are announced. With 500 rows held and 200 read, rows 500 to 699 are
    // announced.
    QList<QVariantList> before = std::move(FRows);
    FRows.clear();
    const QString failure = readChunk();
    if (!FRows.isEmpty()) {
        const int first = int(before.size());
        beginInsertRows({}, first, first + int(FRows.size()) - 1);
        before.append(FRows);
        FRows = std::move(before);
        endInsertRows();
    } else {
        // With no new row nothing is announced, and the earlier rows go back as they were.
        FRows = std::move(before);
    }
    // The grid asks for more rows outside any command, so this is where a
    // failure of reading meets the dispatch boundary.
    if (!failure.isEmpty())
        platform::dispatch([&failure] { raiseReadError(failure); });
}

int ResultModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(FRows.size());
}

int ResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(FColumns.size());
}

QVariant ResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= FRows.size())
        return {};
    const QVariant& value = FRows[index.row()][index.column()];
    const ResultColumn& column = FColumns[index.column()];
    if (role == Qt::DisplayRole)
        return displayValue(column, value);
    if (role == Qt::EditRole)
        return editValue(column, value);
    if (role == Qt::TextAlignmentRole && column.kind != ResultColumn::Kind::Text)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ResultModel::displayValue(const ResultColumn& column, const QVariant& value) const
{
    if (value.isNull())
        return QString();
    if (column.kind == ResultColumn::Kind::Date) {
        // The first ten characters hold the date, so "2004-05-01 00:00:00" gives 1 May 2004. Text
        // that is no date is shown as stored.
        const QDate date = QDate::fromString(value.toString().left(10), Qt::ISODate);
        return date.isValid() ? QVariant(date) : value;
    }
    if (column.kind == ResultColumn::Kind::Money && value.canConvert<double>())
        return platform::formatCurrency(value.toDouble(), 15, 2, platform::RegionalSettings::current());
    return numberText(value);
}

QVariant ResultModel::editValue(const ResultColumn& column, const QVariant& value) const
{
    // A valid date is handed over as a QDate, which storedValue() recognises when it comes back;
    // anything else is edited as text. Money is given as a plain number, without its currency
    // form.
    if (column.kind == ResultColumn::Kind::Date) {
        const QDate date = QDate::fromString(value.toString().left(10), Qt::ISODate);
        if (date.isValid())
            return date;
    }
    return value.isNull() ? QString() : numberText(value);
}

// The editor's value as the column stores it; numbers in the regional form.
QVariant ResultModel::storedValue(const ResultColumn& column, const QVariant& edited) const
{
    // Dates go back in the ISO form that displayValue() and editValue() read, such as 2004-05-01.
    if (edited.typeId() == QMetaType::QDate)
        return edited.toDate().toString(Qt::ISODate);
    const QString typed = edited.toString();
    // Tested before the blank check, so an emptied text cell stores an empty text, while an
    // emptied cell of another kind stores null.
    if (column.kind == ResultColumn::Kind::Text)
        return typed;
    if (typed.trimmed().isEmpty())
        return QVariant();
    if (column.kind == ResultColumn::Kind::Integer)
        return qlonglong(platform::toInteger(typed.trimmed()));
    if (column.kind == ResultColumn::Kind::Real || column.kind == ResultColumn::Kind::Money)
        return platform::toFloat(typed, platform::RegionalSettings::current());
    // Only a date typed as text gets this far; it is stored as typed.
    return typed;
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < FColumns.size())
        return FColumns[section].title;
    return {};
}

Qt::ItemFlags ResultModel::flags(const QModelIndex& index) const
{
    // Every cell accepts the attempt to edit; the grid tells the user when
    // the result is read-only.
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

// The guard for every change: it throws before anything is written.
void ResultModel::checkEditable() const
{
    if (!isEditable())
        throw platform::AppError(QStringLiteral("DatabaseError"),
                                 QStringLiteral("This result cannot be changed: its columns do not all come "
                                                "straight from one table"));
}

// Origins rather than titles, because a statement on the table cannot use an alias. They stand in
// the same order as a row's values, so one column number serves both.
QStringList ResultModel::originNames() const
{
    QStringList names;
    for (const ResultColumn& column : FColumns)
        names << column.origin;
    return names;
}

RowWriter ResultModel::writer() const
{
    // The false keeps Qt from opening a closed connection here; that case is reported instead. The
    // connection is looked up by name for each change, so the model holds no handle of its own.
    const QSqlDatabase database = QSqlDatabase::database(FConnectionName, false);
    if (!database.isOpen())
        throw platform::AppError(QStringLiteral("DatabaseError"), QStringLiteral("The database is not connected"));
    return RowWriter(database, FTable, originNames());
}

void ResultModel::writeCell(const QModelIndex& index, const QVariant& edited)
{
    checkEditable();
    const QVariant value = storedValue(FColumns[index.column()], edited);
    // If update() throws, the row in memory stays as it was. Otherwise the whole row is replaced
    // by what it returns, which is why the signal covers all columns and not just the edited one.
    FRows[index.row()] = writer().update(FRows[index.row()], index.column(), value);
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
}

void ResultModel::deleteRow(int row)
{
    checkEditable();
    // The table comes first: if this throws, the row stays in the grid.
    writer().remove(FRows[row]);
    beginRemoveRows({}, row, row);
    FRows.removeAt(row);
    endRemoveRows();
}

} // namespace natal
