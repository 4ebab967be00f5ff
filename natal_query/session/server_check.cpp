// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/server_check.h"

#include "records/database_error.h"
#include "records/records_schema.h"
#include "records/result_cursor.h"
#include "records/row_store.h"
#include "session/database_connection.h"
#include "settings/connection_string.h"
#include "settings/natal_texts.h"
#include "settings/server_address.h"

#include <QStringList>
#include <QVariantMap>

namespace natal {

using platform::DeskCheck;
using platform::Edition;

namespace {

// The first row's first value of a statement that returns one, as text.
QString firstValue(DatabaseConnection& connection, const QString& statement, const QVariantMap& parameters)
{
    const std::unique_ptr<ResultCursor> cursor = connection.engine().read(statement, parameters);
    RowStore rows(int(cursor->columns().size()));
    if (!cursor->next())
        return {};
    cursor->appendTo(rows);
    return rows.row(0).value(0).toString();
}

QByteArray keyword(const ServerAddress& address, const char* name)
{
    for (const auto& [key, value] : address.keywords)
        if (key == name)
            return value;
    return {};
}

void checkTls(DeskCheck& check, DatabaseConnection& connection, const ServerAddress& address, Edition edition)
{
    const QByteArray host = keyword(address, "host");
    if (host.isEmpty() || host.startsWith('/'))
        return; // the server's own socket: no network to protect
    const QString point = kTexts.check.tls(edition).arg(QString::fromUtf8(host));
    const QByteArray mode = keyword(address, "sslmode");
    const QString inUse = firstValue(connection,
                                     QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()"), {});
    const QString mend = kTexts.check.tlsMend(edition);
    if (inUse != u"t")
        check.fail(point, kTexts.check.noTls(edition), mend);
    else if (mode != "verify-full" && mode != "verify-ca")
        check.fail(point, kTexts.check.notVerified(edition).arg(QString::fromUtf8(mode)), mend);
    else
        check.pass(point);
}

void checkRights(DeskCheck& check, DatabaseConnection& connection, Edition edition)
{
    static const char* const kRights[] = {"SELECT", "INSERT", "UPDATE", "DELETE"};
    const QString user = firstValue(connection, QStringLiteral("SELECT current_user"), {});
    QStringList tables;
    QStringList missing;
    for (const SchemaTable& table : recordTables()) {
        const QString name = table.name(edition);
        tables << name;
        try {
            for (const char* right : kRights) {
                const QVariantMap parameters{{QStringLiteral(":t"), QStringLiteral("\"%1\"").arg(name)},
                                             {QStringLiteral(":r"), QString::fromLatin1(right)}};
                if (firstValue(connection, QStringLiteral("SELECT has_table_privilege(:t, :r)"), parameters) != u"t")
                    missing << QStringLiteral("%1 ON \"%2\"").arg(QLatin1String(right), name);
            }
        } catch (const platform::AppError& error) {
            // A table the schema has not made yet.
            missing << QStringLiteral("\"%1\" (%2)").arg(name, error.message());
        }
    }
    const QString point = kTexts.check.rights(edition).arg(user, tables.join(QStringLiteral(", ")));
    if (missing.isEmpty())
        check.pass(point);
    else
        check.fail(point, kTexts.check.rightsMissing(edition).arg(missing.join(QStringLiteral(", "))),
                   QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON \"%1\" TO births_desk;  -- %2")
                       .arg(tables.join(QStringLiteral("\", \"")), kTexts.check.asOwner(edition)));
}

} // namespace

void checkServer(DeskCheck& check, const QString& connectionString, Edition edition)
{
    const ServerAddress address = serverAddress(ConnectionString(connectionString), edition);
    const QString point = kTexts.check.server(edition).arg(address.shown);
    DatabaseConnection connection;
    connection.setConnectionString(connectionString);
    try {
        connection.open();
        check.pass(point);
    } catch (const platform::AppError& error) {
        check.fail(point, error.message());
        return;
    }
    try {
        checkTls(check, connection, address, edition);
        checkRights(check, connection, edition);
    } catch (const platform::AppError& error) {
        check.fail(point, error.message());
    }
}

} // namespace natal
