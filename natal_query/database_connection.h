// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lock_wait.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>

struct sqlite3;

namespace natal {

class DatabaseError;
class PostgresSession;

// The window's one connection to the birth-records database. It reads the
// provider from its connection string: the program's own provider opens a
// file, PostgreSQL a session with a database server. For a file, a data source
// given without a folder, or relative, lies in the program's folder, so the
// file that start-up finds is the file that is opened wherever the program
// was started from. Opening never creates a file, and an empty file is no
// database. Failures raise DatabaseError.
//
// A file that could only be opened for reading (no write permission then)
// is opened again for writing at the next statement once it may be written,
// so a cause put right does not leave the session read-only.
class DatabaseConnection
{
public:
    DatabaseConnection();
    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    void setConnectionString(const QString& text) { FConnectionString = text; }
    const QString& connectionString() const { return FConnectionString; }
    // A settings file that cannot be used: opening raises this instead of
    // connecting anywhere. Empty: none.
    void setSettingsError(const QString& message) { FSettingsError = message; }

    void open();
    void close();
    bool isOpen() const;
    // Whether the connection string names a database server.
    bool isServer() const;
    // The server's session, opened first when closed (server only).
    PostgresSession& session();
    bool isReadOnly() const { return FReadOnly; }
    // Opens first when closed, as every statement does (file only).
    QSqlDatabase& database();
    // The engine's own handle of the same connection, opened as database().
    sqlite3* handle();
    // How the connection's statements wait for another program's lock.
    LockWait& lockWait() { return FLockWait; }

    // The file a data source names: relative names lie in the program's folder.
    static QString resolveDataSource(const QString& dataSource);
    static QString resolveDataSource(const QString& dataSource, const QString& programFolder);

private:
    void openSession();
    QString checkedFile() const;
    void prepareHandle();
    void verifyDatabase();
    [[noreturn]] void failAndClose(const DatabaseError& error);
    void closeWhenFileGone();
    void closeWhenWritableAgain();

    QString FConnectionString;
    QString FSettingsError;
    QString FName; // Qt's connection name, unique per instance
    QString FFile; // the open file's absolute path
    QSqlDatabase FDatabase;
    bool FReadOnly = false;
    bool FReadOnlyFile = false; // the file might not be written when it was opened
    LockWait FLockWait;
    std::unique_ptr<PostgresSession> FSession; // made at the first opening of a server's connection, kept
};

} // namespace natal
