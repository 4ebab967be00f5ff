// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include <QVarLengthArray>

namespace platform {

namespace {

// Turns doubles, dates and times into text by the regional settings, either as a new QString or
// straight into a caller's UTF-16 buffer. Numbers are split into a Decimal held in a fixed array,
// rounded there on decimal digits, and then laid out. The write functions return the position
// after the last character and add no terminator; the append functions wrap them with a local
// buffer of the right size. Values that do not suit a fixed form go to formatGeneral, which starts
// again from the original value.
constexpr int kGeneralPrecision = 15;

// A finite value as decimal digits: value = 0.d1d2d3... * 10^exponent, in a
// buffer of its own: a double's shortest form has at most 17 digits, and
// rounding may add one in front.
struct Decimal
{
    bool negative = false;
    // Only the first count entries are valid; trimming lowers count and leaves old characters
    // behind it.
    char digits[24] = {}; // no leading or trailing zeros; none for zero
    int count = 0;
    int exponent = 0;

    // The digit at `position` (0 is the first), zeros on either side.
    char at(int position) const { return position >= 0 && position < count ? digits[position] : '0'; }
};

// The shortest digits that read back as the same double, so that a value
// typed as 1.005 rounds as 1.005 and not as its binary neighbour.
Decimal shortestDecimal(double value)
{
    Decimal d;
    d.negative = std::signbit(value);
    if (value == 0.0)
        return d;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    // Copies the mantissa without its point and stops with p on the e, where the exponent is read
    // next.
    const char* p = buffer;
    for (; p < result.ptr && *p != 'e'; ++p)
        if (*p != '.')
            d.digits[d.count++] = *p;
    int exponent = 0;
    // The exponent comes with a sign, and std::from_chars does not accept a plus, so that is
    // stepped over. For 1500 the text is 1.5e+03, giving digits 15 and exponent 3 + 1 = 4.
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), result.ptr, exponent);
    d.exponent = exponent + 1;
    while (d.count > 0 && d.digits[d.count - 1] == '0')
        --d.count;
    return d;
}

// Keeps `count` leading digits, rounding half away from zero.
void roundDigits(Decimal& d, int count)
{
    if (d.count <= count)
        return;
    // The rounding place lies too far left for the value to reach half of it, so nothing remains:
    // 0.004 to one decimal has exponent -2 and count -1.
    if (count < 0) {
        d.count = 0;
        return;
    }
    const bool up = d.digits[count] >= '5';
    d.count = count;
    if (up) {
        int i = count - 1;
        while (i >= 0 && d.digits[i] == '9')
            d.digits[i--] = '0';
        if (i < 0) {
            // Gets here when the kept digits were all nines, now zeros, or when none were kept.
            // The ranges overlap, hence memmove. Rounding has dropped at least one digit before,
            // so the added 1 stays within the buffer.
            std::memmove(d.digits + 1, d.digits, std::size_t(d.count));
            d.digits[0] = '1';
            ++d.count;
            ++d.exponent;
        } else {
            ++d.digits[i];
        }
    }
    while (d.count > 0 && d.digits[d.count - 1] == '0')
        --d.count;
    // Gives a value rounded away the same exponent as a true zero.
    if (d.count == 0)
        d.exponent = 0;
}

QString integerPart(const Decimal& d, QChar thousands)
{
    QString out;
    const int count = std::max(d.exponent, 1);
    for (int i = 0; i < count; ++i) {
        if (!thousands.isNull() && i > 0 && (count - i) % 3 == 0)
            out.append(thousands);
        // Below 1 the digits belong to the fraction, so the single integer digit is a fixed 0.
        // Above that, at fills up with zeros: 1200 holds only 12.
        out.append(QChar::fromLatin1(d.exponent <= 0 ? '0' : d.at(i)));
    }
    return out;
}

QString fractionPart(const Decimal& d, int decimals)
{
    QString out;
    for (int i = 0; i < decimals; ++i)
        out.append(QChar::fromLatin1(d.at(d.exponent + i)));
    return out;
}

// Rounds to `decimals` decimals within `precision` significant digits; false
// when the integer part needs more digits than the precision allows.
bool roundFixed(Decimal& d, int precision, int decimals)
{
    precision = std::max(precision, 2);
    if (d.exponent > precision)
        return false;
    roundDigits(d, std::min(d.exponent + decimals, precision));
    // Rounding can carry into a new integer digit, as when 99.9 becomes 100, so the limit is
    // tested once more.
    return d.exponent <= precision;
}

// The digits for a fixed-point form, or nothing where the general number
// format stands in (not finite, or more integer digits than the precision).
std::optional<Decimal> fixedDigits(double value, int precision, int decimals)
{
    if (!std::isfinite(value))
        return std::nullopt;
    Decimal d = shortestDecimal(value);
    if (!roundFixed(d, precision, decimals))
        return std::nullopt;
    return d;
}

QString fixedText(const Decimal& d, int decimals, QChar decimalSeparator, QChar thousands)
{
    QString out = integerPart(d, thousands);
    if (decimals > 0)
        out += decimalSeparator + fractionPart(d, decimals);
    return out;
}

QString currencyPositive(const QString& amount, const QString& symbol, CurrencyForm form)
{
    switch (form) {
    case CurrencyForm::AmountSymbol:
        return amount + symbol;
    case CurrencyForm::SymbolSpaceAmount:
        return symbol + u' ' + amount;
    case CurrencyForm::AmountSpaceSymbol:
        return amount + u' ' + symbol;
    case CurrencyForm::SymbolAmount:
        // Leaves the switch for the return below, which also serves a value that is none of the
        // enumerators.
        break;
    }
    return symbol + amount;
}

// The amount comes unsigned; the form supplies the minus or the parentheses. MinusSymbolAmount and
// values outside the enumerators share the last return.
QString currencyNegative(const QString& a, const QString& s, NegativeCurrencyForm form)
{
    using enum NegativeCurrencyForm;
    switch (form) {
    case SymbolAmountInParentheses:
        return u'(' + s + a + u')';
    case SymbolMinusAmount:
        return s + u'-' + a;
    case SymbolAmountMinus:
        return s + a + u'-';
    case AmountSymbolInParentheses:
        return u'(' + a + s + u')';
    case MinusAmountSymbol:
        return u'-' + a + s;
    case AmountMinusSymbol:
        return a + u'-' + s;
    case AmountSymbolMinus:
        return a + s + u'-';
    case MinusAmountSpaceSymbol:
        return u'-' + a + u' ' + s;
    case MinusSymbolSpaceAmount:
        return u'-' + s + u' ' + a;
    case AmountSpaceSymbolMinus:
        return a + u' ' + s + u'-';
    case SymbolSpaceAmountMinus:
        return s + u' ' + a + u'-';
    case SymbolSpaceMinusAmount:
        return s + u' ' + u'-' + a;
    case AmountMinusSpaceSymbol:
        return a + u'-' + u' ' + s;
    case SymbolSpaceAmountInParentheses:
        return u'(' + s + u' ' + a + u')';
    case AmountSpaceSymbolInParentheses:
        return u'(' + a + u' ' + s + u')';
    case MinusSymbolAmount:
        break;
    }
    return u'-' + s + a;
}

} // namespace

QString formatGeneral(double value, const RegionalSettings& rs)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    Decimal d = shortestDecimal(value);
    // Beyond 15 digits a double mostly shows its binary error, as in 0.30000000000000004, which
    // becomes 0.3 here.
    roundDigits(d, kGeneralPrecision);
    if (d.count == 0)
        return QStringLiteral("0");
    const QString sign = d.negative ? QStringLiteral("-") : QString();
    // Picks the E form above 15 integer digits or with more than four zeros after the point:
    // 0.00001 stays fixed, 0.000001 becomes 1E-6.
    if (d.exponent > kGeneralPrecision || d.exponent < -4) {
        QString mantissa = QChar::fromLatin1(d.digits[0]);
        if (d.count > 1)
            mantissa += rs.decimalSeparator + QString::fromLatin1(d.digits + 1, d.count - 1);
        return sign + mantissa + u'E' + QString::number(d.exponent - 1);
    }
    const int decimals = std::max(0, d.count - d.exponent);
    return sign + fixedText(d, decimals, rs.decimalSeparator, QChar());
}

QString formatFixed(double value, int precision, int decimals, const RegionalSettings& rs)
{
    const std::optional<Decimal> d = fixedDigits(value, precision, decimals);
    if (!d)
        return formatGeneral(value, rs);
    const QString text = fixedText(*d, decimals, rs.decimalSeparator, QChar());
    // The digits are tested after rounding, so -0.001 with 2 decimals appears as 0.00 without a
    // minus.
    return d->negative && d->count > 0 ? u'-' + text : text;
}

namespace {

// Expects 0 to 99, as a larger value would give a character that is no digit. Returns the place
// after the two digits, so calls can be chained.
char16_t* writeTwoDigits(char16_t* out, int value)
{
    *out++ = char16_t(u'0' + value / 10);
    *out++ = char16_t(u'0' + value % 10);
    return out;
}

} // namespace

// Gives what formatFixed gives for ordinary values, without building a QString. The caller must
// provide kFixedRoom units plus one for each decimal.
char16_t* writeFixed(char16_t* out, double value, int precision, int decimals, const RegionalSettings& rs)
{
    precision = std::max(precision, 2);
    Decimal d;
    if (std::isfinite(value)) {
        d = shortestDecimal(value);
        // A value already too large is left unrounded, since it goes to formatFixed below. The
        // exponent is tested again there because the rounding may have raised it.
        if (d.exponent <= precision)
            roundDigits(d, std::min(d.exponent + decimals, precision));
    }
    // What the general number format shows is left to formatFixed, and so is
    // a fixed form too long for the room (a precision above 15).
    if (!std::isfinite(value) || d.exponent > precision || std::max(d.exponent, 1) + 2 > kFixedRoom) {
        const QString general = formatFixed(value, precision, decimals, rs);
        // Copies at most kFixedRoom units, so that the text stays within the caller's buffer.
        const qsizetype length = std::min<qsizetype>(general.size(), kFixedRoom);
        std::copy(general.utf16(), general.utf16() + length, out);
        return out + length;
    }
    if (d.negative && d.count > 0)
        *out++ = u'-';
    // The 2 in the room test above stands for the minus and the separator; the decimals have room
    // of their own.
    const int integerDigits = std::max(d.exponent, 1);
    for (int i = 0; i < integerDigits; ++i)
        *out++ = char16_t(d.exponent <= 0 ? '0' : d.at(i));
    if (decimals > 0) {
        *out++ = rs.decimalSeparator.unicode();
        for (int i = 0; i < decimals; ++i)
            *out++ = char16_t(d.at(d.exponent + i));
    }
    return out;
}

void appendFixed(QString& out, double value, int precision, int decimals, const RegionalSettings& rs)
{
    // Sized to what writeFixed needs, with negative decimals counted as none. Up to 8 decimals fit
    // the inline storage; more make QVarLengthArray use the heap.
    QVarLengthArray<char16_t, kFixedRoom + 8> text(kFixedRoom + std::max(decimals, 0));
    const char16_t* end = writeFixed(text.data(), value, precision, decimals, rs);
    out.append(QStringView(text.data(), end - text.data()));
}

// Writes exactly five units: two digits, the separator, two digits. Whole days and the sign are
// dropped.
char16_t* writeTimeHhMm(char16_t* out, double dayFraction, const RegionalSettings& rs)
{
    const qint64 ms = qint64(std::llround(std::fabs(dayFraction - std::trunc(dayFraction)) * 86400000.0));
    const int minutes = int(ms / 60000);
    // The remainder matters when the fraction rounds up to a full day: 1440 minutes give hour 24,
    // written as 00.
    out = writeTwoDigits(out, (minutes / 60) % 24);
    *out++ = rs.timeSeparator.unicode();
    return writeTwoDigits(out, minutes % 60);
}

void appendTimeHhMm(QString& out, double dayFraction, const RegionalSettings& rs)
{
    // Holds exactly what writeTimeHhMm writes; a longer time form needs a larger array.
    char16_t text[5];
    out.append(QStringView(text, writeTimeHhMm(text, dayFraction, rs) - text));
}

QString formatFloat8_2(double value, const RegionalSettings& rs)
{
    return formatFixed(value, kGeneralPrecision, 2, rs).rightJustified(8, u' ');
}

QString formatCurrency(double value, int precision, int decimals, const RegionalSettings& rs)
{
    const std::optional<Decimal> d = fixedDigits(value, precision, decimals);
    if (!d)
        return formatGeneral(value, rs);
    // Rounding comes before grouping, so a carry is grouped correctly: 999.999 with 2 decimals
    // becomes 1000.00 and gets its separator after the 1.
    const QString amount = fixedText(*d, decimals, rs.decimalSeparator, rs.thousandSeparator);
    if (d->negative && d->count > 0)
        return currencyNegative(amount, rs.currencySymbol, rs.negativeCurrencyFormat);
    return currencyPositive(amount, rs.currencySymbol, rs.currencyFormat);
}

QString formatDateDdMmmYyyy(const QDate& date, const RegionalSettings& rs)
{
    const QString month = rs.shortMonthNames.value(date.month() - 1);
    return QStringLiteral("%1 %2 %3")
        .arg(date.day(), 2, 10, QChar(u'0'))
        .arg(month)
        .arg(date.year(), 4, 10, QChar(u'0'));
}

QString shortened(const QString& text, qsizetype maxLength)
{
    if (text.size() <= maxLength)
        return text;
    // Leaves one unit for the ellipsis. If the cut falls between the halves of a surrogate pair,
    // the first half goes too and the result is one unit shorter than the limit.
    qsizetype keep = std::max<qsizetype>(0, maxLength - 1);
    // Never half a character.
    if (keep > 0 && text[keep - 1].isHighSurrogate())
        --keep;
    return text.left(keep) + QChar(0x2026);
}

QString formatTimeHhMm(double dayFraction, const RegionalSettings& rs)
{
    // Whole milliseconds first, so that 08:05 stored as a fraction is not shown as 08:04.
    const qint64 ms = qint64(std::llround(std::fabs(dayFraction - std::trunc(dayFraction)) * 86400000.0));
    const int minutes = int(ms / 60000);
    return QStringLiteral("%1%2%3")
        .arg((minutes / 60) % 24, 2, 10, QChar(u'0'))
        .arg(rs.timeSeparator)
        .arg(minutes % 60, 2, 10, QChar(u'0'));
}

} // namespace platform
