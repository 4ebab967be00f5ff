// SPDX-License-Identifier: GPL-3.0-or-later
// Regional number, currency and time texts under every locale Qt knows: what
// the formats write, the conversions read back to the same text; the
// currency form holds the fixed-point amount; a time with the locale's or the
// built-in AM/PM marker, before or after, reads as that time of day; and any
// text at all either converts or is refused with the conversion's own message.

#include "fuzz_support.h"

#include "platform/errors/app_error.h"
#include "platform/regional/conversions.h"
#include "platform/regional/formats.h"

#include <QList>
#include <QLocale>

#include <cmath>
#include <cstring>

using platform::RegionalSettings;

namespace {

struct Region
{
    QString name;
    RegionalSettings settings;
};

const QList<Region>& regions()
{
    static const QList<Region> all = [] {
        QList<Region> list;
        for (const QLocale& locale :
             QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory))
            list.append({locale.name(), RegionalSettings::fromLocale(locale)});
        return list;
    }();
    return all;
}

template <typename Conversion>
bool converts(Conversion convert, QString& message)
{
    try {
        convert();
        return true;
    } catch (const platform::ConvertError& error) {
        message = error.message();
        return false;
    }
}

QString where(const Region& region, const QString& text)
{
    return region.name + QStringLiteral(": ") + fuzz::visible(text);
}

// A text the formats wrote reads back, and formatting the value read gives
// the same text again.
template <typename Format>
void checkNumberReadsBack(const Region& region, const QString& text, Format format)
{
    double back = 0;
    QString message;
    FUZZ_CHECK(converts([&] { back = platform::toFloat(text, region.settings); }, message),
               "a formatted number is not read back", where(region, text) + u' ' + message);
    FUZZ_CHECK(format(back) == text, "a number read back formats differently", where(region, text));
}

// The currency text without its symbol, sign, blanks and thousands
// separators is the fixed-point text of the amount.
void checkCurrency(const Region& region, double value, int precision, int decimals)
{
    const RegionalSettings& rs = region.settings;
    const QString money = platform::formatCurrency(value, precision, decimals, rs);
    if (money == platform::formatGeneral(value, rs))
        return; // too many digits for the precision: the general number format stands in
    const QString fixed = platform::formatFixed(std::fabs(value), precision, decimals, rs);
    FUZZ_CHECK(money.contains(rs.currencySymbol), "the currency text lacks its symbol", where(region, money));
    QString amount = money;
    amount.remove(rs.currencySymbol);
    amount.removeIf(
        [&](QChar c) { return c == rs.thousandSeparator || c == u' ' || c == u'(' || c == u')' || c == u'-'; });
    FUZZ_CHECK(amount == fixed, "the currency text holds another amount", where(region, money) + u' ' + fixed);
}

void checkNumbers(const Region& region, fuzz::Input& in)
{
    double value = 0;
    const QByteArray raw = in.bytes(8).leftJustified(8, '\0');
    std::memcpy(&value, raw.constData(), sizeof value);
    if (in.flag())
        value = double(std::int32_t(in.word() << 8 | in.byte())) / std::pow(10.0, in.byte() % 6);
    const int precision = in.byte() % 20;
    const int decimals = in.byte() % 19;
    const RegionalSettings& rs = region.settings;
    if (std::isfinite(value)) {
        checkNumberReadsBack(region, platform::formatFixed(value, precision, decimals, rs),
                             [&](double v) { return platform::formatFixed(v, precision, decimals, rs); });
        checkNumberReadsBack(region, platform::formatFloat8_2(value, rs),
                             [&](double v) { return platform::formatFloat8_2(v, rs); });
        checkNumberReadsBack(region, platform::formatGeneral(value, rs),
                             [&](double v) { return platform::formatGeneral(v, rs); });
    }
    checkCurrency(region, value, precision, decimals);
}

void checkTimes(const Region& region, fuzz::Input& in)
{
    const RegionalSettings& rs = region.settings;
    const int minuteOfDay = in.word() % 1440;
    const QString written = platform::formatTimeHhMm(minuteOfDay / 1440.0, rs);
    double back = -1;
    QString message;
    FUZZ_CHECK(converts([&] { back = platform::toTime(written, rs); }, message), "a formatted time is not read back",
               where(region, written) + u' ' + message);
    FUZZ_CHECK(platform::formatTimeHhMm(back, rs) == written, "a time read back formats differently",
               where(region, written));

    // Twelve-hour times with a marker, as other programs write them.
    const int hour12 = (minuteOfDay / 60 + 11) % 12 + 1;
    const bool pm = minuteOfDay >= 720;
    const std::uint8_t form = in.byte();
    QString marker = (form & 1) ? (pm ? QStringLiteral("PM") : QStringLiteral("AM")) : (pm ? rs.timePm : rs.timeAm);
    if (marker.isEmpty())
        return;
    if (form & 2)
        marker = marker.toLower();
    const QString clock = QString::number(hour12) + rs.timeSeparator
        + QString::number(minuteOfDay % 60).rightJustified(2, u'0');
    const QString text = (form & 4) ? marker + u' ' + clock : clock + u' ' + marker;
    FUZZ_CHECK(converts([&] { back = platform::toTime(text, rs); }, message), "a time with its marker is refused",
               where(region, text) + u' ' + message);
    FUZZ_CHECK(std::lround(back * 1440) == minuteOfDay, "a time with its marker reads as another time",
               where(region, text));
}

// A message names a value whole up to 4,000 characters; a longer one by its
// first 3,999 (never half a surrogate pair) and an ellipsis.
constexpr qsizetype kNamedWhole = 4000;

QString asNamed(const QString& text)
{
    if (text.size() <= kNamedWhole)
        return text;
    const qsizetype keep = text[kNamedWhole - 2].isHighSurrogate() ? kNamedWhole - 2 : kNamedWhole - 1;
    return text.left(keep) + QChar(0x2026);
}

void checkRefusal(const Region& region, const QString& text, const QString& message, const char* pattern)
{
    FUZZ_CHECK(message == QString::fromLatin1(pattern).arg(asNamed(text)), "a refusal carries another message",
               where(region, text) + u' ' + fuzz::visible(message));
}

void checkAnyText(const Region& region, fuzz::Input& in)
{
    const RegionalSettings& rs = region.settings;
    const QString text = in.flag() ? in.utf16(kNamedWhole + 100) : QString::fromLatin1(in.rest());
    QString message;
    if (!converts([&] { platform::toInteger(text); }, message))
        checkRefusal(region, text, message, "'%1' is not a valid integer value");
    double value = 0;
    if (converts([&] { value = platform::toFloat(text, rs); }, message))
        FUZZ_CHECK(std::isfinite(value), "a number read is not finite", where(region, text));
    else
        checkRefusal(region, text, message, "'%1' is not a valid floating point value");
    if (converts([&] { value = platform::toTime(text, rs); }, message))
        FUZZ_CHECK(value >= 0 && value < 1, "a time read lies outside the day", where(region, text));
    else
        checkRefusal(region, text, message, "'%1' is not a valid time");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    regions();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    const Region& region = regions()[in.word() % regions().size()];
    switch (in.byte() % 3) {
    case 0:
        checkNumbers(region, in);
        break;
    case 1:
        checkTimes(region, in);
        break;
    default:
        checkAnyText(region, in);
        break;
    }
    return 0;
}
