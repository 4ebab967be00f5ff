// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/server_check.h"

#include "records/purpose.h"
#include "records/records_schema.h"
#include "records/wait_limits.h"
#include "server_engine/postgres_session.h"
#include "settings/connection_string.h"
#include "settings/natal_texts.h"
#include "settings/server_address.h"

#include <QStringList>

#include <libpq-fe.h>

namespace natal {

using platform::DeskCheck;
using platform::Edition;

namespace {

// The first row's first value of a statement run on the session, as text.
QString firstValue(PostgresSession& session, const char* statement, const PostgresSession::Values& values = {})
{
    const PgResult result = session.run(QByteArray(statement), values, Purpose::Read);
    // No result, no row and no column all give a null string, so a caller that compares with "t"
    // takes them as a no.
    if (!result || PQntuples(result.get()) < 1 || PQnfields(result.get()) < 1)
        return {};
    return QString::fromUtf8(PQgetvalue(result.get(), 0, 0));
}

// An absent keyword and one with an empty value both come back empty; names must match exactly,
// and the first match wins.
QByteArray keyword(const ServerAddress& address, const char* name)
{
    for (const auto& [key, value] : address.keywords)
        if (key == name)
            return value;
    return {};
}

void checkTls(DeskCheck& check, PostgresSession& session, const ServerAddress& address, Edition edition)
{
    const QByteArray host = keyword(address, "host");
    // A host such as "/var/run/postgresql" adds no point at all, neither a pass nor a failure.
    if (host.isEmpty() || host.startsWith('/'))
        return; // the server's own socket: no network to protect
    const QString point = kTexts.check.tls(edition).arg(QString::fromUtf8(host));
    const QByteArray mode = keyword(address, "sslmode");
    const QString mend = kTexts.check.tlsMend(edition);
    // The live connection is asked first, because sslmode tells only what was asked for. With
    // "require" and TLS in use, the point still fails, as not verified, and names the mode.
    if (!PQsslInUse(session.handle()))
        check.fail(point, kTexts.check.noTls(edition), mend);
    else if (mode != "verify-full" && mode != "verify-ca")
        check.fail(point, kTexts.check.notVerified(edition).arg(QString::fromUtf8(mode)), mend);
    else
        check.pass(point);
}

// The edition whose tables the server holds: the English ones when they are there.
Edition editionOnServer(PostgresSession& session)
{
    // to_regclass gives NULL instead of an error for an unknown name, and the inner quotes keep
    // the capital D. Afrikaans is the answer whenever "t" does not come back, so also when neither
    // edition's tables are there.
    return firstValue(session, "SELECT to_regclass('\"Doctors\"') IS NOT NULL") == u"t" ? Edition::English
                                                                                        : Edition::Afrikaans;
}

// Gathers whatever is missing over all the tables before adding its single point, so one run names
// everything there is to grant.
void checkRights(DeskCheck& check, PostgresSession& session, Edition edition, Edition tablesEdition)
{
    static const char* const kRights[] = {"SELECT", "INSERT", "UPDATE", "DELETE"};
    const QString user = firstValue(session, "SELECT session_user");
    QStringList tables;
    QStringList missing;
    for (const SchemaTable& table : recordTables()) {
        const QString name = table.name(tablesEdition);
        tables << name;
        // Named by a value, quoted as the program's statements spell it; a
        // table that is not there names no right either.
        const QByteArray quoted = QStringLiteral("\"%1\"").arg(name).toUtf8();
        if (firstValue(session, "SELECT to_regclass($1) IS NOT NULL", {quoted}) != u"t") {
            missing << QStringLiteral("\"%1\"").arg(name);
            // has_table_privilege raises an error for a table that does not exist, which would end
            // the whole check; the table's bare name is listed instead.
            continue;
        }
        for (const char* right : kRights)
            if (firstValue(session, "SELECT has_table_privilege($1, $2)", {quoted, QByteArray(right)}) != u"t")
                missing << QStringLiteral("%1 ON \"%2\"").arg(QLatin1String(right), name);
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

void checkServer(DeskCheck& check, const QString& connectionString, Edition edition,
                 std::optional<Edition> tablesEdition)
{
    // Outside both try blocks: an error raised for the string itself goes to the caller and does
    // not become a point.
    const ServerAddress address = serverAddress(ConnectionString(connectionString), edition);
    const QString point = kTexts.check.server(edition).arg(address.shown);
    WaitLimits limits;
    // Set before the session is built, since the constructor takes the limits.
    limits.answerMs = address.answerMs;
    PostgresSession session(limits);
    try {
        session.open(address);
    } catch (const platform::AppError& error) {
        check.fail(point, error.message());
        return;
    }
    check.pass(point);
    // By now the server point has passed, so an error in these checks adds a second, failing point
    // under the same text. Points already added stay.
    try {
        checkTls(check, session, address, edition);
        checkRights(check, session, edition, tablesEdition ? *tablesEdition : editionOnServer(session));
    } catch (const platform::AppError& error) {
        check.fail(point, error.message());
    }
}

} // namespace natal
