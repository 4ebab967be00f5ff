// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/files/program_folder.h"
#include "platform/start/command_line.h"
#include "platform/text/edition.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace natal {

// The connection string in force. A hospital may replace the edition's
// built-in one with hospital-suite/natal_query.conf in the desktop settings
// folders: the user's (~/.config) overrides the system-wide (/etc/xdg) whole,
// even when it is broken. The file holds one INI key, ConnectionString, in a
// [General] section or none, for the program's file provider or for
// PostgreSQL (server_address.h).
//
// A settings file that is there but cannot be used leaves an error instead of
// a connection string, never the built-in one: a desk that quietly worked on
// its own file would keep records apart from everybody else's.
class ConnectionSettings
{
public:
    static ConnectionSettings load(platform::Edition edition);
    // The files looked for, the one that wins first.
    static QStringList candidateFiles();

    // The settings file that won; empty when there is none.
    const QString& file() const { return FFile; }
    bool isBuiltIn() const { return FFile.isEmpty(); }
    // Empty when the setting is broken.
    const QString& connectionString() const { return FConnectionString; }
    // Whether the connection string names the database server rather than a
    // file; false for a broken setting. Read from the provider once, here.
    bool isOnServer() const { return FOnServer; }
    // Why the setting cannot be used, naming the file, in the edition's
    // language; empty when it can.
    const QString& error() const { return FError; }
    // The database file the connection string names, resolved in `programFolder`.
    QString databaseFile(const QString& programFolder) const;
    // Where the program will connect, without a secret.
    QString destination(const QString& programFolder) const;

private:
    platform::Edition FEdition = platform::Edition::English;
    QString FFile;
    QString FConnectionString;
    QString FError;
    bool FOnServer = false;
};

// For "--show-connection" among the arguments: prints which settings file won
// and where the program will connect, or the error on stderr, and gives the
// exit code (0, or 1 when the setting is broken). Needs no display. Without
// the argument, nothing.
// Not when --help or --version is asked for as well: those come first.
std::optional<int> showConnection(int& argc, char** argv, platform::Edition edition);

// The file a data source names: relative names lie in `programFolder`.
QString resolveDataSource(const QString& dataSource, const QString& programFolder = platform::programFolder());

// What --help tells of the query program: what it does, and --show-connection.
platform::CommandLine::Help commandLineHelp(platform::Edition edition);

} // namespace natal
