// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/database_engine.h"
#include "records/wait_limits.h"

#include "platform/text/edition.h"

#include <QString>
#include <memory>

namespace natal {

// The window's one connection to the birth-records database. The engine is
// chosen once, from the connection string's provider, when the connection
// first opens: the program's own provider opens a file, PostgreSQL a session
// with a database server. Nothing above this asks which one it is.
class DatabaseConnection
{
public:
    DatabaseConnection();
    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    // A new string closes the connection; the next opening chooses afresh.
    void setConnectionString(const QString& text);
    const QString& connectionString() const { return FConnectionString; }
    // A settings file that cannot be used: opening raises this instead of
    // connecting anywhere. Empty: none.
    void setSettingsError(const QString& message) { FSettingsError = message; }
    // The edition whose words the messages use where they describe a server.
    void setEdition(platform::Edition edition) { FEdition = edition; }

    void open();
    void close();
    bool isOpen() const;
    // See DatabaseEngine::connectAtStart().
    StartState connectAtStart();
    // See DatabaseEngine::onConnectionChange(); it stays for every engine
    // chosen later.
    void onConnectionChange(ConnectionListener listener);
    // The engine, opened first when closed. Failures raise DatabaseError.
    DatabaseEngine& engine();
    // How long the statements wait; the engine reads them at every wait.
    WaitLimits& limits() { return FLimits; }

private:
    DatabaseEngine& chosenEngine();

    QString FConnectionString;
    QString FSettingsError;
    platform::Edition FEdition = platform::Edition::English;
    WaitLimits FLimits;
    ConnectionListener FListener;
    std::unique_ptr<DatabaseEngine> FEngine; // chosen at the first opening, kept until the string changes
};

} // namespace natal
