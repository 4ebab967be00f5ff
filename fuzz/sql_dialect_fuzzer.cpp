// SPDX-License-Identifier: GPL-3.0-or-later
// The SQL dialect adapter over any statement text. It either refuses with its
// own message or hands on a statement that SQLite's tokenizer reads whole:
// nothing but ASCII outside quoted names and values, no NUL anywhere (SQLite
// would stop reading there), one statement only. Whatever it hands on is
// prepared on a database of the real tables; SQLite may still find the
// grammar wrong, but never a token it cannot read.
// The server's form is held to the same characters, refuses whatever SQLite's
// refuses, and numbers its parameters $1..$n with each number in use.

#include "dialect/sql_dialect_adapter.h"
#include "file_engine/sql_functions.h"
#include "fuzz_support.h"

#include "platform/errors/app_error.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

#include <sqlite3.h>

namespace {

sqlite3* database()
{
    static sqlite3* db = [] {
        sqlite3* handle = nullptr;
        if (sqlite3_open(":memory:", &handle) != SQLITE_OK || !natal::SqlFunctions::registerOn(handle))
            fuzz::fail("cannot open the database");
        for (const char* source : {HOSPITAL_SQL_DIR "/babiesinfo.sql", HOSPITAL_SQL_DIR "/babainfo.sql"}) {
            QFile file(QString::fromUtf8(source));
            if (!file.open(QIODevice::ReadOnly)
                || sqlite3_exec(handle, file.readAll().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                fuzz::fail("cannot build the tables", QString::fromUtf8(sqlite3_errmsg(handle)));
        }
        return handle;
    }();
    return db;
}

// Every character outside '...' and "..." quotes (a quote inside written twice).
QString outsideQuotes(const QString& sql)
{
    QString outside;
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar(); // a doubled quote closes and opens again
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else {
            outside.append(c);
        }
    }
    return outside;
}

void checkHandedOn(const QString& statement, const QString& sql)
{
    const QString where = fuzz::visible(statement) + QStringLiteral("\n-> ") + fuzz::visible(sql);
    FUZZ_CHECK(!sql.contains(QChar(u'\0')), "a NUL is handed on", where);
    const QString outside = outsideQuotes(sql);
    FUZZ_CHECK(std::all_of(outside.cbegin(), outside.cend(), [](QChar c) { return c.unicode() < 0x80; }),
               "a character outside ASCII is handed on outside quotes", where);

    sqlite3_stmt* prepared = nullptr;
    const void* tail = nullptr;
    const int rc = sqlite3_prepare16_v2(database(), sql.utf16(), int(sql.size() * 2), &prepared, &tail);
    if (rc == SQLITE_OK) {
        const auto* end = reinterpret_cast<const char16_t*>(sql.utf16()) + sql.size();
        const QString rest = QString::fromUtf16(static_cast<const char16_t*>(tail),
                                                end - static_cast<const char16_t*>(tail));
        FUZZ_CHECK(rest.trimmed().isEmpty(), "more than one statement is handed on", where);
        sqlite3_finalize(prepared);
        return;
    }
    const QString message = QString::fromUtf8(sqlite3_errmsg(database()));
    FUZZ_CHECK(!message.startsWith(QStringLiteral("unrecognized token")), "SQLite cannot read what is handed on",
               where + u'\n' + message);
}

void checkServerForm(const QString& statement, const natal::PostgresStatement& server)
{
    const QString where = fuzz::visible(statement) + QStringLiteral("\n-> ") + fuzz::visible(server.sql);
    FUZZ_CHECK(!server.sql.contains(QChar(u'\0')), "a NUL is handed to the server", where);
    const QString outside = outsideQuotes(server.sql);
    FUZZ_CHECK(std::all_of(outside.cbegin(), outside.cend(), [](QChar c) { return c.unicode() < 0x80; }),
               "a character outside ASCII is handed to the server outside quotes", where);
    FUZZ_CHECK(!outside.contains(u':') && !outside.contains(u';'), "a :name or a second statement reaches the server",
               where);
    QList<bool> used(server.parameters.size(), false);
    static const QRegularExpression number(QStringLiteral("\\$(\\d+)"));
    for (auto it = number.globalMatch(outside); it.hasNext();) {
        const qsizetype n = it.next().captured(1).toLongLong();
        FUZZ_CHECK(n >= 1 && n <= used.size(), "a parameter number without its name", where);
        used[n - 1] = true;
    }
    FUZZ_CHECK(!used.contains(false), "a parameter name without its number", where);
    FUZZ_CHECK(std::is_sorted(server.moneyColumns.cbegin(), server.moneyColumns.cend())
                   && std::adjacent_find(server.moneyColumns.cbegin(), server.moneyColumns.cend())
                       == server.moneyColumns.cend(),
               "money columns out of order", where);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    database();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    const QString statement = in.flag() ? in.utf16(2000) : QString::fromUtf8(in.rest());
    QString sql;
    bool sqliteRefused = false;
    try {
        sql = natal::SqlDialectAdapter::toSqlite(statement);
    } catch (const platform::AppError& error) {
        FUZZ_CHECK(error.message().startsWith(QStringLiteral("SQL statement not understood: ")),
                   "the adapter refuses with another message", fuzz::visible(error.message()));
        sqliteRefused = true;
    }
    if (!sqliteRefused)
        checkHandedOn(statement, sql);
    natal::PostgresStatement server;
    try {
        server = natal::SqlDialectAdapter::toPostgres(statement);
    } catch (const platform::AppError& error) {
        FUZZ_CHECK(error.message().startsWith(QStringLiteral("SQL statement not understood: ")),
                   "the server's adapter refuses with another message", fuzz::visible(error.message()));
        return 0;
    }
    FUZZ_CHECK(!sqliteRefused, "the server's form passes what SQLite's refuses", fuzz::visible(statement));
    checkServerForm(statement, server);
    return 0;
}
