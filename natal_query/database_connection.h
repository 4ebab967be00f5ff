// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lock_wait.h"

#include <QSqlDatabase>
#include <QString>

struct sqlite3;

namespace natal {

class DatabaseError;

// The window's one connection to the birth-records database. It reads the
// provider and the data source from its connection string; a data source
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
    bool isOpen() const { return FDatabase.isOpen(); }
    bool isReadOnly() const { return FReadOnly; }
    // Opens first when closed, as every statement does.
    QSqlDatabase& database();
    // The engine's own handle of the same connection, opened as database().
    sqlite3* handle();
    // How the connection's statements wait for another program's lock.
    LockWait& lockWait() { return FLockWait; }

    // The file a data source names: relative names lie in the program's folder.
    static QString resolveDataSource(const QString& dataSource);
    static QString resolveDataSource(const QString& dataSource, const QString& programFolder);

private:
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
};

} // namespace natal
