// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "file_engine/lock_wait.h"
#include "records/database_engine.h"
#include "records/wait_limits.h"

#include <QSqlDatabase>
#include <QString>

struct sqlite3;

namespace natal {

class DatabaseError;
class SqliteCursor;

// The birth records in a file of the program's own provider, through SQLite.
// A data source given without a folder, or relative, lies in the program's
// folder, so the file that start-up finds is the file that is opened
// wherever the program was started from. Opening never creates a file, and
// an empty file is no database. Failures raise DatabaseError.
//
// A file that could only be opened for reading (no write permission then)
// is opened again for writing at the next statement once it may be written,
// so a cause put right does not leave the session read-only.
class SqliteEngine final : public DatabaseEngine
{
public:
    SqliteEngine(QString connectionString, const WaitLimits& limits);
    // The file at `path` itself (relative to the working folder), opened for
    // reading only however it may be written: for a tool that reads a file
    // it is given, such as the copy tool.
    static std::unique_ptr<SqliteEngine> readerOf(const QString& path, const WaitLimits& limits);
    ~SqliteEngine() override;
    SqliteEngine(const SqliteEngine&) = delete;
    SqliteEngine& operator=(const SqliteEngine&) = delete;

    void open() override;
    void close() override;
    bool isOpen() const override;
    StartState connectAtStart() override;
    // The window shows what start found.
    void onConnectionChange(ConnectionListener /*listener*/) override {}
    std::unique_ptr<ResultCursor> read(const QString& statement, const QVariantMap& parameters) override;
    void change(const QString& statement, const QVariantMap& parameters) override;
    std::unique_ptr<RowWriter> rowWriter(const QString& table, const QStringList& columns) override;
    // read()'s cursor as the file engine's own, whose statement gives each
    // value as the file stores it.
    std::unique_ptr<SqliteCursor> readStored(const QString& statement, const QVariantMap& parameters);
    // The reads from here until close() see the file as it was at the first
    // of them, whatever other programs write meanwhile (whom a file not in
    // WAL mode keeps waiting).
    void readOneMoment();

    bool isReadOnly() const { return FReadOnly; }
    // Opens first when closed, as every statement does.
    QSqlDatabase& database();
    // The engine's own handle of the same connection, opened as database().
    sqlite3* handle();
    // How the connection's statements wait for another program's lock.
    LockWait& lockWait() { return FLockWait; }

private:
    QString checkedFile() const;
    static QString checkedDatabaseFile(const QString& file);
    void prepareHandle();
    void makeCommitsDurable(sqlite3* db);
    void verifyDatabase();
    [[noreturn]] void failAndClose(const DatabaseError& error);
    void closeWhenFileGone();
    void closeWhenWritableAgain();

    QString FConnectionString;
    QString FReadOnlyPath; // the file readerOf() names, instead of the connection string's
    QString FName;         // Qt's connection name, unique per instance
    QString FFile;         // the open file's absolute path
    QSqlDatabase FDatabase;
    bool FReadOnly = false;
    bool FReadOnlyFile = false; // the file might not be written when it was opened
    LockWait FLockWait;
};

} // namespace natal
