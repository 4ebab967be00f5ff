// SPDX-License-Identifier: GPL-3.0-or-later
#include "result_query.h"

#include "database_connection.h"
#include "database_error.h"
#include "prepared_statement.h"
#include "result_model.h"
#include "sql_dialect_adapter.h"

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
    const QString sql = SqlDialectAdapter::toSqlite(statement);
    FModel.setResult(
        std::make_unique<PreparedStatement>(FConnection, sql, parameters, PreparedStatement::Purpose::Read));
}

void ResultQuery::execSql(const QString& statement, const QVariantMap& parameters)
{
    close();
    const QString sql = SqlDialectAdapter::toSqlite(statement);
    PreparedStatement(FConnection, sql, parameters, PreparedStatement::Purpose::Change).run();
}

} // namespace natal
