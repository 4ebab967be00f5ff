// SPDX-License-Identifier: GPL-3.0-or-later
#include "result_query.h"

#include "database_connection.h"
#include "result_model.h"
#include "sql_dialect_adapter.h"

#include "platform/app_error.h"

#include <QSqlError>
#include <QSqlQuery>
#include <memory>

namespace natal {

namespace {
std::unique_ptr<QSqlQuery> run(QSqlDatabase& database, const QString& statement, const QVariantMap& parameters)
{
    const QString sql = SqlDialectAdapter::toSqlite(statement);
    auto query = std::make_unique<QSqlQuery>(database);
    query->setForwardOnly(true);
    const bool ok = query->prepare(sql) && [&] {
        for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
            query->bindValue(it.key(), it.value());
        return query->exec();
    }();
    if (!ok) {
        const QSqlError error = query->lastError();
        throw platform::AppError(QStringLiteral("DatabaseError"),
                                 error.databaseText().isEmpty() ? error.text() : error.databaseText());
    }
    return query;
}
} // namespace

ResultQuery::ResultQuery(DatabaseConnection& connection, ResultModel& model)
    : FConnection(connection)
    , FModel(model)
{
}

void ResultQuery::close()
{
    FModel.clear();
}

bool ResultQuery::isOpen() const
{
    return FModel.isActive();
}

void ResultQuery::setSql(const QString& statement)
{
    FSql = statement;
    FParameters.clear();
}

void ResultQuery::bindValue(const QString& parameter, const QVariant& value)
{
    FParameters.insert(parameter, value);
}

void ResultQuery::open()
{
    close();
    QSqlDatabase& database = FConnection.database();
    std::unique_ptr<QSqlQuery> query = run(database, FSql, FParameters);
    FModel.setResult(std::move(query), database.connectionName());
}

void ResultQuery::execSql()
{
    close();
    QSqlDatabase& database = FConnection.database();
    run(database, FSql, FParameters)->finish();
}

} // namespace natal
