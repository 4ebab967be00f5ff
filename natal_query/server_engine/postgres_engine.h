// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/database_engine.h"
#include "records/wait_limits.h"

#include "platform/text/edition.h"
#include "server_engine/postgres_session.h"

#include <QString>

namespace natal {

// The birth records on a database server (Provider=PostgreSQL). The address
// is read from the connection string at every opening, so that a session
// lost connects again as the string says, and its Answer Timeout is put in
// the limits. Every statement runs by itself, and so is committed as it
// ends. At start the engine connects in the background.
class PostgresEngine final : public DatabaseEngine
{
public:
    // The server is described in `edition`'s language in the messages.
    PostgresEngine(QString connectionString, WaitLimits& limits,
                   platform::Edition edition = platform::Edition::English);

    void open() override;
    void close() override;
    bool isOpen() const override;
    StartState connectAtStart() override;
    void onConnectionChange(ConnectionListener listener) override;
    std::unique_ptr<ResultCursor> read(const QString& statement, const QVariantMap& parameters) override;
    void change(const QString& statement, const QVariantMap& parameters) override;
    std::unique_ptr<RowWriter> rowWriter(const QString& table, const QStringList& columns) override;

    // The session, opened first when closed. It stays, closed or open, for
    // a cursor on it to find it closed.
    PostgresSession& session();

private:
    ServerAddress address();

    QString FConnectionString;
    WaitLimits& FLimits;
    platform::Edition FEdition;
    PostgresSession FSession;
};

} // namespace natal
