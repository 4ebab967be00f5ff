// SPDX-License-Identifier: GPL-3.0-or-later
#include "database_error.h"

#include <QSqlError>

#include <sqlite3.h>

namespace natal {

namespace {
// Builds the program's database exceptions, with a message taken from a QSqlError, from an SQLite
// handle or straight from the caller, and optionally prefixed with what was being done. The
// engine's own text is preferred; Qt's combined text is used when that is empty.
QString textOf(const QSqlError& error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}
} // namespace

DatabaseError::DatabaseError(QString message)
    : AppError(QStringLiteral("DatabaseError"), std::move(message))
{
}

DatabaseError::DatabaseError(const QSqlError& error)
    : DatabaseError(textOf(error))
{
}

DatabaseError::DatabaseError(const QString& doing, const QSqlError& error)
    : DatabaseError(QStringLiteral("%1: %2").arg(doing, textOf(error)))
{
}

DatabaseError DatabaseError::lastOf(sqlite3* db)
{
    // SQLite keeps only its latest message per handle, so call this before anything else uses db.
    return DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
}

DatabaseError DatabaseError::lastOf(const QString& doing, sqlite3* db)
{
    return DatabaseError(QStringLiteral("%1: %2").arg(doing, QString::fromUtf8(sqlite3_errmsg(db))));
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
