// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/records_copy.h"

#include "dialect/sql_dialect_adapter.h"
#include "file_engine/sqlite_cursor.h"
#include "file_engine/sqlite_engine.h"
#include "records/database_error.h"
#include "records/records_schema.h"
#include "records/wait_limits.h"
#include "server_engine/postgres_session.h"
#include "settings/server_address.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <sqlite3.h>

namespace natal {

namespace {

using platform::Edition;
using Kind = ResultColumn::Kind;

// A value as a parameter: its text, or none for NULL.
using Parameter = std::optional<QByteArray>;

// Rows per INSERT when the rows the server refuses are looked for: few round
// trips, while a statement's parameters stay well under the protocol's limit
// of 65535.
constexpr int kBatchRows = 200;
// Rows a comparison reads from the server at a time.
constexpr int kFetchRows = 10000;
// COPY's data goes out in pieces of about this size.
constexpr qsizetype kCopyPiece = 256 * 1024;

// The server's columns, quoted as the server reads them.
QString serverColumns(const SchemaTable& table, Edition edition)
{
    QStringList names;
    for (const SchemaColumn& column : table.columns)
        names << quotedName(column.name(edition));
    return names.join(QStringLiteral(", "));
}

// A stored date as the program reads one: yyyy-mm-dd, maybe followed by a
// time of day (captured).
QRegularExpressionMatch storedDate(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}(?:[ T](\d{2}:\d{2}(?::\d{2}(?:\.\d{3})?)?))?$)"));
    return form.match(text);
}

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

// A double's text in the shortest form that reads back as the same double.
QByteArray shortestDouble(double number)
{
    return QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
}

// The server's text of a double in the form the file's doubles are sent in;
// what is not a number stays as it is.
QByteArray shortestDouble(const QByteArray& text)
{
    double number = 0;
    const auto [end, error] = std::from_chars(text.constData(), text.constData() + text.size(), number);
    return error == std::errc() && end == text.constData() + text.size() ? shortestDouble(number) : text;
}

// A value as the comparison counts it, whichever side it comes from.
Parameter comparable(Kind kind, const Parameter& value)
{
    if (!value)
        return value;
    if (kind == Kind::Money)
        return plainDecimal(*value);
    if (kind == Kind::Real)
        return shortestDouble(*value);
    return value;
}

// The desk's file through the file engine, for reading only and read in one
// transaction, so the three tables come from one moment even while a desk
// writes.
class RecordsFile
{
public:
    RecordsFile(const QString& path, const WaitLimits& limits)
        : FPath(path)
    {
        const QFileInfo info(path);
        if (!info.exists())
            throw CopyError(CopyFailure::FileUnreadable, QStringLiteral("File not found: %1").arg(path));
        if (!info.isFile())
            throw CopyError(CopyFailure::FileUnreadable, QStringLiteral("%1 is not a file").arg(path));
        FEngine = SqliteEngine::readerOf(path, limits);
        try {
            FEngine->open();
            FEngine->readOneMoment();
        } catch (const DatabaseError& error) {
            failOpening(error);
        }
        FEdition = findEdition();
    }
    Edition edition() const { return FEdition; }

    // The table's rows in the file's order, rowid first.
    std::unique_ptr<SqliteCursor> select(const SchemaTable& table) const
    {
        QStringList columns{QStringLiteral("rowid")};
        for (const SchemaColumn& column : table.columns)
            columns << u'[' + column.name(FEdition) + u']';
        try {
            return FEngine->readStored(QStringLiteral("SELECT %1 FROM [%2] ORDER BY rowid")
                                           .arg(columns.join(QStringLiteral(", ")), table.name(FEdition)),
                                       {});
        } catch (const DatabaseError& error) {
            // Waiting too long for another program's lock aside, a table
            // that cannot be read from lacks a column of the birth records.
            if (error.isInUse())
                failReading(table, error);
            throw CopyError(CopyFailure::NotRecordsFile, QStringLiteral("%1: %2").arg(notRecords(), error.reason()));
        }
    }

    // Moves to the next row of the table: false once done.
    bool next(SqliteCursor& rows, const SchemaTable& table) const
    {
        try {
            return rows.next();
        } catch (const DatabaseError& error) {
            failReading(table, error);
        }
    }

private:
    // A file that may be read and still does not open is no database.
    [[noreturn]] void failOpening(const DatabaseError& error) const
    {
        if (error.isInUse() || !QFileInfo(FPath).isReadable())
            throw CopyError(CopyFailure::FileUnreadable,
                            QStringLiteral("Cannot open %1: %2").arg(FPath, error.reason()));
        throw CopyError(CopyFailure::NotRecordsFile, QStringLiteral("%1: %2").arg(notRecords(), error.reason()));
    }

    [[noreturn]] void failReading(const SchemaTable& table, const DatabaseError& error) const
    {
        throw CopyError(CopyFailure::FileUnreadable,
                        QStringLiteral("Cannot read %1 from %2: %3").arg(table.name(FEdition), FPath, error.reason()));
    }

    Edition findEdition() const
    {
        QSet<QString> present;
        try {
            const std::unique_ptr<SqliteCursor> names = FEngine->readStored(
                QStringLiteral("SELECT name FROM sqlite_master WHERE type = \"table\""), {});
            while (names->next())
                present.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(names->handle(), 0)))
                                   .toLower());
        } catch (const DatabaseError& error) {
            throw CopyError(CopyFailure::NotRecordsFile, QStringLiteral("%1: %2").arg(notRecords(), error.reason()));
        }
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
        for (const SchemaTable& table : recordTables()) {
            if (!present.contains(table.name(edition).toLower()))
                return false;
        }
        return true;
    }

    QString notRecords() const { return QStringLiteral("%1 is not a birth-records database").arg(FPath); }

    QString FPath;
    std::unique_ptr<SqliteEngine> FEngine;
    Edition FEdition = Edition::English;
};

// A value the server refused (class 22, data exception) or a row its
// constraints refused (class 23): the row's fault, not the copy's.
bool isRowFault(const QByteArray& state)
{
    return state.startsWith("22") || state.startsWith("23");
}

// The server's reason on one line, its detail (which key, which row) behind it.
QString oneLine(QString reason)
{
    return reason.replace(u'\n', QStringLiteral("; "));
}

// The server through the server engine's session. Until the commit nothing
// is stored, so every statement before it runs as a read: a connection lost
// on the way has stored nothing. Failures become CopyError.
class Server
{
public:
    Server(const ServerAddress& address, const WaitLimits& limits)
        : FSession(limits)
        , FShown(address.shown)
        , FLockMs(limits.lockMs)
    {
        try {
            FSession.open(address);
        } catch (const DatabaseError& error) {
            throw CopyError(FSession.loginAnswered() ? CopyFailure::LoginRefused : CopyFailure::ServerUnreachable,
                            error.message());
        }
    }

    PgResult run(const QString& sql, const QString& doing, const PostgresSession::Values& values = {})
    {
        try {
            return FSession.run(sql.toUtf8(), values, Purpose::Read);
        } catch (const DatabaseError& error) {
            failed(error, doing);
        }
    }

    std::optional<PostgresSession::Refusal> copyIn(const QString& sql, const PostgresSession::CopyData& next,
                                                   const QString& doing)
    {
        try {
            return FSession.copyIn(sql.toUtf8(), next, Purpose::Read);
        } catch (const DatabaseError& error) {
            failed(error, doing);
        }
    }

    // The server's word when it refuses the statement.
    std::optional<PostgresSession::Refusal> tryRun(const QString& sql, const PostgresSession::Values& values,
                                                   const QString& doing)
    {
        try {
            return FSession.tryRun(sql.toUtf8(), values, Purpose::Read);
        } catch (const DatabaseError& error) {
            failed(error, doing);
        }
    }

    [[noreturn]] void refused(const QString& doing, const QString& reason) const
    {
        throw CopyError(CopyFailure::ServerRefused,
                        QStringLiteral("%1 on %2: %3; nothing was copied").arg(doing, FShown, oneLine(reason)));
    }

    // Locked against every other writer until the transaction ends, so no
    // rows arrive between a look and the copy. Another session's open change
    // makes it wait as long as a desk waits for a lock.
    // The server gives up each round of the wait within the answer timeout;
    // inside the copy's transaction the rounds are asked for here, under a
    // savepoint each, until the whole wait has passed.
    void lock(const QStringList& tables)
    {
        const QString doing = QStringLiteral("Locking the tables");
        std::optional<PostgresSession::Refusal> refusal;
        for (int round = 1;; ++round) {
            run(QStringLiteral("SAVEPOINT copy_lock"), doing);
            refusal = tryRun(
                QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(tables.join(QStringLiteral(", "))), {},
                doing);
            if (!refusal || refusal->state != "55P03" || round >= FSession.lockRounds())
                break;
            run(QStringLiteral("ROLLBACK TO SAVEPOINT copy_lock"), doing);
        }
        if (!refusal)
            run(QStringLiteral("RELEASE SAVEPOINT copy_lock"), doing);
        if (refusal && refusal->state == "55P03") {
            refused(doing,
                    QStringLiteral("another session's change of these tables has not ended within %1 seconds")
                        .arg(QLocale::c().toString(FLockMs / 1000.0)));
        }
        if (refusal)
            refused(doing, refusal->reason);
    }

    // The columns the copy writes, each of the type the schema gives it: a
    // table made otherwise (money of two decimals, a weight of six digits)
    // would change values without a word.
    void checkColumns(Edition edition)
    {
        const QString doing = QStringLiteral("Reading the tables' columns");
        QStringList faults;
        for (const SchemaTable& table : recordTables()) {
            const PgResult columns = run(
                QStringLiteral("SELECT a.attname, pg_catalog.format_type(a.atttypid, a.atttypmod) "
                               "FROM pg_catalog.pg_attribute a "
                               "WHERE a.attrelid = $1::regclass AND a.attnum > 0 AND NOT a.attisdropped"),
                doing, {quotedName(table.name(edition)).toUtf8()});
            QHash<QString, QString> types;
            for (int row = 0; row < PQntuples(columns.get()); ++row)
                types.insert(QString::fromUtf8(PQgetvalue(columns.get(), row, 0)),
                             QString::fromUtf8(PQgetvalue(columns.get(), row, 1)));
            for (const SchemaColumn& column : table.columns) {
                const QString name = QStringLiteral("%1.%2").arg(table.name(edition), column.name(edition));
                const auto type = types.constFind(column.name(edition));
                if (type == types.cend())
                    faults << QStringLiteral("%1 is missing").arg(name);
                else if (*type != serverTypeOf(column.kind))
                    faults << QStringLiteral("%1 is %2, not %3").arg(name, *type, serverTypeOf(column.kind));
            }
        }
        if (!faults.isEmpty()) {
            refused(doing,
                    QStringLiteral("the tables are not as the edition's schema file makes them: %1")
                        .arg(faults.join(QStringLiteral(", "))));
        }
    }

    void commit()
    {
        try {
            FSession.run("COMMIT", {}, Purpose::Read);
        } catch (const DatabaseError& error) {
            // The server may have stored the copy before the connection broke.
            if (!FSession.isOpen()) {
                throw CopyError(CopyFailure::MayBeStored,
                                QStringLiteral("The copy may or may not be stored, since %1; the tables show which")
                                    .arg(error.reason()));
            }
            refused(QStringLiteral("Committing the copy"), error.reason());
        }
    }

private:
    // A session that lost its connection has closed.
    [[noreturn]] void failed(const DatabaseError& error, const QString& doing) const
    {
        if (!FSession.isOpen()) {
            throw CopyError(CopyFailure::ServerUnreachable,
                            QStringLiteral("%1: %2; nothing was copied").arg(doing, error.reason()));
        }
        refused(doing, error.reason());
    }

    PostgresSession FSession;
    QString FShown;
    int FLockMs;
};

struct FileRow
{
    qint64 rowid = 0;
    QString key;
    std::vector<Parameter> values;
    QString refusal; // why the server's tables do not take the row; empty when they do
};

// Bytes as a terminal can show them: UTF-8 as its characters, any byte
// that is not part of a whole UTF-8 character as \xNN, so that a list of
// refused rows never sends a terminal raw bytes.
QString readable(const char* bytes, int size)
{
    QStringDecoder whole(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = whole(QByteArrayView(bytes, size));
    if (!whole.hasError())
        return text;
    text.clear();
    for (int at = 0; at < size;) {
        const auto lead = uchar(bytes[at]);
        const int length = lead < 0x80 ? 1
            : (lead >> 5) == 0x6       ? 2
            : (lead >> 4) == 0xe       ? 3
            : (lead >> 3) == 0x1e      ? 4
                                       : 0;
        if (length > 0 && at + length <= size) {
            QStringDecoder one(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString character = one(QByteArrayView(bytes + at, length));
            if (!one.hasError()) {
                text += character;
                at += length;
                continue;
            }
        }
        text += QStringLiteral("\\x%1").arg(QString::number(lead, 16).toUpper().rightJustified(2, u'0'));
        ++at;
    }
    return text;
}

QString columnText(sqlite3_stmt* row, int index)
{
    return readable(reinterpret_cast<const char*>(sqlite3_column_text(row, index)), sqlite3_column_bytes(row, index));
}

// A text column's value as the server's text holds it: every character of
// the file's, or why it cannot be.
QString toText(sqlite3_stmt* row, int index, Parameter& value)
{
    const QByteArray bytes(reinterpret_cast<const char*>(sqlite3_column_text(row, index)),
                           sqlite3_column_bytes(row, index));
    if (!QByteArrayView(bytes).isValidUtf8())
        return QStringLiteral("\"%1\" holds bytes that are not UTF-8 text")
            .arg(readable(bytes.constData(), int(bytes.size())));
    if (bytes.contains('\0'))
        return QStringLiteral("\"%1\" holds a NUL character, which the server's text cannot hold")
            .arg(QString::fromUtf8(bytes).replace(QChar(0), QStringLiteral("\\0")));
    value = bytes;
    return {};
}

// A double in the shortest text that reads back as the same double, so
// nothing is rounded on the way; money as a plain decimal, which the server
// would round past its last kept decimal.
QString toNumber(double number, const QString& text, Kind kind, Parameter& value)
{
    if (!std::isfinite(number))
        return QStringLiteral("%1 is not a finite number").arg(text);
    if (kind != Kind::Money) {
        value = shortestDouble(number);
        return {};
    }
    const QByteArray decimal = QByteArray::number(number, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = decimal.indexOf('.');
    if (point >= 0 && decimal.size() - point - 1 > kMoneyScale) {
        return QStringLiteral("%1 has more decimals than the server's money column keeps (%2), which would round it")
            .arg(QString::fromLatin1(decimal))
            .arg(kMoneyScale);
    }
    value = decimal;
    return {};
}

// yyyy-mm-dd and nothing else, as nearly every stored date is: taken
// without a pattern, which would cost more than the rest of the row.
bool isPlainDate(const unsigned char* text, int size)
{
    if (size != 10 || text[4] != '-' || text[7] != '-')
        return false;
    for (const int at : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[at] < '0' || text[at] > '9')
            return false;
    }
    return true;
}

// A date column keeps the day only: a time of day past midnight would be
// dropped.
QString toDate(const QString& text, bool isText, Parameter& value)
{
    const QRegularExpressionMatch date = storedDate(text);
    if (!isText || !date.hasMatch())
        return QStringLiteral("\"%1\" is not a date (yyyy-mm-dd)").arg(text);
    const QString time = date.captured(1);
    if (std::any_of(time.cbegin(), time.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; }))
        return QStringLiteral("\"%1\" holds a time of day, which the server's date column does not keep").arg(text);
    value = text.left(10).toUtf8();
    return {};
}

// The value as the server's column takes it without changing it, or why it
// cannot; the reason is empty when it can. Checked here, not left to the
// server, since the server takes some text that is no number or date ("NaN"
// as a weight, "20080302" as a date) and changes some values it takes. A
// NULL goes as NULL: the column decides.
QString toParameter(sqlite3_stmt* row, int index, Kind kind, Parameter& value)
{
    const int type = sqlite3_column_type(row, index);
    value.reset();
    if (type == SQLITE_NULL)
        return {};
    if (type == SQLITE_BLOB)
        return QStringLiteral("holds binary data");
    if (kind == Kind::Date) {
        const unsigned char* text = sqlite3_column_text(row, index);
        const int size = sqlite3_column_bytes(row, index);
        if (type == SQLITE_TEXT && isPlainDate(text, size)) {
            value = QByteArray(reinterpret_cast<const char*>(text), size);
            return {};
        }
        return toDate(columnText(row, index), type == SQLITE_TEXT, value);
    }
    if (type == SQLITE_FLOAT)
        return toNumber(sqlite3_column_double(row, index), columnText(row, index), kind, value);
    if (type == SQLITE_TEXT) {
        if (kind == Kind::Text)
            return toText(row, index, value);
        return QStringLiteral("text \"%1\" is not a number").arg(columnText(row, index));
    }
    value = QByteArray::number(sqlite3_column_int64(row, index));
    return {};
}

// The row's key columns, as a list of refused rows names it.
QString keyOf(const SchemaTable& table, Edition edition, sqlite3_stmt* select)
{
    QStringList keys;
    for (size_t i = 0; i < table.columns.size(); ++i) {
        if (table.columns[i].namesRow)
            keys << QStringLiteral("%1 %2").arg(table.columns[i].name(edition), columnText(select, int(i) + 1));
    }
    return keys.join(QStringLiteral(", "));
}

// The row's values as they are sent; its key only where it is named (a row
// refused, or `withKey`), since making it for each of a million rows costs
// more than the rest.
FileRow readRow(const SchemaTable& table, Edition edition, sqlite3_stmt* select, bool withKey)
{
    FileRow row;
    row.rowid = sqlite3_column_int64(select, 0);
    row.values.resize(table.columns.size());
    QStringList reasons;
    for (size_t i = 0; i < table.columns.size(); ++i) {
        const SchemaColumn& column = table.columns[i];
        const QString reason = toParameter(select, int(i) + 1, column.kind, row.values[i]);
        if (!reason.isEmpty())
            reasons << QStringLiteral("%1 %2").arg(column.name(edition), reason);
    }
    row.refusal = reasons.join(QStringLiteral("; "));
    if (withKey || !row.refusal.isEmpty())
        row.key = keyOf(table, edition, select);
    return row;
}

// A value as COPY's text form holds it: its own backslashes, tabs and line
// ends escaped, NULL as \N.
void appendCopyValue(QByteArray& data, const Parameter& value)
{
    if (!value) {
        data.append("\\N");
        return;
    }
    if (std::none_of(value->cbegin(), value->cend(),
                     [](char c) { return c == '\\' || c == '\t' || c == '\n' || c == '\r'; })) {
        data.append(*value);
        return;
    }
    for (const char c : *value) {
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

// Text as COPY's text form holds it, straight from the file's bytes.
void appendCopyText(QByteArray& data, const char* text, int size)
{
    appendCopyValue(data, QByteArray::fromRawData(text, size));
}

// One value of the row, checked as toParameter() checks it and appended to
// COPY's data; the reason it is refused otherwise. The values nearly every
// row holds (whole numbers, doubles, valid text, plain dates) are written
// straight from the file's own; the rest as toParameter() gives them.
QString appendCopyColumn(QByteArray& data, sqlite3_stmt* row, int index, Kind kind)
{
    const int type = sqlite3_column_type(row, index);
    char number[32];
    if (type == SQLITE_INTEGER && kind != Kind::Date) {
        const auto end = std::to_chars(number, number + sizeof number, sqlite3_column_int64(row, index)).ptr;
        data.append(number, end - number);
        return {};
    }
    if (type == SQLITE_FLOAT && kind == Kind::Real) {
        const double value = sqlite3_column_double(row, index);
        if (std::isfinite(value)) {
            const auto end = std::to_chars(number, number + sizeof number, value).ptr;
            data.append(number, end - number);
            return {};
        }
    }
    if (type == SQLITE_TEXT && (kind == Kind::Text || kind == Kind::Date)) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, index));
        const int size = sqlite3_column_bytes(row, index);
        const bool plain = kind == Kind::Date
            ? isPlainDate(reinterpret_cast<const unsigned char*>(text), size)
            : QByteArrayView(text, size).isValidUtf8() && std::memchr(text, '\0', std::size_t(size)) == nullptr;
        if (plain) {
            appendCopyText(data, text, size);
            return {};
        }
    }
    Parameter value;
    const QString reason = toParameter(row, index, kind, value);
    if (reason.isEmpty())
        appendCopyValue(data, value);
    return reason;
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
        for (const SchemaTable& table : recordTables())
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
    void lockEmptyTables()
    {
        QStringList names, holding;
        for (const SchemaTable& table : recordTables())
            names << quotedName(table.name(FEdition));
        FServer.lock(names);
        FServer.checkColumns(FEdition);
        for (const SchemaTable& table : recordTables()) {
            const PgResult any = FServer.run(
                QStringLiteral("SELECT EXISTS (SELECT FROM %1)").arg(quotedName(table.name(FEdition))),
                QStringLiteral("Locking the tables"));
            if (qstrcmp(PQgetvalue(any.get(), 0, 0), "t") == 0)
                holding << table.name(FEdition);
        }
        if (!holding.isEmpty()) {
            throw CopyError(CopyFailure::TablesHoldRows,
                            QStringLiteral("These tables already hold rows: %1; nothing was copied")
                                .arg(holding.join(QStringLiteral(", "))));
        }
    }

    // Every row the file holds, checked, in one COPY; rows found wrong here
    // are listed and not sent. When the server refuses one, the table is
    // copied again row batch by row batch (findRefused()), so that every
    // row it refuses is listed, as nothing is kept then anyway.
    qint64 copyTable(const SchemaTable& table)
    {
        const QString doing = QStringLiteral("Copying %1").arg(table.name(FEdition));
        const qsizetype refusedBefore = FRefused.size();
        FServer.run(QStringLiteral("SAVEPOINT copy_table"), doing);
        const std::unique_ptr<SqliteCursor> select = FFile.select(table);
        qint64 copied = 0;
        const auto next = [&](QByteArray& data) {
            data.clear();
            while (data.size() < kCopyPiece && FFile.next(*select, table)) {
                if (appendRow(data, table, select->handle()))
                    ++copied;
            }
            return !data.isEmpty();
        };
        const auto refusal = FServer.copyIn(QStringLiteral("COPY %1 (%2) FROM STDIN")
                                                .arg(quotedName(table.name(FEdition)), serverColumns(table, FEdition)),
                                            next, doing);
        if (!refusal) {
            FServer.run(QStringLiteral("RELEASE SAVEPOINT copy_table"), doing);
            return copied;
        }
        if (!isRowFault(refusal->state))
            FServer.refused(doing, refusal->reason);
        FServer.run(QStringLiteral("ROLLBACK TO SAVEPOINT copy_table"), doing);
        FRefused.resize(refusedBefore);
        return findRefused(table);
    }

    // The row as a line of COPY's data; false, with nothing appended and
    // the row listed as refused, when a value cannot go as it is.
    bool appendRow(QByteArray& data, const SchemaTable& table, sqlite3_stmt* select)
    {
        const qsizetype start = data.size();
        bool taken = true;
        for (size_t i = 0; i < table.columns.size(); ++i) {
            if (i > 0)
                data.append('\t');
            if (!appendCopyColumn(data, select, int(i) + 1, table.columns[i].kind).isEmpty())
                taken = false;
        }
        data.append('\n');
        if (taken)
            return true;
        data.truncate(start);
        const FileRow row = readRow(table, FEdition, select, true);
        FRefused.append({table.name(FEdition), row.rowid, row.key, row.refusal});
        return false;
    }

    qint64 findRefused(const SchemaTable& table)
    {
        const std::unique_ptr<SqliteCursor> select = FFile.select(table);
        const qsizetype refusedBefore = FRefused.size();
        std::vector<FileRow> batch;
        qint64 copied = 0;
        while (FFile.next(*select, table)) {
            FileRow row = readRow(table, FEdition, select->handle(), true);
            if (row.refusal.isEmpty())
                batch.push_back(std::move(row));
            else
                FRefused.append({table.name(FEdition), row.rowid, row.key, row.refusal});
            if (batch.size() == kBatchRows) {
                copied += insert(table, batch);
                batch.clear();
            }
        }
        copied += insert(table, batch);
        // Rows refused here and rows the server refused, in the file's order.
        std::stable_sort(FRefused.begin() + refusedBefore, FRefused.end(),
                         [](const RefusedRow& a, const RefusedRow& b) { return a.rowid < b.rowid; });
        return copied;
    }

    // The rows in one statement; when the server refuses one of them, each on
    // its own, so that every refused row is found. Gives the rows stored.
    qint64 insert(const SchemaTable& table, const std::vector<FileRow>& rows)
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
    bool tryInsert(const SchemaTable& table, std::vector<FileRow>::const_iterator first,
                   std::vector<FileRow>::const_iterator last)
    {
        const QString doing = QStringLiteral("Copying %1").arg(table.name(FEdition));
        FServer.run(QStringLiteral("SAVEPOINT copy_rows"), doing);
        const auto refusal = FServer.tryRun(insertStatement(table, int(last - first)), parametersOf(first, last),
                                            doing);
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

    QString insertStatement(const SchemaTable& table, int rows) const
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

    static PostgresSession::Values parametersOf(std::vector<FileRow>::const_iterator first,
                                                std::vector<FileRow>::const_iterator last)
    {
        PostgresSession::Values parameters;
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
// against what the file would send, money as exact decimals on both sides.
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
        // Doubles in their shortest exact text, whatever the server's own
        // setting; the session reads dates as ISO dates.
        FServer.run(QStringLiteral("SET LOCAL extra_float_digits = 1"), doing);
        FServer.checkColumns(FEdition);
        Comparison comparison{FEdition, {}};
        for (const SchemaTable& table : recordTables())
            comparison.tables.append(compareTable(table));
        return comparison;
    }

private:
    // Each row stands for a 64-bit hash of its values while the two sides
    // are counted, so that memory stays a few bytes a row however large the
    // tables are; the rows that differ are then read again, the file's and
    // the server's, to be listed with their values. (Two different rows
    // alike in 64 bits of hash would be counted as the same: about one
    // chance in 10^7 at a million rows.)
    TableDifference compareTable(const SchemaTable& table)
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
        forEachServerRow(table, [&](const std::vector<Parameter>& values) { onServer.push_back(hashOf(values)); });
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
            forEachServerRow(table, [&](const std::vector<Parameter>& values) {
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

    // Each row of the file's table with its values as they are compared,
    // and as a list shows it (its key only when `withKey`).
    template <class Take>
    void forEachFileRow(const SchemaTable& table, bool withKey, Take take)
    {
        const std::unique_ptr<SqliteCursor> select = FFile.select(table);
        while (FFile.next(*select, table)) {
            FileRow row = readRow(table, FEdition, select->handle(), withKey);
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

    // The server's rows through a cursor, a batch at a time, in the
    // transaction's one view of them.
    template <class Take>
    void forEachServerRow(const SchemaTable& table, Take take)
    {
        const QString doing = QStringLiteral("Reading %1").arg(table.name(FEdition));
        FServer.run(QStringLiteral("DECLARE server_rows NO SCROLL CURSOR FOR SELECT %1 FROM %2")
                        .arg(serverColumns(table, FEdition), quotedName(table.name(FEdition))),
                    doing);
        for (;;) {
            const PgResult rows = FServer.run(QStringLiteral("FETCH FORWARD %1 FROM server_rows").arg(kFetchRows),
                                              doing);
            const int count = PQntuples(rows.get());
            for (int row = 0; row < count; ++row)
                take(serverRow(table, rows, row));
            if (count < kFetchRows)
                break;
        }
        FServer.run(QStringLiteral("CLOSE server_rows"), doing);
    }

    static quint64 hashOf(const std::vector<Parameter>& values)
    {
        return quint64(qHash(QByteArrayView(keyOf(values)), size_t(0x5eed)));
    }

    // Each value in the server's own text (numeric to its last decimal),
    // made comparable as the file's are.
    static std::vector<Parameter> serverRow(const SchemaTable& table, const PgResult& rows, int row)
    {
        std::vector<Parameter> values(table.columns.size());
        for (int column = 0; column < int(values.size()); ++column) {
            if (!PQgetisnull(rows.get(), row, column))
                values[column] = comparable(
                    table.columns[column].kind,
                    QByteArray(PQgetvalue(rows.get(), row, column), PQgetlength(rows.get(), row, column)));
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

// The waits end at the setting's Answer Timeout, as the window's do.
WaitLimits limitsFor(const ServerAddress& server)
{
    WaitLimits limits;
    limits.answerMs = server.answerMs;
    return limits;
}

} // namespace

bool Comparison::equal() const
{
    return std::all_of(tables.begin(), tables.end(), [](const TableDifference& table) {
        return table.onlyInFile.isEmpty() && table.onlyOnServer.isEmpty();
    });
}

Comparison RecordsCopy::compare(const QString& file, const ServerAddress& server)
{
    const WaitLimits limits = limitsFor(server);
    RecordsFile records(file, limits);
    Server connection(server, limits);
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
    const WaitLimits limits = limitsFor(server);
    RecordsFile records(file, limits);
    Server connection(server, limits);
    return Copier(records, connection).run();
}

} // namespace natal
