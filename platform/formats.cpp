// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats.h"

#include "app_error.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace platform {

namespace {

// Turns doubles, dates and times into text by the regional settings, and reads whole numbers,
// floating point numbers and times of day back from text. Number formatting goes through a
// Decimal: shortestDecimal splits the value into digits and exponent, roundDigits cuts them, and
// fixedText lays them out without a sign, which the public function adds last. When a fixed or
// currency form does not fit its precision, formatGeneral takes over with the unrounded value. The
// readers walk the text with an index, must account for all of it, and refuse it through notValid,
// which throws ConvertError.
constexpr int kGeneralPrecision = 15;

// A finite value as decimal digits: value = 0.d1d2d3... * 10^exponent.
struct Decimal
{
    bool negative = false;
    std::string digits; // no leading or trailing zeros; empty for zero
    int exponent = 0;
};

// The shortest digits that read back as the same double, so that a value
// typed as 1.005 rounds as 1.005 and not as its binary neighbour.
Decimal shortestDecimal(double value)
{
    Decimal d;
    d.negative = std::signbit(value);
    // Zero of either sign keeps no digits and exponent 0. The sign bit may still be set, so the
    // formatters test for empty digits before they write a minus.
    if (value == 0.0)
        return d;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    const std::string text(buffer, result.ptr);
    const std::size_t e = text.find('e');
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            d.digits.push_back(text[i]);
    // The scientific form has one digit before the point and Decimal has none, hence the 1 added:
    // 1.005 is written as 1.005e+00 and becomes digits 1005 with exponent 1.
    d.exponent = std::stoi(text.substr(e + 1)) + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Keeps `count` leading digits, rounding half away from zero.
void roundDigits(Decimal& d, int count)
{
    // A value with fewer digits than asked for is not padded here; digitAt supplies the missing
    // zeros.
    if (int(d.digits.size()) <= count)
        return;
    // A negative count means that even the first dropped place holds a zero, so the value rounds
    // to zero: 0.04 without decimals has exponent -1 and so count -1.
    if (count < 0) {
        d.digits.clear();
        return;
    }
    // A count of 0 is allowed and still looks at the first digit: 0.5 without decimals has
    // exponent 0, its 5 rounds up, and the carry below makes it 1.
    const bool up = d.digits[std::size_t(count)] >= '5';
    d.digits.resize(std::size_t(count));
    if (up) {
        // The carry turns trailing nines into zeros. If it runs off the front, a new leading 1
        // raises the exponent: 9.99 to one decimal keeps 99, becomes 100 with exponent 2, and is
        // trimmed to 1, which reads as 10.
        int i = count - 1;
        while (i >= 0 && d.digits[std::size_t(i)] == '9')
            d.digits[std::size_t(i--)] = '0';
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[std::size_t(i)];
        }
    }
    // Restores the rule that digits end in no zero; formatGeneral works out its number of decimals
    // from their count.
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.exponent = 0;
}

char digitAt(const Decimal& d, int position) // position 0 is the first digit
{
    return position >= 0 && position < int(d.digits.size()) ? d.digits[std::size_t(position)] : '0';
}

// Writes at least one digit, so 0.5 starts with 0. A separator goes in where a multiple of three
// digits is still to come: 1234567 has count 7 and gets one before positions 1 and 4.
QString integerPart(const Decimal& d, QChar thousands)
{
    QString out;
    const int count = std::max(d.exponent, 1);
    for (int i = 0; i < count; ++i) {
        if (!thousands.isNull() && i > 0 && (count - i) % 3 == 0)
            out.append(thousands);
        out.append(QChar::fromLatin1(d.exponent <= 0 ? '0' : digitAt(d, i)));
    }
    return out;
}

QString fractionPart(const Decimal& d, int decimals)
{
    QString out;
    // The first decimal sits at position d.exponent, which may be negative: 0.05 has digit 5 and
    // exponent -1, so positions -1 and 0 give "05".
    for (int i = 0; i < decimals; ++i)
        out.append(QChar::fromLatin1(digitAt(d, d.exponent + i)));
    return out;
}

// Rounds to `decimals` decimals within `precision` significant digits; false
// when the integer part needs more digits than the precision allows.
bool roundFixed(Decimal& d, int precision, int decimals)
{
    precision = std::max(precision, 2);
    if (d.exponent > precision)
        return false;
    // The smaller limit wins: 123.456 with precision 4 and 2 decimals keeps min(5, 4) digits,
    // becomes 123.5 and is shown as 123.50.
    roundDigits(d, std::min(d.exponent + decimals, precision));
    // Tested again because a carry can add an integer digit: 99.9 with precision 2 and no decimals
    // becomes 100, which no longer fits.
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

// The result has no sign; the callers add it, since a currency form may put the minus in the
// middle or use parentheses. A null thousands character means no grouping.
QString fixedText(const Decimal& d, int decimals, QChar decimalSeparator, QChar thousands)
{
    QString out = integerPart(d, thousands);
    if (decimals > 0)
        out += decimalSeparator + fractionPart(d, decimals);
    return out;
}

// Form 0 and any number not listed give the symbol directly before the amount.
QString currencyPositive(const QString& amount, const QString& symbol, int form)
{
    switch (form) {
    case 1:
        return amount + symbol;
    case 2:
        return symbol + u' ' + amount;
    case 3:
        return amount + u' ' + symbol;
    default:
        return symbol + amount;
    }
}

// Takes the amount without its sign, because the form alone decides how a negative is marked. With
// amount 12.50 and symbol R, form 8 gives "-12.50 R" and form 14 gives "(R 12.50)". Form 1 and
// unlisted numbers give "-R12.50".
QString currencyNegative(const QString& a, const QString& s, int form)
{
    switch (form) {
    case 0:
        return u'(' + s + a + u')';
    case 2:
        return s + u'-' + a;
    case 3:
        return s + a + u'-';
    case 4:
        return u'(' + a + s + u')';
    case 5:
        return u'-' + a + s;
    case 6:
        return a + u'-' + s;
    case 7:
        return a + s + u'-';
    case 8:
        return u'-' + a + u' ' + s;
    case 9:
        return u'-' + s + u' ' + a;
    case 10:
        return a + u' ' + s + u'-';
    case 11:
        return s + u' ' + a + u'-';
    case 12:
        return s + u' ' + u'-' + a;
    case 13:
        return a + u'-' + u' ' + s;
    case 14:
        return u'(' + s + u' ' + a + u')';
    case 15:
        return u'(' + a + u' ' + s + u')';
    default:
        return u'-' + s + a;
    }
}

// Does not return, and the readers count on that: they go on after a call as if the text had
// passed the test.
[[noreturn]] void notValid(const char* pattern, const QString& text)
{
    throw ConvertError(QString::fromLatin1(pattern).arg(shortened(text, kMessageValueLength)));
}

// Only 0 to 9 count. QChar::isDigit also accepts digits of other scripts, for which subtracting
// u'0' would not give the digit's value.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QString formatGeneral(double value, const RegionalSettings& rs)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    Decimal d = shortestDecimal(value);
    // Cutting to 15 digits hides binary noise: 0.1 + 0.2 is 0.30000000000000004 in its shortest
    // form and comes out as 0.3.
    roundDigits(d, kGeneralPrecision);
    if (d.digits.empty())
        return QStringLiteral("0");
    const QString sign = d.negative ? QStringLiteral("-") : QString();
    // The exponent here is one more than the one written after E. So 1e15 has exponent 16 and
    // becomes 1E15, while 0.00001 has exponent -4 and still appears in full.
    if (d.exponent > kGeneralPrecision || d.exponent < -4) {
        QString mantissa = QChar::fromLatin1(d.digits[0]);
        if (d.digits.size() > 1)
            mantissa += rs.decimalSeparator + QString::fromLatin1(d.digits.substr(1));
        return sign + mantissa + u'E' + QString::number(d.exponent - 1);
    }
    // Shows just the digits there are: 1234.5 has 5 digits and exponent 4, so one decimal. For
    // 1200 the difference is 2 - 4, which the lower bound turns into none.
    const int decimals = std::max(0, int(d.digits.size()) - d.exponent);
    return sign + fixedText(d, decimals, rs.decimalSeparator, QChar());
}

QString formatFixed(double value, int precision, int decimals, const RegionalSettings& rs)
{
    const std::optional<Decimal> d = fixedDigits(value, precision, decimals);
    if (!d)
        return formatGeneral(value, rs);
    const QString text = fixedText(*d, decimals, rs.decimalSeparator, QChar());
    // A negative that rounds to zero loses its minus: -0.004 with 2 decimals gives 0.00.
    return d->negative && !d->digits.empty() ? u'-' + text : text;
}

QString formatFloat8_2(double value, const RegionalSettings& rs)
{
    // Pads to a width of 8 but does not cut; a longer number keeps all its characters.
    return formatFixed(value, kGeneralPrecision, 2, rs).rightJustified(8, u' ');
}

QString formatCurrency(double value, int precision, int decimals, const RegionalSettings& rs)
{
    const std::optional<Decimal> d = fixedDigits(value, precision, decimals);
    // The fallback text carries neither currency symbol nor thousand separators.
    if (!d)
        return formatGeneral(value, rs);
    const QString amount = fixedText(*d, decimals, rs.decimalSeparator, rs.thousandSeparator);
    if (d->negative && !d->digits.empty())
        return currencyNegative(amount, rs.currencySymbol, rs.negativeCurrencyFormat);
    return currencyPositive(amount, rs.currencySymbol, rs.currencyFormat);
}

QString formatDateDdMmmYyyy(const QDate& date, const RegionalSettings& rs)
{
    // QDate counts months from 1, the list of names from 0.
    const QString month = rs.shortMonthNames.value(date.month() - 1);
    return QStringLiteral("%1 %2 %3")
        .arg(date.day(), 2, 10, QChar(u'0'))
        .arg(month)
        .arg(date.year(), 4, 10, QChar(u'0'));
}

// The limit includes the ellipsis: a text of 10 units with limit 5 keeps 4 and gets the ellipsis
// as the fifth.
QString shortened(const QString& text, qsizetype maxLength)
{
    if (text.size() <= maxLength)
        return text;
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

int toInteger(const QString& text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    // Refuses both an empty text and a lone sign.
    if (i == text.size())
        notValid("'%1' is not a valid integer value", text);
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        if (!isAsciiDigit(text[i]))
            notValid("'%1' is not a valid integer value", text);
        value = value * 10 + (text[i].unicode() - u'0');
        // Checking after each digit keeps the 64-bit value from overflowing however long the text
        // is. One above the int maximum passes for now, since -2147483648 is valid; without the
        // minus it is refused after the loop.
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            notValid("'%1' is not a valid integer value", text);
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max())
        notValid("'%1' is not a valid integer value", text);
    return int(value);
}

double toFloat(const QString& text, const RegionalSettings& rs)
{
    const char* message = "'%1' is not a valid floating point value";
    qsizetype i = 0;
    qsizetype end = text.size();
    while (i < end && text[i] == u' ')
        ++i;
    while (end > i && text[end - 1] == u' ')
        --end;
    // Collects the number in the spelling std::from_chars reads, with a point whatever the
    // regional separator is.
    std::string plain;
    if (i < end && (text[i] == u'+' || text[i] == u'-'))
        plain.push_back(char(text[i++].unicode()));
    int mantissaDigits = 0;
    for (; i < end && isAsciiDigit(text[i]); ++i, ++mantissaDigits)
        plain.push_back(char(text[i].unicode()));
    if (i < end && text[i] == rs.decimalSeparator) {
        plain.push_back('.');
        for (++i; i < end && isAsciiDigit(text[i]); ++i, ++mantissaDigits)
            plain.push_back(char(text[i].unicode()));
    }
    // Digits on both sides of the separator count together, so one side may be empty, but a
    // separator alone is refused.
    if (mantissaDigits == 0)
        notValid(message, text);
    if (i < end && (text[i] == u'e' || text[i] == u'E')) {
        plain.push_back('e');
        ++i;
        if (i < end && (text[i] == u'+' || text[i] == u'-'))
            plain.push_back(char(text[i++].unicode()));
        int exponentDigits = 0;
        for (; i < end && isAsciiDigit(text[i]); ++i, ++exponentDigits)
            plain.push_back(char(text[i].unicode()));
        if (exponentDigits == 0)
            notValid(message, text);
    }
    if (i != end)
        notValid(message, text);
    // std::from_chars accepts a minus but no plus. Reading plain[0] needs a non-empty string,
    // which the mantissa test above ensures.
    const char* first = plain.data() + (plain[0] == '+' ? 1 : 0);
    double value = 0;
    const auto result = std::from_chars(first, plain.data() + plain.size(), value);
    // Catches what has the right shape but no finite double, such as 1e999.
    if (result.ec != std::errc() || result.ptr != plain.data() + plain.size() || !std::isfinite(value))
        notValid(message, text);
    return value;
}

namespace {

// Reads one time of day from left to right. All the reading methods move the shared position FPos,
// so the order of the calls in scan is the grammar, and one scanner serves for one scan.
class TimeScanner
{
public:
    TimeScanner(const QString& text, const RegionalSettings& rs)
        : FText(text)
        , FRs(rs)
    {
    }

    // Missing numbers come back as -1 and are refused together at the end, so "10:" fails on its
    // minute. Each deeper part is tried only if the separator before it was found.
    double scan()
    {
        int marker = readMarker(); // 0 none, 1 AM, 2 PM
        const int hour = readNumber();
        int minute = 0;
        int second = 0;
        int millisecond = 0;
        if (take(FRs.timeSeparator)) {
            minute = readNumber();
            if (take(FRs.timeSeparator)) {
                second = readNumber();
                // At most three digits are read, so the value stays below 1000; a fourth stays
                // unread and makes the end test fail.
                if (take(FRs.decimalSeparator))
                    millisecond = readNumber(3);
            }
        }
        // A marker is looked for here only if none came first; a second one stays unread and the
        // text is refused.
        if (marker == 0)
            marker = readMarker();
        skipBlanks();
        if (FPos != FText.size() || hour < 0 || minute < 0 || second < 0 || millisecond < 0)
            fail();
        if (minute > 59 || second > 59)
            fail();
        return (double(hourOfDay(hour, marker)) * 3600000.0 + minute * 60000.0 + second * 1000.0 + millisecond)
            / 86400000.0;
    }

private:
    [[noreturn]] void fail() const { notValid("'%1' is not a valid time", FText); }

    // With a marker the hour runs from 1 to 12, and 12 counts as 0 before the afternoon is added:
    // 12 AM is 0, 12 PM is 12 and 1 PM is 13.
    int hourOfDay(int hour, int marker) const
    {
        if (marker == 0) {
            if (hour > 23)
                fail();
            return hour;
        }
        if (hour < 1 || hour > 12)
            fail();
        return (hour % 12) + (marker == 2 ? 12 : 0);
    }

    void skipBlanks()
    {
        while (FPos < FText.size() && FText[FPos] == u' ')
            ++FPos;
    }

    // May pass over blanks even when it returns false; that does no harm, as the steps that follow
    // in scan skip blanks themselves.
    bool take(QChar c)
    {
        const qsizetype start = FPos;
        skipBlanks();
        if (FPos < FText.size() && FText[FPos] == c) {
            ++FPos;
            return true;
        }
        // A blank separator (as some regions write "06 00") is taken by the
        // blanks allowed before each part; those blanks stand for it when a
        // number follows them.
        return c == u' ' && FPos > start && FPos < FText.size() && isAsciiDigit(FText[FPos]);
    }

    // Digits after optional blanks; -1 when there are none.
    int readNumber(int maxDigits = 9)
    {
        skipBlanks();
        int value = 0;
        int count = 0;
        while (FPos < FText.size() && isAsciiDigit(FText[FPos]) && count < maxDigits) {
            value = value * 10 + (FText[FPos++].unicode() - u'0');
            ++count;
        }
        return count == 0 ? -1 : value;
    }

    bool startsWithWord(const QString& word) const
    {
        return !word.isEmpty() && FText.mid(FPos, word.size()).compare(word, Qt::CaseInsensitive) == 0;
    }

    // The longest marker that the text starts with wins: a region's own texts
    // may begin like the built-in ones ("am Namittag" is after noon).
    int readMarker()
    {
        skipBlanks();
        const std::array<std::pair<QString, int>, 4> markers = {
            {{FRs.timeAm, 1}, {QStringLiteral("AM"), 1}, {FRs.timePm, 2}, {QStringLiteral("PM"), 2}}};
        int marker = 0;
        qsizetype length = 0;
        for (const auto& [word, meaning] : markers) {
            // Strictly longer, so of equally long matches the earlier entry stays, and an empty
            // regional marker cannot match.
            if (word.size() > length && startsWithWord(word)) {
                marker = meaning;
                length = word.size();
            }
        }
        FPos += length;
        return marker;
    }

    // Both are references, so the text and the settings must outlive the scanner; toTime uses it
    // within one expression.
    const QString& FText;
    const RegionalSettings& FRs;
    qsizetype FPos = 0;
};

} // namespace

double toTime(const QString& text, const RegionalSettings& rs)
{
    return TimeScanner(text, rs).scan();
}

} // namespace platform
