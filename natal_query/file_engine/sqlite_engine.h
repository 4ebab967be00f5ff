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

    bool isReadOnly() const { return FReadOnly; }
    // Opens first when closed, as every statement does.
    QSqlDatabase& database();
    // The engine's own handle of the same connection, opened as database().
    sqlite3* handle();
    // How the connection's statements wait for another program's lock.
    LockWait& lockWait() { return FLockWait; }

private:
    QString checkedFile() const;
    void prepareHandle();
    void verifyDatabase();
    [[noreturn]] void failAndClose(const DatabaseError& error);
    void closeWhenFileGone();
    void closeWhenWritableAgain();

    QString FConnectionString;
    QString FName; // Qt's connection name, unique per instance
    QString FFile; // the open file's absolute path
    QSqlDatabase FDatabase;
    bool FReadOnly = false;
    bool FReadOnlyFile = false; // the file might not be written when it was opened
    LockWait FLockWait;
};

} // namespace natal
