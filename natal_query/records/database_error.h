// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/errors/app_error.h"

class QSqlError;
struct sqlite3;

namespace natal {

// A failure of the database: a connection that cannot be opened, a statement
// the engine refuses, a row that cannot be read or written. Its message is the
// engine's own text wherever the engine gives one.
class DatabaseError : public platform::AppError
{
public:
    explicit DatabaseError(QString message);
    // The one place a Qt SQL error becomes the text the user reads.
    explicit DatabaseError(const QSqlError& error);
    // The same text behind a word of what was being done.
    DatabaseError(const QString& doing, const QSqlError& error);
    // The cause of another error behind a word of what was being done.
    DatabaseError(const QString& doing, const DatabaseError& cause);
    // The last error of a connection used through the engine's own interface.
    // A file another program holds reads the same whichever way the engine
    // met it (after the wait, or at once to break a deadlock).
    static DatabaseError lastOf(sqlite3* db);
    static DatabaseError lastOf(const QString& doing, sqlite3* db);

    // The cause alone, without what was being done.
    const QString& reason() const { return FReason; }
    bool isInUse() const { return FInUse; }

private:
    DatabaseError(const QString& doing, QString reason, bool inUse);

    QString FReason;
    bool FInUse = false;
};

// What a change that was not stored says before its reason, from a command
// and from the grid alike.
QString changeNotSavedText();

// A connection string that cannot be read: a part without a value, a value
// without its closing quote.
class ConnectionError : public platform::AppError
{
public:
    explicit ConnectionError(QString message);
};

// A statement in the hospital's dialect that cannot be understood; it never
// reaches the engine.
class SqlError : public platform::AppError
{
public:
    explicit SqlError(QString message);
};

} // namespace natal
