// SPDX-License-Identifier: GPL-3.0-or-later
// The vital-signs report's readers over any bytes in INFO.TXT and ICU.txt:
// the account lookup finds the first line that a plain line-by-line filter
// finds; the readings are those of the lines a plain filter selects, and a
// line that does not parse is refused with a time or number message only.

#include "fuzz_support.h"
#include "report/account_fields.h"
#include "report/account_lookup.h"
#include "report/readings_file.h"

#include "platform/errors/app_error.h"
#include "platform/files/read_clock.h"
#include "platform/regional/regional_settings.h"
#include "platform/testing/all_lines.h"

#include <QLocale>

#include <optional>

using platform::testing::allLines;
using vitals::AccountLookup;
using vitals::Reading;
using vitals::ReadingsFile;

namespace {

// A well-formed account number, as the window hands it on.
QString accountNumber(fuzz::Input& in)
{
    QString number;
    number += QChar(u'A' + in.byte() % 26);
    number += QChar(u'A' + in.byte() % 26);
    number += QChar(u'0' + in.byte() % 10);
    number += QChar(u'0' + in.byte() % 10);
    return number;
}

void checkLookup(const QString& path, const QString& number, bool lowerCase)
{
    const QString typed = lowerCase ? number.toLower() : number;
    std::optional<QString> expected;
    for (const QString& line : allLines(path)) {
        if (AccountLookup::upperAz(line.left(4)) == number) {
            expected = AccountLookup::upperAz(line);
            break;
        }
    }
    // The window upper-cases what was typed once, before the lookup.
    const std::optional<QString> found = AccountLookup::findLine(path, AccountLookup::upperAz(typed)).line;
    FUZZ_CHECK(found == expected, "the lookup differs from filtering every line",
               number + u' ' + fuzz::visible(found.value_or(QStringLiteral("<none>"))));
    if (found) // the header takes the line apart; it must take any line
        vitals::AccountFields::fromLine(*found);
}

bool sameReadings(const QList<Reading>& a, const QList<Reading>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].time != b[i].time || a[i].type != b[i].type || a[i].value != b[i].value)
            return false;
    return true;
}

bool isConversionMessage(const QString& message)
{
    return message.endsWith(QStringLiteral("' is not a valid time"))
        || message.endsWith(QStringLiteral("' is not a valid floating point value"));
}

void checkReadings(const QString& path, const QString& number, const platform::RegionalSettings& rs)
{
    QList<Reading> expected;
    QString expectedError;
    for (const QString& line : allLines(path)) {
        if (!line.contains(number))
            continue;
        try {
            expected.append(ReadingsFile::parseLine(line, rs));
        } catch (const platform::ConvertError& error) {
            expectedError = error.message();
            break;
        }
    }
    QList<Reading> readings;
    QString error;
    try {
        readings = ReadingsFile::read(path, number, rs).readings;
    } catch (const platform::ConvertError& refusal) {
        error = refusal.message();
    }
    FUZZ_CHECK(error == expectedError, "the readings refusal differs from filtering every line", fuzz::visible(error));
    if (!error.isEmpty())
        FUZZ_CHECK(isConversionMessage(error), "a readings line is refused with another message", fuzz::visible(error));
    else
        FUZZ_CHECK(sameReadings(readings, expected), "the readings differ from filtering every line", number);
    for (const Reading& reading : readings)
        FUZZ_CHECK(reading.time >= 0 && reading.time < 1, "a reading's time lies outside the day", number);
}

const platform::RegionalSettings& settingsFor(std::uint8_t choice)
{
    static const platform::RegionalSettings point = platform::RegionalSettings::fromLocale(
        QLocale(QLocale::English, QLocale::SouthAfrica));
    static const platform::RegionalSettings comma = platform::RegionalSettings::fromLocale(
        QLocale(QLocale::Afrikaans, QLocale::SouthAfrica));
    static const platform::RegionalSettings blank = platform::RegionalSettings::fromLocale(
        QLocale(QLocale::French, QLocale::Canada));
    switch (choice % 3) {
    case 0:
        return point;
    case 1:
        return comma;
    default:
        return blank;
    }
}

// The scratch file is written whole before it is read: to the readers it is
// a file that stopped changing long ago, so a last line without a break is
// read as it stands, as the plain filter reads it.
class FinishedFileClock : public platform::ReadClock
{
public:
    std::chrono::system_clock::time_point now() override
    {
        return std::chrono::system_clock::now() + std::chrono::hours(24);
    }
    void wait(std::chrono::milliseconds) override { fuzz::fail("a finished file is waited for", {}); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::ScratchFile file("data.txt");
    static FinishedFileClock clock;
    static const platform::ScopedReadClock finished(clock);
    fuzz::Input in(data, size);
    const std::uint8_t mode = in.byte();
    const QString number = accountNumber(in);
    file.write(in.rest());
    try {
        if (mode & 1)
            checkLookup(file.path(), number, mode & 2);
        else
            checkReadings(file.path(), number, settingsFor(mode >> 1));
    } catch (const platform::AppError& error) {
        fuzz::fail("an unexpected refusal", fuzz::visible(error.message()));
    }
    return 0;
}
