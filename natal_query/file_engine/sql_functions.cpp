// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_engine/sql_functions.h"

#include "platform/regional/formats.h"
#include "platform/regional/regional_settings.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>

#include <sqlite3.h>

namespace natal {

namespace {
// Gives SQLite four extra SQL functions as C callbacks and registers them on a connection. Year
// and Month share datePart(), which has storedDate() read the text: the layout is checked by
// position first, then QDate and QTime judge the ranges. Failures are set on the call's context,
// which makes the running statement fail. The callbacks keep no state between calls.
bool digitsAt(QByteArrayView text, qsizetype from, qsizetype count)
{
    // A range running past the end gives false, so callers may ask about text that is too short; a
    // count of 0 gives true.
    for (qsizetype i = from; i < from + count; ++i)
        if (i >= text.size() || text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// The range must lie inside the text, which sliced() requires, so callers check it with digitsAt()
// first.
int numberAt(QByteArrayView text, qsizetype from, qsizetype count)
{
    return text.sliced(from, count).toInt();
}

// hh:mm, hh:mm:ss or hh:mm:ss.fff..., as SQLite's own date functions write a time.
bool isTimeOfDay(QByteArrayView text)
{
    if (text.size() < 5 || !digitsAt(text, 0, 2) || text[2] != ':' || !digitsAt(text, 3, 2))
        return false;
    int second = 0;
    if (text.size() > 5) {
        if (text.size() < 8 || text[5] != ':' || !digitsAt(text, 6, 2))
            return false;
        second = numberAt(text, 6, 2);
        // A bare point at the end would pass digitsAt() with a count of 0, hence the test for size
        // 9: "10:20:30." is refused, "10:20:30.5" accepted.
        if (text.size() > 8 && (text[8] != '.' || !digitsAt(text, 9, text.size() - 9) || text.size() == 9))
            return false;
    }
    // The fraction is left out of the check; QTime refuses values such as 24:00 or a second of 60.
    return QTime(numberAt(text, 0, 2), numberAt(text, 3, 2), second).isValid();
}

// A stored value's date: the whole value is yyyy-mm-dd, or that followed by a
// blank or a T and a time of day. Anything else, even text that merely starts
// like a date, is no date (an invalid one).
QDate storedDate(sqlite3_value* value)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    if (text == nullptr)
        return {};
    // The length is asked after the text, since fetching the text may convert the value and change
    // its byte count.
    const QByteArrayView whole(text, sqlite3_value_bytes(value));
    if (!digitsAt(whole, 0, 4) || whole.size() < 10 || whole[4] != '-' || !digitsAt(whole, 5, 2) || whole[7] != '-'
        || !digitsAt(whole, 8, 2))
        return {};
    // "2024-03-05 10:20" leaves "10:20" to check; with only a trailing blank the rest is empty and
    // the value is refused.
    if (whole.size() > 10 && ((whole[10] != ' ' && whole[10] != 'T') || !isTimeOfDay(whole.sliced(11))))
        return {};
    // The layout alone admits 2024-02-30; QDate makes that an invalid date, which the caller tests
    // for.
    return QDate(numberAt(whole, 0, 4), numberAt(whole, 5, 2), numberAt(whole, 8, 2));
}

void datePart(sqlite3_context* context, sqlite3_value* value, bool year)
{
    // Tested first because storedDate() also gives an invalid date for NULL, which would then be
    // reported as an error.
    if (sqlite3_value_type(value) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QDate date = storedDate(value);
    if (!date.isValid()) {
        sqlite3_result_error(context, year ? "Year: the value is not a date" : "Month: the value is not a date", -1);
        return;
    }
    sqlite3_result_int(context, year ? date.year() : date.month());
}

void yearFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    datePart(context, argv[0], true);
}

void monthFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    datePart(context, argv[0], false);
}

void numericFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    // This call converts text that reads as a number in place, so '12.5' is returned below as the
    // number 12.5, while '12a' stays text and raises the error.
    const int type = sqlite3_value_numeric_type(argv[0]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT || type == SQLITE_NULL) {
        sqlite3_result_value(context, argv[0]);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QByteArray message =
        QStringLiteral("'%1' is not a valid floating point value").arg(QString::fromUtf8(text ? text : "")).toUtf8();
    sqlite3_result_error(context, message.constData(), int(message.size()));
}

void formatFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    const auto* name = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    // The name is compared without regard to case; a NULL name is refused like an unknown one.
    if (name == nullptr || qstricmp(name, "Currency") != 0) {
        sqlite3_result_error(context, "Format: only the named format \"Currency\" is known", -1);
        return;
    }
    const int type = sqlite3_value_numeric_type(argv[0]);
    if (type == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) {
        sqlite3_result_error(context, "Format: the value is not a number", -1);
        return;
    }
    const QString money = platform::formatCurrency(sqlite3_value_double(argv[0]), 15, 2,
                                                   platform::RegionalSettings::current());
    const QByteArray utf8 = money.toUtf8();
    // SQLite copies the text, because utf8 ends with this call.
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}
} // namespace

bool SqlFunctions::registerOn(sqlite3* db)
{
    // Deterministic lets SQLite reuse a result for the same arguments within a statement, which
    // holds here as these three depend on their argument alone.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    return sqlite3_create_function(db, "Year", 1, flags, nullptr, yearFunction, nullptr, nullptr) == SQLITE_OK
        && sqlite3_create_function(db, "Month", 1, flags, nullptr, monthFunction, nullptr, nullptr) == SQLITE_OK
        && sqlite3_create_function(db, "Numeric", 1, flags, nullptr, numericFunction, nullptr, nullptr) == SQLITE_OK
        // Not deterministic: the money text follows the regional settings of the moment.
        && sqlite3_create_function(db, "Format", 2, SQLITE_UTF8, nullptr, formatFunction, nullptr, nullptr)
        == SQLITE_OK;
}

} // namespace natal
