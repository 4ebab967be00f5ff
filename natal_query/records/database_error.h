// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/purpose.h"

#include "platform/errors/app_error.h"

namespace natal {

// A failure of the database: a connection that cannot be opened, a statement
// the engine refuses, a row that cannot be read or written. Its message is the
// engine's own text wherever the engine gives one.
class DatabaseError : public platform::AppError
{
public:
    explicit DatabaseError(QString message);
    // The cause of another error behind a word of what was being done.
    DatabaseError(const QString& doing, const DatabaseError& cause);
    // An engine's own reason behind a word of what was being done (none when
    // `doing` is empty); `inUse` when the reason is another program's hold
    // on the database.
    DatabaseError(const QString& doing, QString reason, bool inUse);

    // The cause alone, without what was being done.
    const QString& reason() const { return FReason; }
    bool isInUse() const { return FInUse; }

private:
    QString FReason;
    bool FInUse = false;
};

// What was not done when a statement run for `purpose` fails, said before
// its reason by both engines, from a command and from the grid alike.
QString notDoneText(Purpose purpose);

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
