// SPDX-License-Identifier: GPL-3.0-or-later
#include "result_query.h"

#include "database_connection.h"
#include "database_error.h"
#include "prepared_statement.h"
#include "result_model.h"
#include "sql_dialect_adapter.h"

#include <QSqlError>
#include <QSqlQuery>
#include <memory>

namespace natal {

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

void ResultQuery::open(const QString& statement, const QVariantMap& parameters)
{
    close();
    sqlite3* db = FConnection.handle();
    const QString sql = SqlDialectAdapter::toSqlite(statement);
    FModel.setResult(std::make_unique<PreparedStatement>(db, sql, parameters));
}

void ResultQuery::execSql(const QString& statement, const QVariantMap& parameters)
{
    close();
    QSqlQuery query(FConnection.database());
    const QString sql = SqlDialectAdapter::toSqlite(statement);
    const bool ok = query.prepare(sql) && [&] {
        for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
            query.bindValue(it.key(), it.value());
        return query.exec();
    }();
    if (!ok)
        throw DatabaseError(query.lastError());
}

} // namespace natal
