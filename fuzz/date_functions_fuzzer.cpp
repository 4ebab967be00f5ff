// SPDX-License-Identifier: GPL-3.0-or-later
// Year and Month on the connection, over any stored value: a value comes out
// only for a whole date (yyyy-mm-dd, or one followed by a blank or T and a
// time of day), and then it is that date's year and month; NULL stays NULL;
// everything else is an error, never a guess from its first characters.

#include "fuzz_support.h"

#include "file_engine/sql_functions.h"

#include <QDate>
#include <QRegularExpression>

#include <sqlite3.h>

namespace {

sqlite3_stmt* statement()
{
    static sqlite3_stmt* prepared = [] {
        sqlite3* db = nullptr;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_open(":memory:", &db) != SQLITE_OK || !natal::SqlFunctions::registerOn(db)
            || sqlite3_prepare_v2(db, "SELECT Year(?1), Month(?1)", -1, &stmt, nullptr) != SQLITE_OK)
            fuzz::fail("cannot prepare the functions");
        return stmt;
    }();
    return prepared;
}

// The year and month of a whole date, or nothing.
std::optional<QDate> wholeDate(const QByteArray& text)
{
    static const QRegularExpression shape(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?\\z"));
    const QRegularExpressionMatch match = shape.match(QString::fromLatin1(text));
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    if (match.hasCaptured(4)
        && !QTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt()).isValid())
        return std::nullopt;
    return date;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    statement();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    const std::uint8_t kind = in.byte() % 4;
    const QByteArray value = in.rest();
    sqlite3_stmt* stmt = statement();
    switch (kind) {
    case 0:
        sqlite3_bind_text(stmt, 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        break;
    case 1:
        sqlite3_bind_blob(stmt, 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        break;
    case 2:
        sqlite3_bind_double(stmt, 1, value.toDouble());
        break;
    default:
        sqlite3_bind_null(stmt, 1);
        break;
    }
    // What SQLite hands the function as text, for a number too.
    QByteArray asText;
    if (kind == 2)
        asText = QByteArray::number(value.toDouble(), 'g', 17);
    else
        asText = value;
    const int rc = sqlite3_step(stmt);
    const QString where = QStringLiteral("kind %1: ").arg(kind) + fuzz::visible(value);
    if (kind == 3) {
        FUZZ_CHECK(rc == SQLITE_ROW && sqlite3_column_type(stmt, 0) == SQLITE_NULL, "NULL does not stay NULL", where);
    } else if (rc == SQLITE_ROW) {
        const std::optional<QDate> date = kind == 2 ? std::nullopt : wholeDate(asText);
        FUZZ_CHECK(date.has_value(), "a value comes out for what is not a whole date", where);
        FUZZ_CHECK(sqlite3_column_int(stmt, 0) == date->year() && sqlite3_column_int(stmt, 1) == date->month(),
                   "another year or month comes out", where);
    } else {
        FUZZ_CHECK(kind == 2 || !wholeDate(asText), "a whole date is refused", where);
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return 0;
}
