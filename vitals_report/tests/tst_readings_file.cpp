// SPDX-License-Identifier: GPL-3.0-or-later
// One line of the readings file taken apart under the regional settings.

#include "report/readings_file.h"

#include "platform/errors/app_error.h"
#include "platform/regional/regional_settings.h"
#include "platform/text/cp1252.h"

#include <QTest>
#include <cmath>

using vitals::Reading;
using vitals::ReadingsFile;

// Each row holds one line of the file, the decimal sign it is read under, and either the expected
// fields or the expected error. The test parses the line twice, as text and as Windows-1252 bytes,
// and wants the same outcome from both.
class TestReadingsFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseLine_data();
    void parseLine();
};

void TestReadingsFile::parseLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("decimalComma");
    QTest::addColumn<int>("minutes"); // of the day
    QTest::addColumn<QString>("type");
    QTest::addColumn<double>("value");
    // An empty text means that the line must parse. In a row with an error the minutes, type and
    // value are fillers that are not compared.
    QTest::addColumn<QString>("error");
    // 08:05 is 8 * 60 + 5 = 485 minutes.
    QTest::newRow("plain") << "08:05,AB12,T,36.5" << false << 485 << "T" << 36.5 << "";
    QTest::newRow("hour without a leading zero") << "8:05,AB12,H,72" << false << 485 << "H" << 72.0 << "";
    // The seconds are dropped, not rounded: one second before 08:06 is still minute 485.
    QTest::newRow("seconds") << "08:05:59,AB12,O,97" << false << 485 << "O" << 97.0 << "";
    QTest::newRow("hour alone") << "8,AB12,O,97" << false << 480 << "O" << 97.0 << "";
    // Noon's hour gains nothing from PM: 12 * 60 + 30 = 750.
    QTest::newRow("PM") << "12:30 PM,AB12,O,97" << false << 750 << "O" << 97.0 << "";
    QTest::newRow("blanks around the value") << "08:00,AB12,T, 36.5 " << false << 480 << "T" << 36.5 << "";
    QTest::newRow("exponent") << "08:00,AB12,T,3.65E1" << false << 480 << "T" << 36.5 << "";
    // The value is all that follows the comma after the type, so a comma inside it does not start
    // another field.
    QTest::newRow("decimal comma") << "08:00,AB12,T,36,5" << true << 480 << "T" << 36.5 << "";
    QTest::newRow("25:00") << "25:00,AB12,T,36.5" << false << 0 << "" << 0.0 << "'25:00' is not a valid time";
    QTest::newRow("minutes 60") << "08:60,AB12,T,36.5" << false << 0 << "" << 0.0 << "'08:60' is not a valid time";
    // The time is judged before the value: without a comma it is the empty time that the error
    // names.
    QTest::newRow("no comma") << "AB12" << false << 0 << "" << 0.0 << "'' is not a valid time";
    // The type takes one character and the next is passed over as its comma. Here that is the X,
    // which leaves ",36.5" as the value.
    QTest::newRow("type field of two") << "08:00,AB12,TX,36.5" << false << 0 << "" << 0.0
                                       << "',36.5' is not a valid floating point value";
    QTest::newRow("36,5 under a point") << "08:00,AB12,T,36,5" << false << 0 << "" << 0.0
                                        << "'36,5' is not a valid floating point value";
    QTest::newRow("36.5 under a comma") << "08:00,AB12,T,36.5" << true << 0 << "" << 0.0
                                        << "'36.5' is not a valid floating point value";
    QTest::newRow("more fields") << "08:00,AB12,T,36.5,x" << false << 0 << "" << 0.0
                                 << "'36.5,x' is not a valid floating point value";
    QTest::newRow("nothing after the type")
        << "08:00,AB12,T" << false << 0 << "" << 0.0 << "'' is not a valid floating point value";
    QTest::newRow("milliseconds") << "08:05:59.999,AB12,T,-36.5" << false << 485 << "T" << -36.5 << "";
    // Three digits of milliseconds pass in the row above; a fourth makes the whole time invalid.
    QTest::newRow("four digits of milliseconds")
        << "08:05:59.9999,AB12,T,36.5" << false << 0 << "" << 0.0 << "'08:05:59.9999' is not a valid time";
    // The value shows two more accepted forms, a plus sign and a point with no digits after it.
    QTest::newRow("hour of three digits") << "008:05,AB12,T,+36." << false << 485 << "T" << 36.0 << "";
    QTest::newRow("a sign alone") << "08:05,AB12,T,-" << false << 0 << "" << 0.0
                                  << "'-' is not a valid floating point value";
    QTest::newRow("a letter outside ASCII")
        << QString::fromUtf8("08:05,AB12,é,36.5") << false << 485 << QString::fromUtf8("é") << 36.5 << "";
    QTest::newRow("blank before the hour") << " 8:05,AB12,H,72" << false << 485 << "H" << 72.0 << "";
    // A 1 and 300 zeros is 1e300, still within the range of a double, which ends near 1.8e308.
    QTest::newRow("value of 301 digits") << "08:05,AB12,H,1" + QString(300, u'0') << false << 485 << "H" << 1e300 << "";
}

void TestReadingsFile::parseLine()
{
    QFETCH(QString, line);
    QFETCH(bool, decimalComma);
    QFETCH(int, minutes);
    QFETCH(QString, type);
    QFETCH(double, value);
    QFETCH(QString, error);
    // South African Afrikaans brings the decimal comma, American English the point.
    const platform::RegionalSettings rs = platform::RegionalSettings::fromLocale(
        decimalComma ? QLocale(QLocale::Afrikaans, QLocale::SouthAfrica)
                     : QLocale(QLocale::English, QLocale::UnitedStates));
    // The text and its bytes in the file are taken apart alike.
    for (bool raw : {false, true}) {
        try {
            const Reading reading = raw ? ReadingsFile::parseRawLine(platform::cp1252::encode(line), rs)
                                        : ReadingsFile::parseLine(line, rs);
            QVERIFY2(error.isEmpty(), "no error raised");
            // The time is a fraction of a day, and a day has 1440 minutes. 485 / 1440 * 1440 may
            // come out a hair below 485, which floor would turn into 484; the 1e-9 prevents that.
            // It is far too small to lift 59.999 seconds into the next minute.
            QCOMPARE(int(std::floor(reading.time * 1440 + 1e-9)), minutes); // seconds dropped
            QCOMPARE(QString(QChar(reading.type)), type);
            QCOMPARE(reading.value, value);
            // The check of the minutes drops the seconds, so the two forms' times are compared
            // here with their seconds.
            if (raw)
                QCOMPARE(reading.time, ReadingsFile::parseLine(line, rs).time);
        } catch (const platform::ConvertError& e) {
            // Where the row expects success, error is empty and an unexpected exception fails
            // here.
            QCOMPARE(e.message(), error);
        }
    }
}

QTEST_APPLESS_MAIN(TestReadingsFile)
#include "tst_readings_file.moc"
