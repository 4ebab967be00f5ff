// SPDX-License-Identifier: GPL-3.0-or-later
#include "server_engine/postgres_engine.h"

#include "dialect/sql_dialect_adapter.h"
#include "records/database_error.h"
#include "server_engine/postgres_cursor.h"
#include "server_engine/postgres_row_writer.h"
#include "settings/connection_string.h"
#include "settings/server_address.h"

#include <algorithm>

namespace natal {

PostgresEngine::PostgresEngine(QString connectionString, WaitLimits& limits, platform::Edition edition)
    : FConnectionString(std::move(connectionString))
    , FLimits(limits)
    , FEdition(edition)
    , FSession(limits)
{
}

ServerAddress PostgresEngine::address()
{
    ServerAddress address = serverAddress(ConnectionString(FConnectionString, FEdition), FEdition);
    FLimits.answerMs = FLimits.answerCapMs > 0 ? std::min(FLimits.answerCapMs, address.answerMs) : address.answerMs;
    return address;
}

void PostgresEngine::open()
{
    if (!FSession.isOpen())
        FSession.open(address());
}

void PostgresEngine::close()
{
    FSession.close();
}

bool PostgresEngine::isOpen() const
{
    return FSession.isOpen();
}

// The window shows at once, whatever the server does: the connection goes
// on as the window runs. A server that cannot be reached leaves the window
// unconnected: every command tries again, and reports the server's reason
// while it fails.
StartState PostgresEngine::connectAtStart()
{
    try {
        FSession.openInBackground(address());
    } catch (const DatabaseError&) {
        return StartState::NotConnected;
    }
    if (FSession.isOpen())
        return StartState::Connected;
    return FSession.isConnecting() ? StartState::Connecting : StartState::NotConnected;
}

void PostgresEngine::onConnectionChange(ConnectionListener listener)
{
    FSession.setStateListener(std::move(listener));
}

PostgresSession& PostgresEngine::session()
{
    open();
    return FSession;
}

std::unique_ptr<ResultCursor> PostgresEngine::read(const QString& statement, const QVariantMap& parameters)
{
    const PostgresStatement adapted = SqlDialectAdapter::toPostgres(statement);
    return std::make_unique<PostgresCursor>(session(), adapted, parameters);
}

void PostgresEngine::change(const QString& statement, const QVariantMap& parameters)
{
    const PostgresStatement adapted = SqlDialectAdapter::toPostgres(statement);
    PostgresSession& server = session();
    // A refusal says that the change was not saved, as the grid's do; a
    // connection lost says for itself whether it may have been.
    try {
        server.run(adapted.sql.toUtf8(), PostgresSession::valuesFor(adapted, parameters), Purpose::Change);
    } catch (const DatabaseError& error) {
        if (!server.isOpen())
            throw;
        throw DatabaseError(notDoneText(Purpose::Change), error);
    }
}

std::unique_ptr<RowWriter> PostgresEngine::rowWriter(const QString& table, const QStringList& columns)
{
    return std::make_unique<PostgresRowWriter>(*this, table, columns);
}

} // namespace natal
