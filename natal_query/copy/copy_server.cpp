// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/copy_server.h"

#include "copy/copy_error.h"
#include "dialect/sql_dialect_adapter.h"
#include "records/records_schema.h"
#include "settings/server_address.h"

#include <QHash>
#include <QLocale>

namespace natal {

namespace {
// Rows a comparison reads from the server at a time.
constexpr int kFetchRows = 10000;
} // namespace

// The names stand in the order of table.columns, so a result selected with them can be matched to
// the schema by position.
QString serverColumns(const SchemaTable& table, platform::Edition edition)
{
    QStringList names;
    for (const SchemaColumn& column : table.columns)
        names << quotedName(column.name(edition));
    return names.join(QStringLiteral(", "));
}

bool isRowFault(const QByteArray& state)
{
    // The first two characters of an SQLSTATE are its class: "22003" and "23505" are the row's
    // fault, "55P03" is not.
    return state.startsWith("22") || state.startsWith("23");
}

QString oneLine(QString reason)
{
    return reason.replace(u'\n', QStringLiteral("; "));
}

CopyServer::CopyServer(const ServerAddress& address, const WaitLimits& limits)
    : FSession(limits)
    , FShown(address.shown)
    , FLockMs(limits.lockMs)
{
    try {
        FSession.open(address);
    } catch (const DatabaseError& error) {
        // A server that answered the login and still did not let us in refused it, exit code 6;
        // without an answer it counts as unreachable, exit code 5.
        throw CopyError(FSession.loginAnswered() ? CopyFailure::LoginRefused : CopyFailure::ServerUnreachable,
                        error.message());
    }
}

void CopyServer::run(const QString& sql, const QString& doing, const PostgresSession::Values& values)
{
    runForResult(sql, doing, values);
}

PgResult CopyServer::runForResult(const QString& sql, const QString& doing, const PostgresSession::Values& values)
{
    try {
        return FSession.run(sql.toUtf8(), values, Purpose::Read);
    } catch (const DatabaseError& error) {
        // Never returns, so this path needs no result of its own.
        failed(error, doing);
    }
}

// A refusal comes back as a value for the caller to judge, while a DatabaseError still ends in
// CopyError. PostgreSQL aborts the transaction at a refused statement, so a caller that wants to
// go on needs a savepoint set before it.
std::optional<PostgresSession::Refusal> CopyServer::tryRun(const QString& sql, const PostgresSession::Values& values,
                                                           const QString& doing)
{
    try {
        return FSession.tryRun(sql.toUtf8(), values, Purpose::Read);
    } catch (const DatabaseError& error) {
        failed(error, doing);
    }
}

std::optional<PostgresSession::Refusal> CopyServer::copyIn(const QString& sql, const PostgresSession::CopyData& next,
                                                           const QString& doing)
{
    try {
        return FSession.copyIn(sql.toUtf8(), next, Purpose::Read);
    } catch (const DatabaseError& error) {
        failed(error, doing);
    }
}

void CopyServer::refused(const QString& doing, const QString& reason) const
{
    // All three texts go in with one call of arg, so a "%1" inside the server's reason stays as it
    // is.
    throw CopyError(CopyFailure::ServerRefused,
                    QStringLiteral("%1 on %2: %3; nothing was copied").arg(doing, FShown, oneLine(reason)));
}

// No rows arrive between a look and the copy. Another session's open change
// makes it wait as long as a desk waits for a lock. The server gives up each
// round of the wait within the answer timeout; inside the copy's transaction
// the rounds are asked for here, under a savepoint each, until the whole
// wait has passed.
void CopyServer::lock(const QStringList& tables)
{
    const QString doing = QStringLiteral("Locking the tables");
    std::optional<PostgresSession::Refusal> refusal;
    for (int round = 1;; ++round) {
        // Without the savepoint, a round that ends in a refusal would leave the whole transaction
        // aborted, and the next LOCK would be refused too.
        run(QStringLiteral("SAVEPOINT copy_lock"), doing);
        // This mode conflicts with the lock that INSERT, UPDATE and DELETE take, and with itself,
        // so two copies cannot run side by side; plain SELECTs still go through.
        refusal = tryRun(
            QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(tables.join(QStringLiteral(", "))), {},
            doing);
        // 55P03 is PostgreSQL's code for a lock not available, the one refusal worth another
        // round. Any other ends the loop at once, and so does the last round: with three rounds
        // allowed, the third refusal is kept and reported below.
        if (!refusal || refusal->state != "55P03" || round >= FSession.lockRounds())
            break;
        run(QStringLiteral("ROLLBACK TO SAVEPOINT copy_lock"), doing);
    }
    // Releasing the savepoint keeps the lock, which then belongs to the transaction around it.
    if (!refusal)
        run(QStringLiteral("RELEASE SAVEPOINT copy_lock"), doing);
    if (refusal && refusal->state == "55P03") {
        // The limit is kept in milliseconds and shown in seconds: 1500 reads "1.5", with a point
        // whatever the desk's locale.
        refused(doing,
                QStringLiteral("another session's change of these tables has not ended within %1 seconds")
                    .arg(QLocale::c().toString(FLockMs / 1000.0)));
    }
    if (refusal)
        refused(doing, refusal->reason);
}

// The columns the copy writes, each of the type the schema gives it: a
// table made otherwise (money of two decimals, a weight of six digits)
// would change values without a word.
void CopyServer::checkColumns(platform::Edition edition)
{
    const QString doing = QStringLiteral("Reading the tables' columns");
    QStringList faults;
    for (const SchemaTable& table : recordTables()) {
        // format_type writes the type with its modifier, so numeric(10,2) and numeric(19,4) differ
        // as texts. System columns have numbers below 1, and dropped ones stay in the catalog, so
        // both are left out. The name is passed quoted because the cast to regclass folds an
        // unquoted one to lower case.
        const PgResult columns = runForResult(
            QStringLiteral("SELECT a.attname, pg_catalog.format_type(a.atttypid, a.atttypmod) "
                           "FROM pg_catalog.pg_attribute a "
                           "WHERE a.attrelid = $1::regclass AND a.attnum > 0 AND NOT a.attisdropped"),
            doing, {quotedName(table.name(edition)).toUtf8()});
        // Looked up by name, so the order of the server's columns does not matter, and a column
        // the schema does not know passes unnoticed.
        QHash<QString, QString> types;
        for (int row = 0; row < PQntuples(columns.get()); ++row)
            types.insert(QString::fromUtf8(PQgetvalue(columns.get(), row, 0)),
                         QString::fromUtf8(PQgetvalue(columns.get(), row, 1)));
        for (const SchemaColumn& column : table.columns) {
            const QString name = QStringLiteral("%1.%2").arg(table.name(edition), column.name(edition));
            const auto type = types.constFind(column.name(edition));
            if (type == types.cend())
                faults << QStringLiteral("%1 is missing").arg(name);
            else if (*type != serverTypeOf(column.kind))
                faults << QStringLiteral("%1 is %2, not %3").arg(name, *type, serverTypeOf(column.kind));
        }
    }
    // Refused only after every table was looked at, so that one message names all the faults.
    if (!faults.isEmpty()) {
        refused(doing,
                QStringLiteral("the tables are not as the edition's schema file makes them: %1")
                    .arg(faults.join(QStringLiteral(", "))));
    }
}

bool CopyServer::holdsRows(const QString& table, const QString& doing)
{
    // EXISTS gives exactly one row, even for an empty table, and can stop at the first row it
    // finds; the server writes a boolean as "t" or "f".
    const PgResult any = runForResult(QStringLiteral("SELECT EXISTS (SELECT FROM %1)").arg(table), doing);
    return qstrcmp(PQgetvalue(any.get(), 0, 0), "t") == 0;
}

void CopyServer::forEachRow(const QString& select, const QString& doing,
                            const std::function<void(std::vector<SentValue>&)>& take)
{
    // A cursor declared without HOLD lives only inside a transaction, so the caller must have
    // begun one.
    run(QStringLiteral("DECLARE server_rows NO SCROLL CURSOR FOR %1").arg(select), doing);
    // One vector serves every row: `take` may change the values in place, but must copy what it
    // wants to keep.
    std::vector<SentValue> values;
    for (;;) {
        const PgResult rows = runForResult(QStringLiteral("FETCH FORWARD %1 FROM server_rows").arg(kFetchRows), doing);
        const int count = PQntuples(rows.get());
        values.resize(PQnfields(rows.get()));
        for (int row = 0; row < count; ++row) {
            for (int column = 0; column < int(values.size()); ++column) {
                // PQgetvalue gives an empty string for NULL, so only this test keeps NULL apart
                // from an empty text.
                if (PQgetisnull(rows.get(), row, column))
                    values[column].reset();
                else
                    values[column] = QByteArray(PQgetvalue(rows.get(), row, column),
                                                PQgetlength(rows.get(), row, column));
            }
            take(values);
        }
        // A batch that is not full is the last: 25000 rows come as 10000, 10000 and 5000. Exactly
        // 20000 rows take a third fetch, which brings none.
        if (count < kFetchRows)
            break;
    }
    // Frees the cursor's name, so that the next table can be read in the same transaction.
    run(QStringLiteral("CLOSE server_rows"), doing);
}

void CopyServer::commit()
{
    // Does not go through run(), since failed() says that nothing was copied, which a connection
    // lost during the commit leaves open.
    try {
        FSession.run("COMMIT", {}, Purpose::Read);
    } catch (const DatabaseError& error) {
        // The server may have stored the copy before the connection broke.
        if (!FSession.isOpen()) {
            throw CopyError(CopyFailure::MayBeStored,
                            QStringLiteral("The copy may or may not be stored, since %1; the tables show which")
                                .arg(error.reason()));
        }
        // The session is still open, so the server itself refused the commit and the transaction
        // is undone.
        refused(QStringLiteral("Committing the copy"), error.reason());
    }
}

// A session that lost its connection has closed.
void CopyServer::failed(const DatabaseError& error, const QString& doing) const
{
    // The message holds only for statements before the commit: a transaction whose connection is
    // lost before then is rolled back by the server.
    if (!FSession.isOpen()) {
        throw CopyError(CopyFailure::ServerUnreachable,
                        QStringLiteral("%1: %2; nothing was copied").arg(doing, error.reason()));
    }
    refused(doing, error.reason());
}

} // namespace natal
