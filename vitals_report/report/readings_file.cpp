// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/readings_file.h"

#include "platform/files/text_file.h"
#include "platform/regional/conversions.h"
#include "platform/regional/regional_settings.h"
#include "platform/text/cp1252.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

namespace vitals {

namespace {

constexpr int kLinesBetweenProgress = 4096;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The regional character as the single byte it is in the file, when it is
// one the quick forms below can stand on: printable ASCII, not a digit, not
// a blank (a blank time separator has rules of its own).
std::optional<char> plainByte(QChar c)
{
    const char16_t u = c.unicode();
    if (u <= 0x20 || u >= 0x7F || (u >= u'0' && u <= u'9'))
        return std::nullopt;
    return char(u);
}

// One to `maxDigits` digits at `p`; -1 when there are none or more.
int number(const char*& p, const char* end, int maxDigits)
{
    int value = 0;
    int count = 0;
    while (p < end && isDigit(*p)) {
        if (++count > maxDigits)
            return -1;
        value = value * 10 + (*p++ - '0');
    }
    return count == 0 ? -1 : value;
}

// "h[:mm[:ss[.mmm]]]" without blanks or markers, as platform::toTime reads it.
std::optional<double> quickTime(const char* p, const char* end, char separator, char decimal)
{
    const int hour = number(p, end, 2);
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    if (p < end && *p == separator) {
        minute = number(++p, end, 2);
        if (p < end && *p == separator) {
            second = number(++p, end, 2);
            if (p < end && *p == decimal)
                millisecond = number(++p, end, 3);
        }
    }
    if (p != end || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0)
        return std::nullopt;
    return (double(hour) * 3600000.0 + minute * 60000.0 + second * 1000.0 + millisecond) / 86400000.0;
}

// "[-+]digits[.digits]" without blanks or exponent, as platform::toFloat reads it.
std::optional<double> quickValue(const char* p, const char* end, char decimal)
{
    char plain[64];
    std::size_t n = 0;
    if (end - p >= qsizetype(sizeof plain))
        return std::nullopt;
    if (p < end && (*p == '-' || *p == '+')) {
        if (*p == '-')
            plain[n++] = '-';
        ++p;
    }
    int digits = 0;
    for (; p < end && isDigit(*p); ++p, ++digits)
        plain[n++] = *p;
    if (p < end && *p == decimal) {
        plain[n++] = '.';
        for (++p; p < end && isDigit(*p); ++p, ++digits)
            plain[n++] = *p;
    }
    if (p != end || digits == 0)
        return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(plain, plain + n, value);
    if (result.ec != std::errc() || result.ptr != plain + n || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

ReadingsFile::Result ReadingsFile::read(const QString& fileName, const QString& number,
                                        const platform::RegionalSettings& rs)
{
    return read(fileName, number, rs, Progress());
}

ReadingsFile::Result ReadingsFile::read(const QString& fileName, const QString& number,
                                        const platform::RegionalSettings& rs, const Progress& progress)
{
    // Most lines belong to other babies: search the raw bytes and take apart
    // only the lines that hold the number.
    const QByteArray key = platform::cp1252::encode(number);
    Result result;
    platform::TextFileReader file(fileName, platform::TextFileReader::LastLine::WaitWhileWritten);
    QByteArray line;
    int untilProgress = kLinesBetweenProgress;
    while (file.readLineContaining(key, line)) {
        result.readings.append(parseRawLine(line, rs));
        if (--untilProgress == 0 && progress) {
            untilProgress = kLinesBetweenProgress;
            progress();
        }
    }
    file.close();
    result.latestLeftOut = file.lastLineLeftOut();
    return result;
}

Reading ReadingsFile::parseLine(const QString& line, const platform::RegionalSettings& rs)
{
    const qsizetype timeEnd = line.indexOf(u',');
    Reading reading;
    reading.time = platform::toTime(timeEnd < 0 ? QString() : line.left(timeEnd), rs);

    QString rest = line.mid(timeEnd + 1);
    rest.remove(0, rest.indexOf(u',') + 1);
    reading.type = rest.isEmpty() ? u'\0' : rest.front().unicode();
    reading.value = platform::toFloat(rest.mid(2), rs);
    return reading;
}

Reading ReadingsFile::parseRawLine(QByteArrayView line, const platform::RegionalSettings& rs)
{
    const std::optional<char> separator = plainByte(rs.timeSeparator);
    const std::optional<char> decimal = plainByte(rs.decimalSeparator);
    const char* begin = line.data();
    const char* end = begin + line.size();
    const auto* timeEnd = static_cast<const char*>(std::memchr(begin, ',', std::size_t(line.size())));
    const auto* secondEnd = timeEnd
        ? static_cast<const char*>(std::memchr(timeEnd + 1, ',', std::size_t(end - timeEnd - 1)))
        : nullptr;
    if (separator && decimal && secondEnd && end - secondEnd >= 3 && uchar(secondEnd[1]) < 0x80) {
        const std::optional<double> time = quickTime(begin, timeEnd, *separator, *decimal);
        const std::optional<double> value = quickValue(secondEnd + 3, end, *decimal);
        if (time && value)
            return Reading{*time, char16_t(secondEnd[1]), *value};
    }
    // Anything else, errors included, is read as the text it stands for.
    return parseLine(platform::cp1252::decode(line), rs);
}

} // namespace vitals
