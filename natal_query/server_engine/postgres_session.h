// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/database_error.h"
#include "records/purpose.h"
#include "records/wait_limits.h"
#include "settings/server_address.h"

#include <QHash>
#include <QStringList>
#include <QVariantMap>
#include <atomic>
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
//
// A connection that the server or the network path closed while it lay idle
// between statements (the server restarted in the night, a session ended by
// its administrator, a firewall that forgot it) is made again before
// anything is sent into it, and a statement that runs on its own (not inside
// a transaction of the caller's) and only reads is run once more on a new
// connection when its connection is found closed before any of its result
// was given; a change that was sent is never sent twice.
//
// Another session's lock is waited for up to the limits' lockMs, in rounds
// that each end within the answer timeout (the server's lock_timeout), so
// that a lock is told as a lock whatever the answer timeout is.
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
    // Connects unless connected, and connects again first when the
    // connection was closed under the session while it lay idle.
    void ready();
    // Runs `attempt` (which sends a statement and reads what it needs of its
    // answer) and runs it again where that is safe: once more for a read
    // whose connection was found closed, and round after round for a
    // statement the server gave up waiting for another session's lock until
    // lockMs has passed. Only a statement sent outside a transaction of the
    // caller's is run again.
    template <class Attempt>
    auto retried(Purpose purpose, Attempt attempt) -> decltype(attempt());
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
    // How many rounds of the server's lock_timeout make the wait for a lock.
    int lockRounds() const { return FLockRounds; }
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
    // Gives the next piece of COPY's data into its argument; false once
    // there is none.
    using CopyData = std::function<bool(QByteArray&)>;
    // Sends `sql`, a COPY … FROM STDIN, and then the data `next` gives, and
    // ends as tryRun() does: the server's word when it refuses the statement
    // or one of the rows (the rest of the data is then not sent).
    std::optional<Refusal> copyIn(const QByteArray& sql, const CopyData& next, Purpose purpose);
    // Whether the server itself turned the last failed connecting away (the
    // login, the role or the database), rather than not being found or not
    // answering.
    bool loginAnswered() const { return FLoginAnswered; }

private:
    void send(const QByteArray& sql, const Values& values, Purpose purpose);
    std::optional<Refusal> tryRunOnce(const QByteArray& sql, const Values& values, Purpose purpose);
    std::optional<Refusal> refusalOfRest(Purpose purpose, PgResult first);
    bool putCopy(const std::function<int()>& put, Purpose purpose);
    // How a wait for the server's socket ended.
    enum class WaitEnd { Ready, Silent, Closed };
    struct Watch;
    // What became of the one cancel a session may have on its way.
    enum class Cancel { Sending, Taken, Failed };
    using CancelState = std::shared_ptr<std::atomic<Cancel>>;

    bool closedWhileIdle();
    static void noticed(void* session, const PGresult* notice);
    void noteReset();
    bool mayRunAgain(Purpose purpose, bool retriedLost, int lockRound) const;
    CancelState sendCancel();

    void begin(const ServerAddress& address);
    void beginHost(int index);
    bool nextHost(const QString& reason);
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
    QString reasonOf(const PGresult* result, Purpose purpose) const;
    QString lostReason() const;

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
    int FLockRounds = 1;  // the server's lock_timeout is FLockLimitMs / FLockRounds
    // Set by the last failure: the connection was found closed, or the
    // server gave up waiting for a lock; and whether the statement was sent
    // outside any transaction.
    bool FFoundClosed = false;
    bool FLockTimedOut = false;
    bool FSentAlone = false;
    bool FEndedByServer = false; // the server said it ends the session, unasked
    bool FReset = false;         // the connection was reset rather than closed
    CancelState FCancel;         // the last cancel sent, which may still be on its way
    QHash<Oid, ServerTable> FTables;
    bool FLoginAnswered = false; // the connecting in progress had reached the server's answer
    int FHost = 0;               // the host of the address's list being connected to
    QStringList FHostFailures;   // why each host tried before it could not be used
};

template <class Attempt>
auto PostgresSession::retried(Purpose purpose, Attempt attempt) -> decltype(attempt())
{
    bool retriedLost = false;
    int lockRound = 1;
    for (;;) {
        FFoundClosed = false;
        FLockTimedOut = false;
        try {
            return attempt();
        } catch (const DatabaseError&) {
            if (!mayRunAgain(purpose, retriedLost, lockRound))
                throw;
            if (FFoundClosed)
                retriedLost = true;
            else
                ++lockRound;
        }
    }
}

} // namespace natal
