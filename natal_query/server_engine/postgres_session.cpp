// SPDX-License-Identifier: GPL-3.0-or-later
#include "server_engine/postgres_session.h"

#include "dialect/sql_dialect_adapter.h"
#include "records/database_error.h"
#include "records/decimal.h"
#include "server_engine/libpq_on_demand.h"

#include "platform/wait/wait.h"

#include <QDate>
#include <QLocale>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <system_error>
#include <thread>

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace natal {

namespace {
// How often the window is served while the server is awaited.
constexpr std::chrono::milliseconds kSlice{10};

// Client side of the session's set-up, sent with the connection itself so
// that no statement runs before it: text is UTF-8, dates come as the file
// holds them (yyyy-mm-dd), and the server gives up waiting for a lock after
// one round of the wait.
QByteArray optionsFor(int lockRoundMs)
{
    return QByteArrayLiteral("-c DateStyle=ISO -c lock_timeout=") + QByteArray::number(lockRoundMs);
}

// A round of the lock's wait ends, and the server says so, well within the
// answer timeout, however slow the path; the rounds together make the wait.
int lockRoundsFor(const WaitLimits& limits)
{
    const int longestRoundMs = std::max(1, limits.answerMs * 3 / 4);
    return std::max(1, (limits.lockMs + longestRoundMs - 1) / longestRoundMs);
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

QString secondsOf(std::chrono::milliseconds limit)
{
    return QLocale::c().toString(double(limit.count()) / 1000.0);
}

// Bytes the system still holds to send on the socket; 0 when it cannot say.
int unsentBytes(int socket)
{
    int bytes = 0;
    return ::ioctl(socket, TIOCOUTQ, &bytes) == 0 ? bytes : 0;
}

// libpq's own words for a connection that ended under it.
bool saysReset(const QByteArray& message)
{
    return message.contains("Connection reset by peer") || message.contains("Broken pipe");
}

bool saysClosed(const QByteArray& message)
{
    return message.contains("server closed the connection unexpectedly");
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

// The event loop's view of a connection begun without waiting: the socket
// libpq waits on, in the direction it waits, and the limit.
struct PostgresSession::Watch
{
    QSocketNotifier readable{QSocketNotifier::Read};
    QSocketNotifier writable{QSocketNotifier::Write};
    QTimer limit;
};

PostgresSession::PostgresSession(const WaitLimits& limits)
    : FLimits(limits)
{
}

PostgresSession::~PostgresSession()
{
    close();
}

std::unique_ptr<platform::Wait> PostgresSession::newWait() const
{
    return std::make_unique<platform::Wait>(std::chrono::milliseconds(FLimits.answerMs),
                                            platform::Wait::Close::EndsWait);
}

void PostgresSession::open(const ServerAddress& address)
{
    if (isOpen())
        return;
    if (!FConnecting)
        begin(address);
    finishConnecting();
}

void PostgresSession::openInBackground(const ServerAddress& address)
{
    if (FConnection)
        return;
    begin(address);
    watchInBackground();
}

void PostgresSession::begin(const ServerAddress& address)
{
    FAddress = address;
    FHostFailures.clear();
    beginHost(0);
}

// One host of the list at a time, each under a limit of its own: libpq's
// own walk through a list gives each host connect_timeout, which a
// connection made without blocking never has.
void PostgresSession::beginHost(int index)
{
    if (FConnection) {
        PQfinish(FConnection);
        FConnection = nullptr;
    }
    FHost = index;
    FLoginAnswered = false;
    if (const QString missing = libpqMissing(); !missing.isEmpty())
        failConnecting(missing);
    auto keywords = FAddress.keywords;
    if (index < FAddress.hosts.size()) {
        keywords.removeIf([](const auto& keyword) { return keyword.first == "host" || keyword.first == "port"; });
        keywords.append(FAddress.hosts[index]);
    }
    keywords.append(std::pair(QByteArrayLiteral("client_encoding"), QByteArrayLiteral("UTF8")));
    FLockLimitMs = FLimits.lockMs;
    FLockRounds = lockRoundsFor(FLimits);
    keywords.append(std::pair(QByteArrayLiteral("options"), optionsFor(std::max(1, FLockLimitMs / FLockRounds))));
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
    PQsetNoticeReceiver(FConnection, &PostgresSession::noticed, this);
    FEndedByServer = false;
    FReset = false;
    FConnecting = newWait();
    FConnectState = PQstatus(FConnection) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
}

void PostgresSession::finishConnecting()
{
    stopWatching();
    while (FConnectState != PGRES_POLLING_OK) {
        if (FConnectState == PGRES_POLLING_FAILED) {
            if (nextHost(connectionText()))
                continue;
            failConnecting(connectionText());
        }
        switch (waitFor(FConnectState == PGRES_POLLING_READING ? POLLIN : POLLOUT, *FConnecting)) {
        case WaitEnd::Ready:
            break;
        case WaitEnd::Silent: {
            const QString silent = QStringLiteral("no answer within %1 seconds").arg(secondsOf(FConnecting->limit()));
            if (nextHost(silent))
                continue;
            failConnecting(silent);
        }
        case WaitEnd::Closed:
            lose();
            throw platform::ClosedDuringWait();
        }
        FLoginAnswered = isLoginAnswer(PQstatus(FConnection));
        FConnectState = PQconnectPoll(FConnection);
    }
    connected();
}

// From here on nothing that libpq sends or reads blocks the thread.
void PostgresSession::connected()
{
    stopWatching();
    FConnecting.reset();
    PQsetnonblocking(FConnection, 1);
    if (FListener)
        FListener(true);
}

void PostgresSession::watchInBackground()
{
    if (!FWatch) {
        FWatch = std::make_unique<Watch>();
        FWatch->limit.setSingleShot(true);
        // A coarse timer may fire a twentieth of the limit late.
        FWatch->limit.setTimerType(Qt::PreciseTimer);
        QObject::connect(&FWatch->readable, &QSocketNotifier::activated, &FWatch->readable,
                         [this] { advanceInBackground(true); });
        QObject::connect(&FWatch->writable, &QSocketNotifier::activated, &FWatch->writable,
                         [this] { advanceInBackground(false); });
        QObject::connect(&FWatch->limit, &QTimer::timeout, &FWatch->limit, [this] { checkLimitInBackground(); });
    }
    stopWatching();
    if (FConnectState == PGRES_POLLING_FAILED) {
        if (nextHost(connectionText()))
            watchInBackground();
        else
            lose();
        return;
    }
    QSocketNotifier& notifier = FConnectState == PGRES_POLLING_READING ? FWatch->readable : FWatch->writable;
    notifier.setSocket(PQsocket(FConnection));
    notifier.setEnabled(true);
    FWatch->limit.start(std::max(FConnecting->remaining(), std::chrono::milliseconds(0)));
}

void PostgresSession::advanceInBackground(bool bytesCame)
{
    if (bytesCame)
        FConnecting->restart();
    FConnectState = PQconnectPoll(FConnection);
    if (FConnectState == PGRES_POLLING_OK)
        connected();
    else
        watchInBackground();
}

void PostgresSession::checkLimitInBackground()
{
    if (!FConnecting->expired())
        FWatch->limit.start(FConnecting->remaining());
    else if (nextHost(QStringLiteral("no answer within %1 seconds").arg(secondsOf(FConnecting->limit()))))
        watchInBackground();
    else
        lose();
}

void PostgresSession::stopWatching()
{
    if (!FWatch)
        return;
    FWatch->readable.setEnabled(false);
    FWatch->writable.setEnabled(false);
    FWatch->limit.stop();
}

void PostgresSession::ready()
{
    if (isOpen() && closedWhileIdle())
        close(); // quietly: it is connected again at once, or says why not
    open();
    FSentAlone = PQtransactionStatus(FConnection) == PQTRANS_IDLE;
}

// What a closed connection leaves on its socket (the server's last word,
// the end of the stream, a reset) is there to be read while nothing was
// asked. Inside a transaction a connection is never made again unseen: the
// transaction went with it.
bool PostgresSession::closedWhileIdle()
{
    if (PQtransactionStatus(FConnection) != PQTRANS_IDLE)
        return false;
    // The server's last word and the end of the stream may come apart.
    for (int look = 0; look < 3 && !FEndedByServer; ++look) {
        pollfd socket{PQsocket(FConnection), POLLIN, 0};
        if (::poll(&socket, 1, 0) <= 0)
            break;
        if (socket.revents & (POLLERR | POLLHUP))
            noteReset();
        if (!PQconsumeInput(FConnection) || PQstatus(FConnection) == CONNECTION_BAD)
            return true;
    }
    return FEndedByServer;
}

// libpq reads a reset as the end of the stream and says the same of both;
// the socket tells them apart before libpq reads it.
void PostgresSession::noteReset()
{
    char byte = 0;
    if (::recv(PQsocket(FConnection), &byte, 1, MSG_PEEK | MSG_DONTWAIT) < 0 && errno == ECONNRESET)
        FReset = true;
}

// The server's notices are not for the desk, nor for a log; but one that
// ends the session (the server's FATAL while nothing was asked: a restart,
// the administrator) says that the connection is as good as closed.
void PostgresSession::noticed(void* session, const PGresult* notice)
{
    const char* severity = PQresultErrorField(notice, PG_DIAG_SEVERITY_NONLOCALIZED);
    if (severity && (qstrcmp(severity, "FATAL") == 0 || qstrcmp(severity, "PANIC") == 0))
        static_cast<PostgresSession*>(session)->FEndedByServer = true;
}

bool PostgresSession::mayRunAgain(Purpose purpose, bool retriedLost, int lockRound) const
{
    if (!FSentAlone)
        return false;
    if (FFoundClosed)
        return purpose == Purpose::Read && !retriedLost;
    return FLockTimedOut && lockRound < FLockRounds;
}

void PostgresSession::close()
{
    stopWatching();
    FConnecting.reset();
    if (!FConnection)
        return;
    PQfinish(FConnection);
    FConnection = nullptr;
    FTables.clear();
}

// Closed as lost, not on purpose: the window shows it.
void PostgresSession::lose()
{
    close();
    if (FListener)
        FListener(false);
}

QString PostgresSession::connectionText() const
{
    return FConnection ? connectionFailure(PQerrorMessage(FConnection)) : QString();
}

// libpq tells a connection that ended under it in several lines, once for
// each time it met the end, and guesses that the server failed; the path
// between the desk and the server (a firewall, a switch) ends connections
// as often. One sentence says what is known.
QString PostgresSession::lostReason() const
{
    const QByteArray message = FConnection ? QByteArray(PQerrorMessage(FConnection)) : QByteArray();
    if (FReset || saysReset(message))
        return QStringLiteral("the connection was reset on the network path to the server");
    if (saysClosed(message))
        return QStringLiteral("the connection was closed without a word from the server");
    return connectionFailure(message.constData());
}

// The host just tried could not be used (not there, silent, refusing, or
// not the server that takes changes when that is asked): the next of the
// list is begun. False after the last; each host's reason is kept for the
// message.
bool PostgresSession::nextHost(const QString& reason)
{
    if (FAddress.hosts.size() > 1) {
        const auto& host = FAddress.hosts[FHost];
        QString name = QString::fromUtf8(host.first().second);
        if (host.size() > 1)
            name += u':' + QString::fromUtf8(host[1].second);
        FHostFailures << QStringLiteral("%1: %2").arg(name, reason);
    }
    if (FHost + 1 >= FAddress.hosts.size())
        return false;
    beginHost(FHost + 1);
    return true;
}

void PostgresSession::failConnecting(const QString& reason)
{
    lose();
    const QString told = FHostFailures.isEmpty() ? reason : FHostFailures.join(QStringLiteral("; "));
    throw DatabaseError(QStringLiteral("Cannot connect to the database server %1: %2").arg(FAddress.named, told));
}

// Ready once the socket is ready for `events` (or failed, which libpq then
// finds). Whatever the server sends counts the limit again: only its
// silence ends the wait.
PostgresSession::WaitEnd PostgresSession::waitFor(short events, platform::Wait& wait)
{
    const int socket = PQsocket(FConnection);
    int unsent = unsentBytes(socket);
    for (;;) {
        if (wait.closeAsked())
            return WaitEnd::Closed;
        const int ready = wait.poll(socket, events, kSlice);
        if (ready > 0 && (ready & (POLLERR | POLLHUP)))
            noteReset();
        if (ready != 0) {
            // Bytes came, or the socket took the last ones sent and has room
            // for more: the path is alive either way.
            if (ready > 0 && (ready & (POLLIN | POLLOUT)))
                wait.restart();
            return WaitEnd::Ready;
        }
        // What libpq has handed the system is still on its way over a slow
        // link: while it leaves, the path is alive.
        const int left = unsentBytes(socket);
        if (left < unsent)
            wait.restart();
        unsent = left;
        if (wait.expired())
            return WaitEnd::Silent;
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

// What libpq holds is sent as the socket takes it; the server's answers
// meanwhile are read, so that a server that answers as it reads never
// waits for us while we wait for it.
void PostgresSession::checkSent(bool queued, Purpose purpose)
{
    if (!queued)
        fail(purpose, false, nullptr);
    std::unique_ptr<platform::Wait> wait;
    for (;;) {
        const int pending = PQflush(FConnection);
        if (pending < 0)
            fail(purpose, false, nullptr);
        if (pending == 0)
            return;
        if (!wait)
            wait = newWait();
        const WaitEnd end = waitFor(POLLIN | POLLOUT, *wait);
        if (end != WaitEnd::Ready)
            giveUp(purpose, false, end, *wait);
        if (!PQconsumeInput(FConnection))
            fail(purpose, false, nullptr);
    }
}

// False when the connection failed first.
bool PostgresSession::awaitResult(Purpose purpose)
{
    if (!PQisBusy(FConnection))
        return true;
    const std::unique_ptr<platform::Wait> wait = newWait();
    while (PQisBusy(FConnection)) {
        const WaitEnd end = waitFor(POLLIN, *wait);
        if (end != WaitEnd::Ready)
            giveUp(purpose, true, end, *wait);
        if (!PQconsumeInput(FConnection))
            return false;
    }
    return true;
}

PgResult PostgresSession::nextResult(Purpose purpose)
{
    if (!awaitResult(purpose))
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

// The next statement must not meet this one's cancel, so the cancel is
// waited for (as the server is) before the rest is read; a cancel the
// server does not take in time, or a close box pressed meanwhile, closes
// the connection instead.
void PostgresSession::abandon()
{
    if (!isOpen() || PQtransactionStatus(FConnection) != PQTRANS_ACTIVE)
        return;
    const CancelState cancel = sendCancel();
    if (cancel) {
        const std::unique_ptr<platform::Wait> wait = newWait();
        while (*cancel == Cancel::Sending && wait->pause(kSlice)) {}
    }
    if (!cancel || *cancel != Cancel::Taken) {
        lose();
        return;
    }
    try {
        drain();
    } catch (const platform::AppError&) {
        // The statement stopped as asked, or the connection went with it;
        // nothing of it is wanted any more. A close box pressed meanwhile
        // is still asked, and closes the window once the handler ends.
    }
}

// Asks the server to stop the statement the connection runs. libpq's cancel
// connects, sends and then waits for the server to close, with no limit of
// its own, which on a dead path is for ever: it runs on a thread of its own,
// one at a time, and the state tells whether the server has taken it. Null
// when none could be sent (another still on its way, no thread to send it
// from): the caller closes the connection, which ends the statement too.
PostgresSession::CancelState PostgresSession::sendCancel()
{
    if (FCancel && *FCancel == Cancel::Sending)
        return nullptr;
    PGcancel* cancel = PQgetCancel(FConnection);
    if (!cancel)
        return nullptr;
    auto state = std::make_shared<std::atomic<Cancel>>(Cancel::Sending);
    try {
        std::thread([cancel, state] {
            char error[256];
            const bool taken = PQcancel(cancel, error, int(sizeof error)) == 1;
            PQfreeCancel(cancel);
            *state = taken ? Cancel::Taken : Cancel::Failed;
        }).detach();
    } catch (const std::system_error&) {
        PQfreeCancel(cancel);
        return nullptr;
    }
    FCancel = state;
    return state;
}

// Connects first when closed; the statement is on its way when this returns.
void PostgresSession::send(const QByteArray& sql, const Values& values, Purpose purpose)
{
    ready();
    std::vector<const char*> texts;
    for (const auto& value : values)
        texts.push_back(value ? value->constData() : nullptr);
    checkSent(
        PQsendQueryParams(FConnection, sql.constData(), int(texts.size()), nullptr, texts.data(), nullptr, nullptr, 0),
        purpose);
}

PgResult PostgresSession::run(const QByteArray& sql, const Values& values, Purpose purpose)
{
    return retried(purpose, [&] {
        send(sql, values, purpose);
        PgResult last;
        while (PgResult result = nextResult(purpose))
            last = std::move(result);
        return last;
    });
}

std::optional<PostgresSession::Refusal> PostgresSession::tryRun(const QByteArray& sql, const Values& values,
                                                                Purpose purpose)
{
    return retried(purpose, [&] { return tryRunOnce(sql, values, purpose); });
}

std::optional<PostgresSession::Refusal> PostgresSession::tryRunOnce(const QByteArray& sql, const Values& values,
                                                                    Purpose purpose)
{
    send(sql, values, purpose);
    return refusalOfRest(purpose, nullptr);
}

// Reads the statement's results to their end (`first` already read): the
// first error among them.
std::optional<PostgresSession::Refusal> PostgresSession::refusalOfRest(Purpose purpose, PgResult first)
{
    std::optional<Refusal> refusal;
    PgResult result = std::move(first);
    for (;;) {
        if (!result) {
            if (!awaitResult(purpose))
                fail(purpose, true, nullptr);
            result.reset(PQgetResult(FConnection));
            if (!result)
                break;
        }
        if (isError(result.get()) && !refusal) {
            const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
            refusal = Refusal{QByteArray(state ? state : ""), reasonOf(result.get(), purpose)};
        }
        result.reset();
    }
    // A server that refuses as it shuts down closes the connection after.
    if (PQstatus(FConnection) == CONNECTION_BAD)
        fail(purpose, true, nullptr);
    return refusal;
}

// False once the server has ended the COPY (it refused a row): what it
// said is read as the statement's answer.
bool PostgresSession::putCopy(const std::function<int()>& put, Purpose purpose)
{
    for (;;) {
        const int queued = put();
        if (queued < 0) {
            if (PQstatus(FConnection) == CONNECTION_BAD)
                fail(purpose, true, nullptr);
            return false;
        }
        checkSent(true, purpose);
        if (queued == 1)
            return true;
    }
}

std::optional<PostgresSession::Refusal> PostgresSession::copyIn(const QByteArray& sql, const CopyData& next,
                                                                Purpose purpose)
{
    ready();
    checkSent(PQsendQuery(FConnection, sql.constData()), purpose);
    if (!awaitResult(purpose))
        fail(purpose, true, nullptr);
    PgResult started(PQgetResult(FConnection));
    if (!started || PQresultStatus(started.get()) != PGRES_COPY_IN)
        return refusalOfRest(purpose, std::move(started));
    started.reset();
    QByteArray data;
    bool going = true;
    while (going && next(data)) {
        going = putCopy([&] { return PQputCopyData(FConnection, data.constData(), int(data.size())); }, purpose);
    }
    if (going)
        putCopy([this] { return PQputCopyEnd(FConnection, nullptr); }, purpose);
    return refusalOfRest(purpose, nullptr);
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
// words, as the file's does; the server's text names no row or desk. A read
// waits for a lock on a whole table, a change mostly for one on its row.
QString PostgresSession::reasonOf(const PGresult* result, Purpose purpose) const
{
    if (!isLockTimeout(result))
        return errorText(result);
    return QStringLiteral("the %1 is locked by another session, whose change has not ended within %2 seconds")
        .arg(purpose == Purpose::Read ? QStringLiteral("table") : QStringLiteral("row"),
             QLocale::c().toString(FLockLimitMs / 1000.0));
}

// A connection lost closes the session, so that the next statement
// connects again.
void PostgresSession::fail(Purpose purpose, bool sent, const PGresult* result)
{
    const QString reason = result ? reasonOf(result, purpose) : lostReason();
    const bool lockTimedOut = result && isLockTimeout(result);
    // What the server still sends of a failed statement is read, so that the
    // connection is free for the next, or found closed (a server shutting
    // down answers with its reason and then closes). A server that refused
    // and then falls silent has still refused: nothing was stored.
    if (result) {
        try {
            while (awaitResult(purpose) && PgResult(PQgetResult(FConnection))) {}
        } catch (const DatabaseError&) {
            throw DatabaseError(reason);
        }
    }
    if (PQstatus(FConnection) != CONNECTION_BAD) {
        FLockTimedOut = lockTimedOut;
        if (lockTimedOut)
            throw DatabaseError(notDoneText(purpose), DatabaseError(reason));
        throw DatabaseError(reason);
    }
    lose();
    FFoundClosed = true;
    throwLost(purpose, sent, reason);
}

// The server sent nothing within the limit, or the close box ended the
// wait: the statement is cancelled and the connection closed, whatever the
// path does with either.
void PostgresSession::giveUp(Purpose purpose, bool sent, WaitEnd end, const platform::Wait& wait)
{
    sendCancel();
    lose();
    const QString seconds = secondsOf(wait.limit());
    if (purpose == Purpose::Change && sent)
        throwLost(purpose, sent,
                  end == WaitEnd::Closed ? QStringLiteral("the window was closed before the server answered")
                                         : QStringLiteral("it did not answer within %1 seconds").arg(seconds));
    if (end == WaitEnd::Closed)
        throw platform::ClosedDuringWait();
    throw DatabaseError(
        notDoneText(purpose),
        DatabaseError(
            QStringLiteral("the database server %1 did not answer within %2 seconds").arg(FAddress.named, seconds)));
}

// A change sent and then lost may have been stored or not: only reading
// again tells.
void PostgresSession::throwLost(Purpose purpose, bool sent, const QString& reason)
{
    const QString lost =
        QStringLiteral("the connection to the database server %1 was lost: %2").arg(FAddress.named, reason);
    if (purpose == Purpose::Change && sent)
        throw DatabaseError(QStringLiteral("The change may or may not have been stored, since %1.\n"
                                           "The next command shows what is stored.")
                                .arg(lost));
    throw DatabaseError(notDoneText(purpose), DatabaseError(lost));
}

} // namespace natal
