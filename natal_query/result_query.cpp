// SPDX-License-Identifier: GPL-3.0-or-later
#include "result_query.h"

#include "database_connection.h"
#include "database_error.h"
#include "postgres_cursor.h"
#include "prepared_statement.h"
#include "result_model.h"
#include "sql_dialect_adapter.h"
#include "sqlite_cursor.h"

#include <memory>

namespace natal {

// Runs statements on whichever engine the connection uses, after rewriting their text for that
// engine. A row-returning statement becomes a cursor that the model takes over, and whether the
// query is open is asked of the model alone. Both ways of running close first, so a statement that
// cannot be adapted or run never leaves the previous result on show.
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
    if (FConnection.isServer()) {
        const PostgresStatement adapted = SqlDialectAdapter::toPostgres(statement);
        FModel.setResult(std::make_unique<PostgresCursor>(FConnection.session(), adapted, parameters));
        return;
    }
    const QString sql = SqlDialectAdapter::toSqlite(statement);
    // Ownership passes down by unique_ptr, the statement into the cursor and the cursor into the
    // model, so nothing here has to outlive this call for rows to be read later.
    FModel.setResult(std::make_unique<SqliteCursor>(
        std::make_unique<PreparedStatement>(FConnection, sql, parameters, PreparedStatement::Purpose::Read)));
}

// On the server the statement runs by itself, and so is committed as it ends.
void ResultQuery::execSql(const QString& statement, const QVariantMap& parameters)
{
    close();
    if (FConnection.isServer()) {
        const PostgresStatement adapted = SqlDialectAdapter::toPostgres(statement);
        PostgresSession& session = FConnection.session();
        session.run(adapted.sql.toUtf8(), PostgresSession::valuesFor(adapted, parameters),
                    PostgresSession::Purpose::Change);
        return;
    }
    const QString sql = SqlDialectAdapter::toSqlite(statement);
    PreparedStatement(FConnection, sql, parameters, PreparedStatement::Purpose::Change).run();
}

} // namespace natal
