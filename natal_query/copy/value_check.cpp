// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/value_check.h"

#include "copy/records_file.h"
#include "records/records_schema.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace natal {

namespace {

using Kind = ResultColumn::Kind;
using Type = StoredValue::Type;

// A stored date as the program reads one: yyyy-mm-dd, maybe followed by a
// time of day (captured).
QRegularExpressionMatch storedDate(const QString& text)
{
    // Compiled once and kept. The pattern checks the shape and not the calendar, so 2008-13-45
    // matches. Group 1 holds the time without its separator and is empty for a plain date.
    static const QRegularExpression form(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}(?:[ T](\d{2}:\d{2}(?::\d{2}(?:\.\d{3})?)?))?$)"));
    return form.match(text);
}

// The value as a reason names it: as the file would give it as text.
QString shownText(const StoredValue& stored)
{
    switch (stored.type) {
    case Type::Null:
        return {};
    case Type::Integer:
        return QString::number(stored.integer);
    case Type::Float:
    case Type::Text:
    case Type::Blob:
        break;
    }
    // A float has bytes here only when the row was read with FloatText; read AsStored, it would be
    // named by an empty text.
    return readable(stored.bytes);
}

// A text column's value as the server's text holds it: every character of
// the file's, or why it cannot be.
QString toText(QByteArrayView bytes, SentValue& value)
{
    // Tested before the NUL, so that the next reason can decode the bytes with fromUtf8() and lose
    // none of them.
    if (!bytes.isValidUtf8())
        return QStringLiteral("\"%1\" holds bytes that are not UTF-8 text").arg(readable(bytes));
    if (bytes.contains('\0'))
        return QStringLiteral("\"%1\" holds a NUL character, which the server's text cannot hold")
            .arg(QString::fromUtf8(bytes).replace(QChar(0), QStringLiteral("\\0")));
    // A copy, since the view's bytes last only until the row moves on and a batch of rows outlives
    // that.
    value = bytes.toByteArray();
    return {};
}

// A double in the shortest text that reads back as the same double, so
// nothing is rounded on the way; money as a plain decimal, which the server
// would round past its last kept decimal.
QString toNumber(double number, const QString& text, Kind kind, SentValue& value)
{
    if (!std::isfinite(number))
        return QStringLiteral("%1 is not a finite number").arg(text);
    if (kind != Kind::Money) {
        value = shortestDouble(number);
        return {};
    }
    // Format 'f' writes no exponent, so the characters after the point are the decimals. With a
    // scale of 4, 12.34567 has its point at 2 and 8 characters: 8 - 2 - 1 = 5, refused. A whole
    // amount such as 12 has no point and passes.
    const QByteArray decimal = QByteArray::number(number, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = decimal.indexOf('.');
    if (point >= 0 && decimal.size() - point - 1 > kMoneyScale) {
        return QStringLiteral("%1 has more decimals than the server's money column keeps (%2), which would round it")
            .arg(QString::fromLatin1(decimal))
            .arg(kMoneyScale);
    }
    value = decimal;
    return {};
}

// A date column keeps the day only: a time of day past midnight would be
// dropped.
QString toDate(const QString& text, bool isText, SentValue& value)
{
    const QRegularExpressionMatch date = storedDate(text);
    if (!isText || !date.hasMatch())
        return QStringLiteral("\"%1\" is not a date (yyyy-mm-dd)").arg(text);
    const QString time = date.captured(1);
    // Midnight holds only zeros however long it is written, so one digit from 1 to 9 means a time
    // that would be lost: 00:00:00.000 passes, 00:30 does not. Without a time there is nothing to
    // test.
    if (std::any_of(time.cbegin(), time.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; }))
        return QStringLiteral("\"%1\" holds a time of day, which the server's date column does not keep").arg(text);
    value = text.left(10).toUtf8();
    return {};
}

// The row's key columns, as a list of refused rows names it.
QString keyOf(const SchemaTable& table, platform::Edition edition, const FileRows& rows)
{
    QStringList keys;
    for (size_t i = 0; i < table.columns.size(); ++i) {
        if (table.columns[i].namesRow)
            keys << QStringLiteral("%1 %2").arg(table.columns[i].name(edition),
                                                shownText(rows.value(int(i), FileRows::FloatText)));
    }
    return keys.join(QStringLiteral(", "));
}

} // namespace

QString checkValue(const StoredValue& stored, Kind kind, SentValue& value)
{
    // Cleared first, so a NULL and a refused value both leave none; only the reason tells them
    // apart.
    value.reset();
    switch (stored.type) {
    case Type::Null:
        return {};
    case Type::Blob:
        return QStringLiteral("holds binary data");
    case Type::Integer:
    case Type::Float:
    case Type::Text:
        break;
    }
    // Ahead of the tests by type, so that a number in a date column is refused by toDate() and not
    // sent as a number: the integer 20080302 ends there.
    if (kind == Kind::Date) {
        if (stored.type == Type::Text && isPlainDate(stored.bytes)) {
            value = stored.bytes.toByteArray();
            return {};
        }
        return toDate(shownText(stored), stored.type == Type::Text, value);
    }
    if (stored.type == Type::Float)
        return toNumber(stored.real, shownText(stored), kind, value);
    if (stored.type == Type::Text) {
        if (kind == Kind::Text)
            return toText(stored.bytes, value);
        // Refused even when its characters are digits: the text "12" in a number column is not
        // converted.
        return QStringLiteral("text \"%1\" is not a number").arg(shownText(stored));
    }
    value = QByteArray::number(stored.integer);
    return {};
}

bool isPlainDate(QByteArrayView text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    for (const int at : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[at] < '0' || text[at] > '9')
            return false;
    }
    return true;
}

bool isPlainText(QByteArrayView text)
{
    return text.isValidUtf8() && !text.contains('\0');
}

QByteArray shortestDouble(double number)
{
    return QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
}

QString readable(QByteArrayView bytes)
{
    QStringDecoder whole(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The bytes are decoded while the result becomes a QString, so hasError() has its answer only
    // after this line.
    QString text = whole(bytes);
    if (!whole.hasError())
        return text;
    text.clear();
    for (qsizetype at = 0; at < bytes.size();) {
        const auto lead = uchar(bytes[at]);
        // The top bits of the first byte give the character's length: 0xC3 shifted by 5 is 6, so 2
        // bytes. A byte that can start no character, such as 0x80, gives 0.
        const int length = lead < 0x80 ? 1
            : (lead >> 5) == 0x6       ? 2
            : (lead >> 4) == 0xe       ? 3
            : (lead >> 3) == 0x1e      ? 4
                                       : 0;
        if (length > 0 && at + length <= bytes.size()) {
            // The first byte only claims a length; decoding the slice tells whether the bytes
            // after it belong to it.
            QStringDecoder one(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString character = one(bytes.sliced(at, length));
            if (!one.hasError()) {
                text += character;
                at += length;
                continue;
            }
        }
        // One byte is escaped and the next is tried as a start of its own. Bytes 41 E9 42 give
        // A\xE9B: E9 claims 3 bytes where 2 are left, and 42 is then read as B.
        text += QStringLiteral("\\x%1").arg(QString::number(lead, 16).toUpper().rightJustified(2, u'0'));
        ++at;
    }
    return text;
}

FileRow checkedRow(const SchemaTable& table, platform::Edition edition, const FileRows& rows, bool withKey)
{
    FileRow row;
    row.rowid = rows.rowid();
    // One slot per column before the loop, as checkValue() writes into it by index and the INSERT
    // takes its parameters in this order.
    row.values.resize(table.columns.size());
    QStringList reasons;
    for (size_t i = 0; i < table.columns.size(); ++i) {
        const SchemaColumn& column = table.columns[i];
        // A refused value does not end the loop, so the refusal names each wrong column of the
        // row.
        const QString reason = checkValue(rows.value(int(i), FileRows::FloatText), column.kind, row.values[i]);
        if (!reason.isEmpty())
            reasons << QStringLiteral("%1 %2").arg(column.name(edition), reason);
    }
    row.refusal = reasons.join(QStringLiteral("; "));
    if (withKey || !row.refusal.isEmpty())
        row.key = keyOf(table, edition, rows);
    return row;
}

} // namespace natal
