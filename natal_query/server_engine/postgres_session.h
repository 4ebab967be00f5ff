// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/purpose.h"
#include "records/wait_limits.h"
#include "settings/server_address.h"

#include <QHash>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <libpq-fe.h>

namespace platform {
class Wait;
}

namespace natal {

struct PostgresStatement;

struct PgResultFree
{
    void operator()(PGresult* result) const { PQclear(result); }
};
using PgResult = std::unique_ptr<PGresult, PgResultFree>;

// A table of the server as a result's columns name it: by its number and
// its columns' numbers.
struct ServerTable
{
    QString name;
    QHash<int, QString> columns; // by column number
};

// The window's one connection to a database server, through libpq. Every
// wait for the server (connecting, sending, a statement, the next rows)
// serves the window as a wait for the file's lock does: it repaints and
// shows a busy cursor, and input is dropped; but the close box ends it. A
// wait ends once the server has sent nothing for the limits' answerMs (the
// statement is then cancelled and the connection closed), so that a path
// that stops passing bytes while the connection stays open never keeps the
// window. The connection never blocks: what libpq cannot send at once is
// waited for in the same way.
//
// The session is set up so that what it reads looks as the file's values
// do (UTF-8 text, ISO dates) and so that a statement waits for another
// session's row lock no longer than the file's lock is waited for (the
// wait's limit as the session connects).
//
// Failures raise DatabaseError with the server's own text and, where the
// connection itself failed, the server's address; a wait the close box
// ended raises platform::ClosedDuringWait unless a change was in flight. A
// connection that is lost closes the session, so that the next statement
// connects again.
class PostgresSession
{
public:
    // Parameter values as text, $1 first; no value is SQL's NULL.
    using Values = std::vector<std::optional<QByteArray>>;
    // Told true as the session connects, false as connecting fails or the
    // connection is lost (never as the session is closed on purpose).
    using StateListener = std::function<void(bool connected)>;

    explicit PostgresSession(const WaitLimits& limits);
    ~PostgresSession();
    PostgresSession(const PostgresSession&) = delete;
    PostgresSession& operator=(const PostgresSession&) = delete;

    void setStateListener(StateListener listener) { FListener = std::move(listener); }
    // Connects to `address` unless connected; a connection begun in the
    // background is waited for under the limit it began with.
    void open(const ServerAddress& address);
    // Connects again where it last connected, unless connected.
    void open() { open(FAddress); }
    // Begins connecting to `address` without waiting: the connection goes
    // on as the event loop runs, the window answering meanwhile, and the
    // state listener is told how it ended. Nothing when connected or
    // connecting.
    void openInBackground(const ServerAddress& address);
    void close();
    bool isOpen() const { return FConnection != nullptr && !FConnecting; }
    bool isConnecting() const { return FConnecting != nullptr; }
    const QString& shown() const { return FAddress.shown; }
    PGconn* handle() const { return FConnection; }

    // The values of `parameters` in the order of the statement's $n.
    static Values valuesFor(const PostgresStatement& statement, const QVariantMap& parameters);
    // Sends what libpq was asked to send (`queued`), or raises when it
    // could not be, or not within the wait.
    void checkSent(bool queued, Purpose purpose);
    // The next result of what was sent, once it has come; null once there
    // is none. A result that is an error raises, after the rest is read.
    PgResult nextResult(Purpose purpose);
    // Reads every result still to come, so that the connection is free.
    void drain();
    // Stops the statement being read on the server and reads what is left.
    void abandon();
    // Runs one statement to its end and gives its last result.
    PgResult run(const QByteArray& sql, const Values& values, Purpose purpose);
    // A table the result's columns come from, asked of the server once.
    const ServerTable& table(Oid oid);

    // What the server said of a statement it refused.
    struct Refusal
    {
        QByteArray state; // its SQLSTATE, "23505" say
        QString reason;   // as run() would raise it
    };
    // Runs one statement to its end as run() does, but a statement the
    // server refuses gives the server's word instead of raising, for a
    // caller that goes on after a refusal; a lost connection still raises.
    std::optional<Refusal> tryRun(const QByteArray& sql, const Values& values, Purpose purpose);
    // Whether the server itself turned the last failed connecting away (the
    // login, the role or the database), rather than not being found or not
    // answering.
    bool loginAnswered() const { return FLoginAnswered; }

private:
    void send(const QByteArray& sql, const Values& values, Purpose purpose);
    // How a wait for the server's socket ended.
    enum class WaitEnd { Ready, Silent, Closed };
    struct Watch;

    void begin(const ServerAddress& address);
    void finishConnecting();
    void connected();
    void watchInBackground();
    void advanceInBackground(bool bytesCame);
    void checkLimitInBackground();
    void stopWatching();
    void lose();
    std::unique_ptr<platform::Wait> newWait() const;
    [[noreturn]] void failConnecting(const QString& reason);
    [[noreturn]] void fail(Purpose purpose, bool sent, const PGresult* result);
    [[noreturn]] void giveUp(Purpose purpose, bool sent, WaitEnd end, const platform::Wait& wait);
    [[noreturn]] void throwLost(Purpose purpose, bool sent, const QString& reason);
    WaitEnd waitFor(short events, platform::Wait& wait);
    bool awaitResult(Purpose purpose);
    QString connectionText() const;
    QString reasonOf(const PGresult* result) const;

    ServerAddress FAddress;
    const WaitLimits& FLimits;
    PGconn* FConnection = nullptr;
    // While connecting: the wait, which counts from the connection's start
    // or the server's last bytes, and how libpq goes on.
    std::unique_ptr<platform::Wait> FConnecting;
    PostgresPollingStatusType FConnectState = PGRES_POLLING_WRITING;
    std::unique_ptr<Watch> FWatch; // the event loop's view of a background connection
    StateListener FListener;
    int FLockLimitMs = 0; // the wait for another session's lock, set as it connected
    QHash<Oid, ServerTable> FTables;
    bool FLoginAnswered = false; // the connecting in progress had reached the server's answer
};

} // namespace natal
