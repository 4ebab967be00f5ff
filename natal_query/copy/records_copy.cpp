// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/records_copy.h"

#include "settings/server_address.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace natal {

namespace {

using platform::Edition;
using platform::EditionText;

// What the server's column holds, as far as the file's values are checked
// before they are sent. Numbers and dates are checked here because the server
// would take some text that is none ("NaN" as a weight, "20080302" as a date).
enum class Kind { Text, Integer, Number, Date };

struct Column
{
    EditionText name;
    Kind kind;
    bool key = false; // names the row in a refusal
};

struct Table
{
    EditionText name;
    std::vector<Column> columns;
};

// The three tables in the order they are copied. The babies have no key of
// their own; their names tell the rows apart for a reader.
const std::vector<Table>& recordTables()
{
    static const std::vector<Table> tables = {
        {{"Dokters", "Doctors"},
         {{{"PraktykNom", "PracNum"}, Kind::Text, true},
          {{"Dokter", "Doctor"}, Kind::Text},
          {{"Tarief", "Tariff"}, Kind::Number}}},
        {{"Ouers", "Parents"},
         {{{"RekNom", "AccNom"}, Kind::Integer, true},
          {{"Van", "Surname"}, Kind::Text},
          {{"Woonbuurt", "Suburb"}, Kind::Text}}},
        {{"Babas", "Babies"},
         {{{"Van", "Surname"}, Kind::Text, true},
          {{"Voornaam", "FirstName"}, Kind::Text, true},
          {{"Geb", "DOB"}, Kind::Date},
          {{"Gewig", "Weight"}, Kind::Number},
          {{"Geslag", "Gender"}, Kind::Text},
          {{"DaeInHosp", "DaysInHosp"}, Kind::Integer},
          {{"DokterID", "DoctorID"}, Kind::Text},
          {{"RekNom", "AccNom"}, Kind::Integer}}},
    };
    return tables;
}

// Every name is one of the fixed names above, never a value.
QString quoted(const QString& name)
{
    return u'"' + name + u'"';
}

QString columnList(const Table& table, Edition edition)
{
    QStringList names;
    for (const Column& column : table.columns)
        names << quoted(column.name(edition));
    return names.join(QStringLiteral(", "));
}

// Rows per INSERT: few round trips, while a statement's parameters stay well
// under the protocol's limit of 65535.
constexpr int kBatchRows = 200;

// A stored date as the program reads one: yyyy-mm-dd, maybe followed by a time
// of day, which a date column does not keep.
bool isStoredDate(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}(?:[ T]\d{2}:\d{2}(?::\d{2}(?:\.\d{3})?)?)?$)"));
    return form.match(text).hasMatch();
}

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// The desk's file, opened for reading only and read in one transaction, so
// the three tables come from one moment even while a desk writes.
class RecordsFile
{
public:
    explicit RecordsFile(const QString& path)
        : FPath(path)
    {
        const QFileInfo info(path);
        if (!info.exists())
            throw CopyError(CopyFailure::FileUnreadable, QStringLiteral("File not found: %1").arg(path));
        if (!info.isFile())
            throw CopyError(CopyFailure::FileUnreadable, QStringLiteral("%1 is not a file").arg(path));
        // SQLite gives a handle even when opening fails; it holds the reason.
        sqlite3* opened = nullptr;
        const int status = sqlite3_open_v2(path.toUtf8().constData(), &opened, SQLITE_OPEN_READONLY, nullptr);
        FDb.reset(opened);
        if (status != SQLITE_OK)
            fail(CopyFailure::FileUnreadable, QStringLiteral("Cannot open %1").arg(path));
        sqlite3_busy_timeout(FDb.get(), 10000);
        execute("BEGIN");
        FEdition = findEdition();
    }
    Edition edition() const { return FEdition; }

    Statement select(const Table& table) const
    {
        const QString sql = QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid")
                                .arg(columnList(table, FEdition), quoted(table.name(FEdition)));
        return prepare(sql);
    }

    [[noreturn]] void failReading(const Table& table) const
    {
        fail(CopyFailure::FileUnreadable, QStringLiteral("Cannot read %1 from %2").arg(table.name(FEdition), FPath));
    }

private:
    Statement prepare(const QString& sql) const
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(FDb.get(), sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
            fail(CopyFailure::NotRecordsFile, notRecords());
        return Statement(statement, &sqlite3_finalize);
    }

    void execute(const char* sql) const
    {
        if (sqlite3_exec(FDb.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(CopyFailure::FileUnreadable, QStringLiteral("Cannot read %1").arg(FPath));
    }

    Edition findEdition() const
    {
        const Statement names = prepare(QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'table'"));
        QSet<QString> present;
        int step;
        while ((step = sqlite3_step(names.get())) == SQLITE_ROW)
            present.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(names.get(), 0))));
        if (step != SQLITE_DONE)
            fail(CopyFailure::NotRecordsFile, notRecords());
        const bool af = holdsAll(present, Edition::Afrikaans);
        const bool en = holdsAll(present, Edition::English);
        if (af == en) {
            throw CopyError(CopyFailure::NotRecordsFile,
                            notRecords()
                                + (af ? QStringLiteral(": it holds both the tables Dokters, Babas and Ouers and "
                                                       "Doctors, Babies and Parents")
                                      : QStringLiteral(": it holds neither the tables Dokters, Babas and Ouers nor "
                                                       "Doctors, Babies and Parents")));
        }
        return af ? Edition::Afrikaans : Edition::English;
    }

    static bool holdsAll(const QSet<QString>& present, Edition edition)
    {
        for (const Table& table : recordTables()) {
            if (!present.contains(table.name(edition).toLower()))
                return false;
        }
        return true;
    }

    QString notRecords() const { return QStringLiteral("%1 is not a birth-records database").arg(FPath); }

    [[noreturn]] void fail(CopyFailure failure, const QString& doing) const
    {
        sqlite3* db = FDb.get();
        const QString reason = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        if (db && (sqlite3_errcode(db) == SQLITE_NOTADB || sqlite3_errcode(db) == SQLITE_CORRUPT))
            failure = CopyFailure::NotRecordsFile;
        throw CopyError(failure, QStringLiteral("%1: %2").arg(doing, reason));
    }

    QString FPath;
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> FDb{nullptr, &sqlite3_close};
    Edition FEdition = Edition::English;
};

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// A value as a parameter: its text, or none for NULL.
using Parameter = std::optional<QByteArray>;

bool succeeded(const Result& result)
{
    const ExecStatusType status = PQresultStatus(result.get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

QString serverText(const Result& result, PGconn* connection)
{
    const char* primary = PQresultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY);
    return primary ? QString::fromUtf8(primary).trimmed() : connectionFailure(PQerrorMessage(connection));
}

// A value the server refused (class 22, data exception) or a row its
// constraints refused (class 23): the row's fault, not the copy's.
bool isRowFault(const Result& result)
{
    const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
    return state && (qstrncmp(state, "22", 2) == 0 || qstrncmp(state, "23", 2) == 0);
}

// One connection to the server, named after the tool in the server's views.
class Server
{
public:
    explicit Server(const ServerAddress& address)
        : FShown(address.shown)
    {
        std::vector<QByteArray> keys{"application_name", "client_encoding"};
        std::vector<QByteArray> values{"natal_query_copy", "UTF8"};
        for (const auto& [key, value] : address.keywords) {
            if (key != "application_name" && key != "client_encoding") {
                keys.push_back(key);
                values.push_back(value);
            }
        }
        std::vector<const char*> keyPointers, valuePointers;
        for (size_t i = 0; i < keys.size(); ++i) {
            keyPointers.push_back(keys[i].constData());
            valuePointers.push_back(values[i].constData());
        }
        keyPointers.push_back(nullptr);
        valuePointers.push_back(nullptr);
        FConnection.reset(PQconnectdbParams(keyPointers.data(), valuePointers.data(), 0));
        if (PQstatus(FConnection.get()) != CONNECTION_OK)
            failToConnect(PQpingParams(keyPointers.data(), valuePointers.data(), 0));
    }

    Result tryRun(const QString& sql, const std::vector<Parameter>& parameters = {})
    {
        std::vector<const char*> values;
        for (const Parameter& parameter : parameters)
            values.push_back(parameter ? parameter->constData() : nullptr);
        Result result(PQexecParams(FConnection.get(), sql.toUtf8().constData(), int(values.size()), nullptr,
                                   values.data(), nullptr, nullptr, 0),
                      &PQclear);
        if (PQstatus(FConnection.get()) != CONNECTION_OK)
            failLost();
        return result;
    }

    Result run(const QString& sql, const QString& doing)
    {
        Result result = tryRun(sql);
        if (!succeeded(result))
            refused(result, doing);
        return result;
    }

    [[noreturn]] void refused(const Result& result, const QString& doing) const
    {
        throw CopyError(CopyFailure::ServerRefused,
                        QStringLiteral("%1 on %2: %3; nothing was copied").arg(doing, FShown, text(result)));
    }

    QString text(const Result& result) const { return serverText(result, FConnection.get()); }

    void commit()
    {
        Result result(PQexec(FConnection.get(), "COMMIT"), &PQclear);
        // The server may have stored the copy before the connection broke.
        if (PQstatus(FConnection.get()) != CONNECTION_OK) {
            throw CopyError(CopyFailure::ServerUnreachable,
                            QStringLiteral("The connection to %1 was lost while the copy was committed: %2. The "
                                           "copy may or may not be stored; the tables show which")
                                .arg(FShown, connectionFailure(PQerrorMessage(FConnection.get()))));
        }
        if (!succeeded(result))
            refused(result, QStringLiteral("Committing the copy"));
    }

private:
    [[noreturn]] void failToConnect(PGPing ping) const
    {
        const QString reason = connectionFailure(PQerrorMessage(FConnection.get()));
        // A server that answers a ping is there: it turned this login away.
        if (ping == PQPING_OK) {
            throw CopyError(CopyFailure::LoginRefused,
                            QStringLiteral("The database server %1 refused the login: %2").arg(FShown, reason));
        }
        throw CopyError(CopyFailure::ServerUnreachable,
                        QStringLiteral("Cannot reach the database server %1: %2").arg(FShown, reason));
    }

    [[noreturn]] void failLost() const
    {
        throw CopyError(CopyFailure::ServerUnreachable,
                        QStringLiteral("The connection to %1 was lost: %2; nothing was copied")
                            .arg(FShown, connectionFailure(PQerrorMessage(FConnection.get()))));
    }

    QString FShown;
    std::unique_ptr<PGconn, decltype(&PQfinish)> FConnection{nullptr, &PQfinish};
};

struct FileRow
{
    qint64 rowid = 0;
    QString key;
    std::vector<Parameter> values;
    QString refusal; // why the server's tables do not take the row; empty when they do
};

QString columnText(sqlite3_stmt* row, int index)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, index)),
                             sqlite3_column_bytes(row, index));
}

// The value as the server's column should take it, or why it cannot; the
// reason is empty when it can. A NULL goes as NULL: the column decides.
QString toParameter(sqlite3_stmt* row, int index, Kind kind, Parameter& value)
{
    const int type = sqlite3_column_type(row, index);
    value.reset();
    if (type == SQLITE_NULL)
        return {};
    if (type == SQLITE_BLOB)
        return QStringLiteral("holds binary data");
    const QString text = columnText(row, index);
    switch (kind) {
    case Kind::Text:
        break;
    case Kind::Integer:
    case Kind::Number:
        if (type == SQLITE_TEXT)
            return QStringLiteral("text \"%1\" is not a number").arg(text);
        if (type == SQLITE_FLOAT) {
            const double number = sqlite3_column_double(row, index);
            if (!std::isfinite(number))
                return QStringLiteral("%1 is not a finite number").arg(text);
            // The shortest text that reads back as the same double: nothing is
            // rounded on the way.
            value = QString::number(number, 'g', QLocale::FloatingPointShortest).toLatin1();
            return {};
        }
        break;
    case Kind::Date:
        if (type != SQLITE_TEXT || !isStoredDate(text))
            return QStringLiteral("\"%1\" is not a date (yyyy-mm-dd)").arg(text);
        value = text.left(10).toUtf8();
        return {};
    }
    value = text.toUtf8();
    return {};
}

FileRow readRow(const Table& table, Edition edition, sqlite3_stmt* select)
{
    FileRow row;
    row.rowid = sqlite3_column_int64(select, 0);
    row.values.resize(table.columns.size());
    QStringList keys, reasons;
    for (size_t i = 0; i < table.columns.size(); ++i) {
        const Column& column = table.columns[i];
        const int index = int(i) + 1;
        if (column.key)
            keys << QStringLiteral("%1 %2").arg(column.name(edition), columnText(select, index));
        const QString reason = toParameter(select, index, column.kind, row.values[i]);
        if (!reason.isEmpty())
            reasons << QStringLiteral("%1 %2").arg(column.name(edition), reason);
    }
    row.key = keys.join(QStringLiteral(", "));
    row.refusal = reasons.join(QStringLiteral("; "));
    return row;
}

class Copier
{
public:
    Copier(RecordsFile& file, Server& server)
        : FFile(file)
        , FServer(server)
        , FEdition(file.edition())
    {
    }

    CopyResult run()
    {
        FServer.run(QStringLiteral("BEGIN"), QStringLiteral("Starting the copy"));
        lockEmptyTables();
        CopyResult result{FEdition, {}};
        for (const Table& table : recordTables())
            result.tables.append({table.name(FEdition), copyTable(table)});
        if (!FRefused.isEmpty()) {
            QStringList lines;
            for (const RefusedRow& row : FRefused)
                lines << row.text();
            throw CopyError(CopyFailure::ValuesRefused,
                            QStringLiteral("The server's tables do not take these rows; nothing was copied:\n%1")
                                .arg(lines.join(u'\n')),
                            FRefused);
        }
        FServer.commit();
        return result;
    }

private:
    // Locked against every other writer until the commit, so no rows arrive
    // between the look and the copy. A desk's open change makes it wait at most
    // as long as a desk waits for a lock.
    void lockEmptyTables()
    {
        QStringList names, holding;
        for (const Table& table : recordTables())
            names << quoted(table.name(FEdition));
        const QString doing = QStringLiteral("Locking the tables");
        FServer.run(QStringLiteral("SET LOCAL lock_timeout = '10s'"), doing);
        FServer.run(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(names.join(QStringLiteral(", "))),
                    doing);
        for (const Table& table : recordTables()) {
            const Result any = FServer.run(
                QStringLiteral("SELECT EXISTS (SELECT FROM %1)").arg(quoted(table.name(FEdition))), doing);
            if (qstrcmp(PQgetvalue(any.get(), 0, 0), "t") == 0)
                holding << table.name(FEdition);
        }
        if (!holding.isEmpty()) {
            throw CopyError(CopyFailure::TablesHoldRows,
                            QStringLiteral("These tables already hold rows: %1; nothing was copied")
                                .arg(holding.join(QStringLiteral(", "))));
        }
    }

    qint64 copyTable(const Table& table)
    {
        const Statement select = FFile.select(table);
        const qsizetype refusedBefore = FRefused.size();
        std::vector<FileRow> batch;
        qint64 copied = 0;
        int step;
        while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
            FileRow row = readRow(table, FEdition, select.get());
            if (row.refusal.isEmpty())
                batch.push_back(std::move(row));
            else
                FRefused.append({table.name(FEdition), row.rowid, row.key, row.refusal});
            if (batch.size() == kBatchRows) {
                copied += insert(table, batch);
                batch.clear();
            }
        }
        if (step != SQLITE_DONE)
            FFile.failReading(table);
        copied += insert(table, batch);
        // Rows refused here and rows the server refused, in the file's order.
        std::stable_sort(FRefused.begin() + refusedBefore, FRefused.end(),
                         [](const RefusedRow& a, const RefusedRow& b) { return a.rowid < b.rowid; });
        return copied;
    }

    // The rows in one statement; when the server refuses one of them, each on
    // its own, so that every refused row is found. Gives the rows stored.
    qint64 insert(const Table& table, const std::vector<FileRow>& rows)
    {
        if (rows.empty() || tryInsert(table, rows.begin(), rows.end()))
            return qint64(rows.size());
        qint64 stored = 0;
        for (auto row = rows.begin(); row != rows.end(); ++row) {
            if (tryInsert(table, row, row + 1))
                ++stored;
            else
                FRefused.append({table.name(FEdition), row->rowid, row->key, FLastRefusal});
        }
        return stored;
    }

    // Under a savepoint, so that a refused row leaves the transaction usable.
    bool tryInsert(const Table& table, std::vector<FileRow>::const_iterator first,
                   std::vector<FileRow>::const_iterator last)
    {
        const QString doing = QStringLiteral("Copying %1").arg(table.name(FEdition));
        FServer.run(QStringLiteral("SAVEPOINT copy_rows"), doing);
        const Result result = FServer.tryRun(insertStatement(table, int(last - first)), parametersOf(first, last));
        if (succeeded(result)) {
            FServer.run(QStringLiteral("RELEASE SAVEPOINT copy_rows"), doing);
            return true;
        }
        if (!isRowFault(result))
            FServer.refused(result, doing);
        FLastRefusal = FServer.text(result);
        FServer.run(QStringLiteral("ROLLBACK TO SAVEPOINT copy_rows"), doing);
        return false;
    }

    QString insertStatement(const Table& table, int rows) const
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
            .arg(quoted(table.name(FEdition)), columnList(table, FEdition), tuples.join(QStringLiteral(", ")));
    }

    static std::vector<Parameter> parametersOf(std::vector<FileRow>::const_iterator first,
                                               std::vector<FileRow>::const_iterator last)
    {
        std::vector<Parameter> parameters;
        for (auto row = first; row != last; ++row)
            parameters.insert(parameters.end(), row->values.begin(), row->values.end());
        return parameters;
    }

    RecordsFile& FFile;
    Server& FServer;
    Edition FEdition;
    QList<RefusedRow> FRefused;
    QString FLastRefusal;
};

// The rows of each table counted by their values: what the server holds
// against what the file would send.
class Comparer
{
public:
    Comparer(RecordsFile& file, Server& server)
        : FFile(file)
        , FServer(server)
        , FEdition(file.edition())
    {
    }

    Comparison run()
    {
        const QString doing = QStringLiteral("Reading the tables");
        FServer.run(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"), doing);
        // The forms the file's values are sent in: ISO dates, doubles in
        // their shortest exact text.
        FServer.run(QStringLiteral("SET LOCAL DateStyle = ISO"), doing);
        FServer.run(QStringLiteral("SET LOCAL extra_float_digits = 1"), doing);
        Comparison comparison{FEdition, {}};
        for (const Table& table : recordTables())
            comparison.tables.append(compareTable(table));
        return comparison;
    }

private:
    TableDifference compareTable(const Table& table)
    {
        QHash<QByteArray, QList<std::pair<qint64, QString>>> inFile; // a row's values, the file's rows holding them
        const Statement select = FFile.select(table);
        int step;
        while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
            const FileRow row = readRow(table, FEdition, select.get());
            const QString shown = QStringLiteral("row %1 (%2): %3")
                                      .arg(row.rowid)
                                      .arg(row.key, row.refusal.isEmpty() ? joined(row.values) : row.refusal);
            inFile[row.refusal.isEmpty() ? keyOf(row.values) : shown.toUtf8()].append({row.rowid, shown});
        }
        if (step != SQLITE_DONE)
            FFile.failReading(table);

        TableDifference difference{table.name(FEdition), 0, {}, {}};
        const Result rows = FServer.run(serverSelect(table), QStringLiteral("Reading %1").arg(difference.table));
        for (int row = 0; row < PQntuples(rows.get()); ++row) {
            const std::vector<Parameter> values = serverRow(rows, row);
            auto match = inFile.find(keyOf(values));
            if (match == inFile.end()) {
                difference.onlyOnServer << joined(values);
                continue;
            }
            ++difference.same;
            match->removeLast();
            if (match->isEmpty())
                inFile.erase(match);
        }
        std::vector<std::pair<qint64, QString>> left;
        for (const auto& holding : std::as_const(inFile))
            left.insert(left.end(), holding.begin(), holding.end());
        std::sort(left.begin(), left.end());
        for (const auto& [rowid, shown] : left)
            difference.onlyInFile << shown;
        difference.onlyOnServer.sort();
        return difference;
    }

    // Each column in the text its value would be sent in.
    QString serverSelect(const Table& table) const
    {
        QStringList columns;
        for (const Column& column : table.columns) {
            columns << quoted(column.name(FEdition))
                    + (column.kind == Kind::Number ? QStringLiteral("::float8::text") : QStringLiteral("::text"));
        }
        return QStringLiteral("SELECT %1 FROM %2")
            .arg(columns.join(QStringLiteral(", ")), quoted(table.name(FEdition)));
    }

    static std::vector<Parameter> serverRow(const Result& rows, int row)
    {
        std::vector<Parameter> values(PQnfields(rows.get()));
        for (int column = 0; column < int(values.size()); ++column) {
            if (!PQgetisnull(rows.get(), row, column))
                values[column] = QByteArray(PQgetvalue(rows.get(), row, column));
        }
        return values;
    }

    // Unlike the shown text, tells NULL from the text "NULL" and keeps the
    // columns apart whatever a text holds: each value behind its length.
    static QByteArray keyOf(const std::vector<Parameter>& values)
    {
        QByteArray key;
        for (const Parameter& value : values)
            key += value ? QByteArray::number(value->size()) + ':' + *value : QByteArray("-");
        return key;
    }

    static QString joined(const std::vector<Parameter>& values)
    {
        QStringList texts;
        for (const Parameter& value : values)
            texts << (value ? QString::fromUtf8(*value) : QStringLiteral("NULL"));
        return texts.join(QStringLiteral(" | "));
    }

    RecordsFile& FFile;
    Server& FServer;
    Edition FEdition;
};

} // namespace

bool Comparison::equal() const
{
    return std::all_of(tables.begin(), tables.end(), [](const TableDifference& table) {
        return table.onlyInFile.isEmpty() && table.onlyOnServer.isEmpty();
    });
}

Comparison RecordsCopy::compare(const QString& file, const ServerAddress& server)
{
    RecordsFile records(file);
    Server connection(server);
    return Comparer(records, connection).run();
}

QString RefusedRow::text() const
{
    return QStringLiteral("%1 row %2 (%3): %4").arg(table).arg(rowid).arg(key, reason);
}

CopyError::CopyError(CopyFailure failure, QString message, QList<RefusedRow> refused)
    : AppError(QStringLiteral("CopyError"), std::move(message))
    , FFailure(failure)
    , FRefused(std::move(refused))
{
}

CopyResult RecordsCopy::copy(const QString& file, const ServerAddress& server)
{
    RecordsFile records(file);
    Server connection(server);
    return Copier(records, connection).run();
}

} // namespace natal
