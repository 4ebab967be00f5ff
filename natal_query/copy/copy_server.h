// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "copy/value_check.h"
#include "server_engine/postgres_session.h"

#include "platform/text/edition.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace natal {

struct SchemaTable;
struct ServerAddress;
struct WaitLimits;

// The server through the server engine's session, for the copy and the
// comparison. Until the commit nothing is stored, so every statement before
// it runs as a read: a connection lost on the way has stored nothing.
// Failures become CopyError, each with the exit code that tells its cause.
// The server's results are read here alone, as the server's own text.
class CopyServer
{
public:
    CopyServer(const ServerAddress& address, const WaitLimits& limits);

    void run(const QString& sql, const QString& doing, const PostgresSession::Values& values = {});
    // The server's word when it refuses the statement.
    std::optional<PostgresSession::Refusal> tryRun(const QString& sql, const PostgresSession::Values& values,
                                                   const QString& doing);
    std::optional<PostgresSession::Refusal> copyIn(const QString& sql, const PostgresSession::CopyData& next,
                                                   const QString& doing);
    [[noreturn]] void refused(const QString& doing, const QString& reason) const;

    // Locks `tables` (quoted) against every other writer until the
    // transaction ends.
    void lock(const QStringList& tables);
    // Refuses tables whose columns are not of the schema's types.
    void checkColumns(platform::Edition edition);
    // Whether the table (quoted) holds a row.
    bool holdsRows(const QString& table, const QString& doing);
    // Each row `select` gives, each value the server's text of it, read
    // through a cursor a batch at a time in the transaction's one view.
    void forEachRow(const QString& select, const QString& doing,
                    const std::function<void(std::vector<SentValue>&)>& take);
    void commit();

private:
    PgResult runForResult(const QString& sql, const QString& doing, const PostgresSession::Values& values = {});
    [[noreturn]] void failed(const DatabaseError& error, const QString& doing) const;

    PostgresSession FSession;
    QString FShown;
    int FLockMs;
};

// The table's columns, quoted as the server reads them.
QString serverColumns(const SchemaTable& table, platform::Edition edition);
// A value the server refused (class 22, data exception) or a row its
// constraints refused (class 23): the row's fault, not the copy's.
bool isRowFault(const QByteArray& state);
// The server's reason on one line, its detail (which key, which row) behind it.
QString oneLine(QString reason);

} // namespace natal
