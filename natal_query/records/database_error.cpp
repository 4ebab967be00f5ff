// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/database_error.h"

namespace natal {

namespace {
// Builds the texts of the database errors. The reason is kept apart from the words of what was
// being done, so an error wrapped in another passes on its reason alone and those words do not
// pile up. "Saving" and "disk full" give "Saving: disk full".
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

// The base is built before FReason, so joined() reads `reason` before it is moved away.
DatabaseError::DatabaseError(const QString& doing, QString reason, bool inUse)
    : AppError(QStringLiteral("DatabaseError"), joined(doing, reason))
    , FReason(std::move(reason))
    , FInUse(inUse)
{
}

DatabaseError::DatabaseError(const QString& doing, const DatabaseError& cause)
    : DatabaseError(doing, cause.reason(), cause.isInUse())
{
}

QString notDoneText(Purpose purpose)
{
    return purpose == Purpose::Change ? QStringLiteral("The change was not saved")
                                      : QStringLiteral("The result could not be read");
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
