// SPDX-License-Identifier: GPL-3.0-or-later
#include "server_engine/postgres_session.h"

#include "dialect/sql_dialect_adapter.h"
#include "records/database_error.h"
#include "records/decimal.h"

#include "platform/wait.h"

#include <QDate>
#include <QLocale>
#include <algorithm>
#include <cerrno>

#include <poll.h>

namespace natal {

namespace {
// How often the window is served while the server is awaited.
constexpr std::chrono::milliseconds kSlice{10};

// Client side of the session's set-up, sent with the connection itself so
// that no statement runs before it: text is UTF-8, dates come as the file
// holds them (yyyy-mm-dd), and a row lock is waited for as long as the
// file's lock is.
QByteArray optionsFor(int lockLimitMs)
{
    return QByteArrayLiteral("-c DateStyle=ISO -c lock_timeout=") + QByteArray::number(lockLimitMs);
}

// The server gave up waiting for another session's lock (lock_timeout).
bool isLockTimeout(const PGresult* result)
{
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    return state && qstrcmp(state, "55P03") == 0;
}

QString trimmed(const char* text)
{
    return QString::fromUtf8(text).trimmed();
}

// The server's message, and its detail (which key a duplicate is) beneath it.
QString errorText(const PGresult* result)
{
    const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    if (!primary)
        return trimmed(PQresultErrorMessage(result));
    const char* detail = PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL);
    return detail ? QStringLiteral("%1\n%2").arg(trimmed(primary), trimmed(detail)) : trimmed(primary);
}

// Bytes that come in these states are the server's answer to the login
// (asking for a password, refusing a role or database, or accepting it).
bool isLoginAnswer(ConnStatusType status)
{
    return status == CONNECTION_AWAITING_RESPONSE || status == CONNECTION_AUTH_OK;
}

bool isError(const PGresult* result)
{
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_BAD_RESPONSE || status == PGRES_NONFATAL_ERROR || status == PGRES_FATAL_ERROR;
}

std::optional<QByteArray> textOf(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case QMetaType::Double:
        return QByteArray::number(value.toDouble(), 'g', 17);
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate).toUtf8();
    default:
        if (value.typeId() == qMetaTypeId<Decimal>())
            return value.value<Decimal>().text.toUtf8();
        return value.toString().toUtf8();
    }
}
} // namespace

PostgresSession::PostgresSession(const WaitLimits& limits)
    : FLimits(limits)
{
}

PostgresSession::~PostgresSession()
{
    close();
}

void PostgresSession::open(const ServerAddress& address)
{
    if (isOpen())
        return;
    FAddress = address;
    FLoginAnswered = false;
    auto keywords = FAddress.keywords;
    keywords.append(std::pair(QByteArrayLiteral("client_encoding"), QByteArrayLiteral("UTF8")));
    FLockLimitMs = FLimits.lockMs;
    keywords.append(std::pair(QByteArrayLiteral("options"), optionsFor(FLockLimitMs)));
    std::vector<const char*> keys;
    std::vector<const char*> values;
    for (const auto& [key, value] : std::as_const(keywords)) {
        keys.push_back(key.constData());
        values.push_back(value.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    FConnection = PQconnectStartParams(keys.data(), values.data(), 0);
    if (!FConnection)
        failConnecting(QStringLiteral("out of memory"));
    platform::Wait wait{std::chrono::milliseconds(kConnectMs)};
    PostgresPollingStatusType state = PQstatus(FConnection) == CONNECTION_BAD ? PGRES_POLLING_FAILED
                                                                              : PGRES_POLLING_WRITING;
    while (state != PGRES_POLLING_OK) {
        if (state == PGRES_POLLING_FAILED)
            failConnecting(connectionText());
        if (!waitFor(state == PGRES_POLLING_READING ? POLLIN : POLLOUT, wait))
            failConnecting(QStringLiteral("no answer within %1 seconds").arg(kConnectMs / 1000));
        FLoginAnswered = isLoginAnswer(PQstatus(FConnection));
        state = PQconnectPoll(FConnection);
    }
}

void PostgresSession::close()
{
    if (!FConnection)
        return;
    PQfinish(FConnection);
    FConnection = nullptr;
    FTables.clear();
}

QString PostgresSession::connectionText() const
{
    return FConnection ? connectionFailure(PQerrorMessage(FConnection)) : QString();
}

void PostgresSession::failConnecting(const QString& reason)
{
    close();
    throw DatabaseError(QStringLiteral("Cannot connect to the database server %1: %2").arg(FAddress.shown, reason));
}

// True once the socket is ready for `events` (or failed, which libpq then
// finds); false when the wait's limit has passed first.
bool PostgresSession::waitFor(short events, platform::Wait& wait)
{
    for (;;) {
        if (wait.poll(PQsocket(FConnection), events, kSlice) != 0)
            return true;
        if (wait.expired())
            return false;
    }
}

PostgresSession::Values PostgresSession::valuesFor(const PostgresStatement& statement, const QVariantMap& parameters)
{
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        if (!statement.parameters.contains(it.key()))
            throw DatabaseError(QStringLiteral("The statement has no parameter %1").arg(it.key()));
    }
    Values values;
    for (const QString& name : statement.parameters)
        values.push_back(textOf(parameters.value(name)));
    return values;
}

void PostgresSession::checkSent(bool sent, Purpose purpose)
{
    if (!sent)
        fail(purpose, false, nullptr);
}

// False when the connection failed first.
bool PostgresSession::awaitResult()
{
    platform::Wait wait{std::chrono::milliseconds::max()};
    while (PQisBusy(FConnection)) {
        waitFor(POLLIN, wait);
        if (!PQconsumeInput(FConnection))
            return false;
    }
    return true;
}

PgResult PostgresSession::nextResult(Purpose purpose)
{
    if (!awaitResult())
        fail(purpose, true, nullptr);
    PgResult result(PQgetResult(FConnection));
    if (result && isError(result.get()))
        fail(purpose, true, result.get());
    if (!result && PQstatus(FConnection) == CONNECTION_BAD)
        fail(purpose, true, nullptr);
    return result;
}

void PostgresSession::drain()
{
    while (isOpen() && nextResult(Purpose::Read)) {}
}

void PostgresSession::abandon()
{
    if (!isOpen() || PQtransactionStatus(FConnection) != PQTRANS_ACTIVE)
        return;
    if (PGcancel* cancel = PQgetCancel(FConnection)) {
        char error[256];
        PQcancel(cancel, error, int(sizeof error));
        PQfreeCancel(cancel);
    }
    try {
        drain();
    } catch (const DatabaseError&) {
        // The statement stopped as asked; nothing of it is wanted any more.
    }
}

PgResult PostgresSession::run(const QByteArray& sql, const Values& values, Purpose purpose)
{
    open();
    std::vector<const char*> texts;
    for (const auto& value : values)
        texts.push_back(value ? value->constData() : nullptr);
    checkSent(
        PQsendQueryParams(FConnection, sql.constData(), int(texts.size()), nullptr, texts.data(), nullptr, nullptr, 0),
        purpose);
    PgResult last;
    while (PgResult result = nextResult(purpose))
        last = std::move(result);
    return last;
}

std::optional<PostgresSession::Refusal> PostgresSession::tryRun(const QByteArray& sql, const Values& values,
                                                                Purpose purpose)
{
    open();
    std::vector<const char*> texts;
    for (const auto& value : values)
        texts.push_back(value ? value->constData() : nullptr);
    checkSent(
        PQsendQueryParams(FConnection, sql.constData(), int(texts.size()), nullptr, texts.data(), nullptr, nullptr, 0),
        purpose);
    std::optional<Refusal> refusal;
    for (;;) {
        if (!awaitResult())
            fail(purpose, true, nullptr);
        const PgResult result(PQgetResult(FConnection));
        if (!result)
            break;
        if (isError(result.get()) && !refusal) {
            const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
            refusal = Refusal{QByteArray(state ? state : ""), reasonOf(result.get())};
        }
    }
    // A server that refuses as it shuts down closes the connection after.
    if (PQstatus(FConnection) == CONNECTION_BAD)
        fail(purpose, true, nullptr);
    return refusal;
}

const ServerTable& PostgresSession::table(Oid oid)
{
    const auto known = FTables.constFind(oid);
    if (known != FTables.cend())
        return *known;
    const PgResult names = run("SELECT c.relname, a.attnum, a.attname FROM pg_catalog.pg_class c "
                               "JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid "
                               "WHERE c.oid = $1 AND a.attnum > 0 AND NOT a.attisdropped",
                               {QByteArray::number(oid)}, Purpose::Read);
    ServerTable table;
    for (int row = 0; row < PQntuples(names.get()); ++row) {
        table.name = QString::fromUtf8(PQgetvalue(names.get(), row, 0));
        table.columns.insert(QByteArray(PQgetvalue(names.get(), row, 1)).toInt(),
                             QString::fromUtf8(PQgetvalue(names.get(), row, 2)));
    }
    return *FTables.insert(oid, table);
}

// A wait for another session's lock that ran out says so in the user's
// words, as the file's does; the server's text names no row or desk.
QString PostgresSession::reasonOf(const PGresult* result) const
{
    if (!isLockTimeout(result))
        return errorText(result);
    return QStringLiteral("the row is locked by another session, whose change has not ended within %1 seconds")
        .arg(QLocale::c().toString(FLockLimitMs / 1000.0));
}

// A connection lost closes the session, so that the next statement
// connects again. A change sent and then lost may have been stored or not:
// only reading again tells.
void PostgresSession::fail(Purpose purpose, bool sent, const PGresult* result)
{
    const QString reason = result ? reasonOf(result) : connectionText();
    // What the server still sends of a failed statement is read, so that the
    // connection is free for the next, or found closed (a server shutting
    // down answers with its reason and then closes).
    if (result)
        while (awaitResult() && PgResult(PQgetResult(FConnection))) {}
    if (PQstatus(FConnection) != CONNECTION_BAD)
        throw DatabaseError(reason);
    close();
    const QString lost =
        QStringLiteral("the connection to the database server %1 was lost: %2").arg(FAddress.shown, reason);
    if (purpose == Purpose::Change && sent)
        throw DatabaseError(QStringLiteral("The change may or may not have been stored, since %1.\n"
                                           "The next command shows what is stored.")
                                .arg(lost));
    const QString doing = purpose == Purpose::Change ? changeNotSavedText()
                                                     : QStringLiteral("The result could not be read");
    throw DatabaseError(doing, DatabaseError(lost));
}

} // namespace natal
