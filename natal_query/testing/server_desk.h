// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "testing/test_server.h"

#include <QString>

#include <libpq-fe.h>

namespace natal::testing {

// Another desk's session on a database of the tests' shared server, beside
// the program's own: plain statements run to their end, one at a time.
class ServerDesk
{
public:
    explicit ServerDesk(const QString& database)
        : FConnection(PQconnectdb(TestServer::shared().libpqConnectionInfo(database).constData()))
    {
    }
    ~ServerDesk() { PQfinish(FConnection); }
    ServerDesk(const ServerDesk&) = delete;
    ServerDesk& operator=(const ServerDesk&) = delete;

    // Runs `sql` to its end; gives the server's error, or nothing.
    QString exec(const QString& sql) { return run(sql, false); }
    // The first value `sql` gives (nothing for no row), or the server's error.
    QString value(const QString& sql) { return run(sql, true); }

private:
    QString run(const QString& sql, bool firstValue)
    {
        PGresult* result = PQexec(FConnection, sql.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(result);
        QString text;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            text = QString::fromUtf8(PQerrorMessage(FConnection));
        else if (firstValue && PQntuples(result) > 0)
            text = QString::fromUtf8(PQgetvalue(result, 0, 0));
        PQclear(result);
        return text;
    }

    PGconn* FConnection;
};

} // namespace natal::testing
