// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/database_error.h"

#include <QSqlError>

#include <sqlite3.h>

namespace natal {

namespace {
QString textOf(const QSqlError& error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

bool inUse(sqlite3* db)
{
    return (sqlite3_errcode(db) & 0xff) == SQLITE_BUSY;
}

QString reasonOf(sqlite3* db)
{
    return inUse(db) ? QStringLiteral("the database is in use by another program")
                     : QString::fromUtf8(sqlite3_errmsg(db));
}

QString joined(const QString& doing, const QString& reason)
{
    return doing.isEmpty() ? reason : QStringLiteral("%1: %2").arg(doing, reason);
}
} // namespace

DatabaseError::DatabaseError(QString message)
    : AppError(QStringLiteral("DatabaseError"), message)
    , FReason(std::move(message))
{
}

DatabaseError::DatabaseError(const QString& doing, QString reason, bool inUse)
    : AppError(QStringLiteral("DatabaseError"), joined(doing, reason))
    , FReason(std::move(reason))
    , FInUse(inUse)
{
}

DatabaseError::DatabaseError(const QSqlError& error)
    : DatabaseError(textOf(error))
{
}

DatabaseError::DatabaseError(const QString& doing, const QSqlError& error)
    : DatabaseError(doing, textOf(error), false)
{
}

DatabaseError::DatabaseError(const QString& doing, const DatabaseError& cause)
    : DatabaseError(doing, cause.reason(), cause.isInUse())
{
}

DatabaseError DatabaseError::lastOf(sqlite3* db)
{
    return lastOf(QString(), db);
}

DatabaseError DatabaseError::lastOf(const QString& doing, sqlite3* db)
{
    return DatabaseError(doing, reasonOf(db), inUse(db));
}

QString changeNotSavedText()
{
    return QStringLiteral("The change was not saved");
}

SqlError::SqlError(QString message)
    : AppError(QStringLiteral("SqlError"), std::move(message))
{
}

ConnectionError::ConnectionError(QString message)
    : AppError(QStringLiteral("ConnectionError"), std::move(message))
{
}

} // namespace natal
