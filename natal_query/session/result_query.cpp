// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/result_query.h"

#include "records/result_cursor.h"
#include "session/database_connection.h"
#include "session/result_model.h"

#include <memory>

namespace natal {

// Hands each statement to the connection's engine and, when it returns rows, passes the cursor on
// to the model, which alone holds the open state.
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
    // Cleared first, so a statement that throws leaves no earlier result on show.
    close();
    FModel.setResult(FConnection.engine().read(statement, parameters));
}

void ResultQuery::execSql(const QString& statement, const QVariantMap& parameters)
{
    close();
    FConnection.engine().change(statement, parameters);
}

} // namespace natal
