// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/database_connection.h"

#include "file_engine/sqlite_engine.h"
#include "records/database_error.h"
#include "server_engine/postgres_engine.h"
#include "settings/connection_string.h"
#include "settings/server_address.h"

namespace natal {

DatabaseConnection::DatabaseConnection() = default;

DatabaseConnection::~DatabaseConnection()
{
    close();
}

void DatabaseConnection::setConnectionString(const QString& text)
{
    // Setting the same string again keeps the engine and its open connection.
    if (text == FConnectionString)
        return;
    close();
    // The engine was built from the old string, which also decided its kind, so it is dropped here
    // and chosenEngine() makes the next one when it is needed.
    FEngine.reset();
    FConnectionString = text;
}

// The one place that knows there are two engines.
DatabaseEngine& DatabaseConnection::chosenEngine()
{
    // Tested before the engine is looked at, so an error set later also stops open(),
    // connectAtStart() and engine() when an engine was already chosen.
    if (!FSettingsError.isEmpty())
        throw DatabaseError(FSettingsError);
    if (!FEngine) {
        if (isServerProvider(ConnectionString(FConnectionString)))
            FEngine = std::make_unique<PostgresEngine>(FConnectionString, FLimits, FEdition);
        else
            FEngine = std::make_unique<SqliteEngine>(FConnectionString, FLimits);
        // Handed over before the caller can open the engine, so that the listener is in place for
        // the first connecting.
        FEngine->onConnectionChange(FListener);
    }
    return *FEngine;
}

void DatabaseConnection::open()
{
    chosenEngine().open();
}

void DatabaseConnection::close()
{
    if (FEngine)
        FEngine->close();
}

bool DatabaseConnection::isOpen() const
{
    // Asking chooses no engine: before one is chosen the answer is false.
    return FEngine && FEngine->isOpen();
}

StartState DatabaseConnection::connectAtStart()
{
    return chosenEngine().connectAtStart();
}

void DatabaseConnection::onConnectionChange(ConnectionListener listener)
{
    FListener = std::move(listener);
    if (FEngine)
        FEngine->onConnectionChange(FListener);
}

DatabaseEngine& DatabaseConnection::engine()
{
    DatabaseEngine& chosen = chosenEngine();
    chosen.open();
    return chosen;
}

} // namespace natal
