// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/purpose.h"
#include "records/wait_limits.h"
#include "settings/server_address.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QVariantMap>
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
// wait for the server (connecting, a statement, the next rows) serves the
// window as a wait for the file's lock does: it repaints and shows a busy
// cursor, and input is dropped. Connecting gives up after kConnectMs.
//
// The session is set up so that what it reads looks as the file's values
// do (UTF-8 text, ISO dates) and so that a statement waits for another
// session's row lock no longer than the file's lock is waited for (the
// wait's limit as the session connects).
//
// Failures raise DatabaseError with the server's own text and, where the
// connection itself failed, the server's address. A connection that is lost
// closes the session, so that the next statement connects again.
class PostgresSession
{
public:
    static constexpr int kConnectMs = 5000;
    // Parameter values as text, $1 first; no value is SQL's NULL.
    using Values = std::vector<std::optional<QByteArray>>;

    explicit PostgresSession(const WaitLimits& limits);
    ~PostgresSession();
    PostgresSession(const PostgresSession&) = delete;
    PostgresSession& operator=(const PostgresSession&) = delete;

    // Connects to `address` unless connected.
    void open(const ServerAddress& address);
    // Connects again where it last connected, unless connected.
    void open() { open(FAddress); }
    void close();
    bool isOpen() const { return FConnection != nullptr; }
    const QString& shown() const { return FAddress.shown; }
    PGconn* handle() const { return FConnection; }

    // The values of `parameters` in the order of the statement's $n.
    static Values valuesFor(const PostgresStatement& statement, const QVariantMap& parameters);
    // Raises when libpq could not send what was asked (`sent` false).
    void checkSent(bool sent, Purpose purpose);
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
    [[noreturn]] void failConnecting(const QString& reason);
    [[noreturn]] void fail(Purpose purpose, bool sent, const PGresult* result);
    bool waitFor(short events, platform::Wait& wait);
    bool awaitResult();
    QString connectionText() const;
    QString reasonOf(const PGresult* result) const;

    ServerAddress FAddress;
    const WaitLimits& FLimits;
    PGconn* FConnection = nullptr;
    int FLockLimitMs = 0; // the wait for another session's lock, set as it connected
    QHash<Oid, ServerTable> FTables;
    bool FLoginAnswered = false; // the connecting in progress had reached the server's answer
};

} // namespace natal
