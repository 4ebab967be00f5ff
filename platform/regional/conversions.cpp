// SPDX-License-Identifier: GPL-3.0-or-later
#include "conversions.h"

#include "platform/errors/app_error.h"
#include "platform/regional/formats.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace platform {

namespace {

// Reads whole numbers, floating point numbers and times of day from text, and refuses anything
// left over. The number readers check the characters themselves with an index; toFloat then hands
// a cleaned copy to std::from_chars. Times go through a TimeScanner, whose methods share one
// position in the text. Every refusal ends in notValid, which throws ConvertError with the text as
// it was given; the readers rely on its not returning and carry no error state of their own.
[[noreturn]] void notValid(const char* pattern, const QString& text)
{
    throw ConvertError(QString::fromLatin1(pattern).arg(shortened(text, kMessageValueLength)));
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

// Allows no blanks, unlike toFloat. The digits are gathered as a positive 64-bit value and the
// sign is applied last.
int toInteger(const QString& text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    if (i == text.size())
        notValid("'%1' is not a valid integer value", text);
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        if (!isAsciiDigit(text[i]))
            notValid("'%1' is not a valid integer value", text);
        value = value * 10 + (text[i].unicode() - u'0');
        // Lets 2147483648 through because with a minus it is the smallest int; the test after the
        // loop refuses it without one. Stopping at the first digit too many also keeps long texts
        // from overflowing qint64.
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
    // Only the bounds move; the text itself stays whole, so that a message shows it with its
    // blanks.
    while (i < end && text[i] == u' ')
        ++i;
    while (end > i && text[end - 1] == u' ')
        --end;
    std::string plain;
    if (i < end && (text[i] == u'+' || text[i] == u'-'))
        plain.push_back(char(text[i++].unicode()));
    int mantissaDigits = 0;
    for (; i < end && isAsciiDigit(text[i]); ++i, ++mantissaDigits)
        plain.push_back(char(text[i].unicode()));
    // Only the regional separator is accepted: where that is a comma, "1.5" stops at the point and
    // is refused as left over, while "1,5" is copied as 1.5.
    if (i < end && text[i] == rs.decimalSeparator) {
        plain.push_back('.');
        for (++i; i < end && isAsciiDigit(text[i]); ++i, ++mantissaDigits)
            plain.push_back(char(text[i].unicode()));
    }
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
        // An e must have digits after it, so "2e" and "2e+" are refused.
        if (exponentDigits == 0)
            notValid(message, text);
    }
    if (i != end)
        notValid(message, text);
    // Steps over a plus, which std::from_chars does not take, though it does take a minus.
    const char* first = plain.data() + (plain[0] == '+' ? 1 : 0);
    double value = 0;
    const auto result = std::from_chars(first, plain.data() + plain.size(), value);
    if (result.ec != std::errc() || result.ptr != plain.data() + plain.size() || !std::isfinite(value))
        notValid(message, text);
    return value;
}

namespace {

// Reads an optional marker, the hour, the optional parts after it and, if none came first, a
// marker at the end. It keeps references to the text and settings, so it must not outlive them.
class TimeScanner
{
public:
    TimeScanner(const QString& text, const RegionalSettings& rs)
        : FText(text)
        , FRs(rs)
    {
    }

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
                if (take(FRs.decimalSeparator))
                    millisecond = readNumber(3);
            }
        }
        if (marker == 0)
            marker = readMarker();
        skipBlanks();
        // One test covers leftover characters and parts announced by a separator but missing,
        // which readNumber reports as -1.
        if (FPos != FText.size() || hour < 0 || minute < 0 || second < 0 || millisecond < 0)
            fail();
        if (minute > 59 || second > 59)
            fail();
        // Adds everything up in milliseconds and divides once: 08:05 is 29100000 / 86400000, about
        // 0.3368.
        return (double(hourOfDay(hour, marker)) * 3600000.0 + minute * 60000.0 + second * 1000.0 + millisecond)
            / 86400000.0;
    }

private:
    [[noreturn]] void fail() const { notValid("'%1' is not a valid time", FText); }

    // Without a marker the hour is 0 to 23. With one it is 1 to 12, and the remainder turns 12
    // into 0, so 12 AM is midnight and 12 PM is noon.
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
        // A digit beyond the limit stays unread and is refused later as leftover text.
        while (FPos < FText.size() && isAsciiDigit(FText[FPos]) && count < maxDigits) {
            value = value * 10 + (FText[FPos++].unicode() - u'0');
            ++count;
        }
        return count == 0 ? -1 : value;
    }

    bool startsWithWord(const QString& word) const
    {
        // Near the end mid gives a shorter piece, which then simply does not compare equal.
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
            if (word.size() > length && startsWithWord(word)) {
                marker = meaning;
                length = word.size();
            }
        }
        // Without a match the length is 0, so only blanks have been passed.
        FPos += length;
        return marker;
    }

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
