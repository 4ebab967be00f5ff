// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/errors/app_error.h"
#include "platform/regional/conversions.h"
#include "platform/testing/error_message.h"

#include <QTest>

#include <limits>

using namespace platform;
using platform::testing::errorMessage;

class TestConversions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void convertsWholeNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("digits") << "42" << 42 << true;
        QTest::newRow("zero") << "0" << 0 << true;
        QTest::newRow("signs") << "-7" << -7 << true;
        QTest::newRow("max") << "2147483647" << std::numeric_limits<int>::max() << true;
        QTest::newRow("min") << "-2147483648" << std::numeric_limits<int>::min() << true;
        QTest::newRow("beyond 32 bits") << "2147483648" << 0 << false;
        QTest::newRow("far beyond") << "99999999999999999999999" << 0 << false;
        QTest::newRow("empty") << "" << 0 << false;
        QTest::newRow("leading blank") << " 1" << 0 << false;
        QTest::newRow("trailing letter") << "1a" << 0 << false;
        QTest::newRow("sign alone") << "-" << 0 << false;
        QTest::newRow("arabic-indic digit") << u"\u0661"_qs << 0 << false;
    }

    void convertsWholeNumbers()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QFETCH(bool, valid);
        if (valid)
            QCOMPARE(toInteger(text), value);
        else
            QCOMPARE(errorMessage<ConvertError>([&] { toInteger(text); }),
                     QStringLiteral("'%1' is not a valid integer value").arg(text));
    }

    void convertsFloatingPoint_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("point") << "en_US"
                               << "36.5" << 36.5 << true;
        QTest::newRow("comma under comma") << "af_ZA"
                                           << "36,5" << 36.5 << true;
        QTest::newRow("point under comma") << "af_ZA"
                                           << "36.5" << 0.0 << false;
        QTest::newRow("comma under point") << "en_US"
                                           << "36,5" << 0.0 << false;
        QTest::newRow("blanks sign exponent") << "en_US"
                                              << "  -1.5e2 " << -150.0 << true;
        QTest::newRow("no digits") << "en_US"
                                   << "." << 0.0 << false;
        QTest::newRow("overflow") << "en_US"
                                  << "1e999" << 0.0 << false;
        QTest::newRow("empty") << "en_US"
                               << "" << 0.0 << false;
        QTest::newRow("blank only") << "en_US"
                                    << "   " << 0.0 << false;
        QTest::newRow("text after") << "en_US"
                                    << "36.5,x" << 0.0 << false;
        QTest::newRow("nan") << "en_US"
                             << "nan" << 0.0 << false;
        QTest::newRow("bare exponent") << "en_US"
                                       << "1e" << 0.0 << false;
    }

    void convertsFloatingPoint()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(bool, valid);
        const RegionalSettings rs = RegionalSettings::fromLocale(QLocale(name));
        if (valid)
            QCOMPARE(toFloat(text, rs), value);
        else
            QCOMPARE(errorMessage<ConvertError>([&] { toFloat(text, rs); }),
                     QStringLiteral("'%1' is not a valid floating point value").arg(text));
    }

    // A value of megabytes must not make a message box lay megabytes out.
    void longValuesAreShortenedInMessages()
    {
        const RegionalSettings rs = RegionalSettings::fromLocale(QLocale(QStringLiteral("en_US")));
        const QString huge(10 * 1024 * 1024, u'x');
        const QString shown = QString(3999, u'x') + QChar(0x2026);
        QCOMPARE(errorMessage<ConvertError>([&] { toFloat(huge, rs); }),
                 u'\'' + shown + QStringLiteral("' is not a valid floating point value"));
        QCOMPARE(errorMessage<ConvertError>([&] { toTime(huge, rs); }),
                 u'\'' + shown + QStringLiteral("' is not a valid time"));
        QCOMPARE(errorMessage<ConvertError>([&] { toInteger(huge); }),
                 u'\'' + shown + QStringLiteral("' is not a valid integer value"));
        // A character outside the basic plane is not cut in half in a message.
        const QString astralValue = QString(3998, u'7') + QString::fromUcs4(U"\U0001F600") + u'7';
        QCOMPARE(errorMessage<ConvertError>([&] { toInteger(astralValue); }),
                 u'\'' + QString(3998, u'7') + QChar(0x2026) + QStringLiteral("' is not a valid integer value"));
        // An ordinary long value, a pasted paragraph say, is named whole.
        const QString paragraph = QStringLiteral("36.5 ").repeated(30);
        QCOMPARE(errorMessage<ConvertError>([&] { toFloat(paragraph, rs); }),
                 u'\'' + paragraph + QStringLiteral("' is not a valid floating point value"));
    }

    void convertsTimes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("milliseconds"); // -1: not a valid time
        QTest::newRow("hh:mm") << "en_ZA"
                               << "08:05" << (8 * 60 + 5) * 60000;
        QTest::newRow("h:mm") << "en_ZA"
                              << "8:05" << (8 * 60 + 5) * 60000;
        QTest::newRow("hour alone") << "en_ZA"
                                    << "8" << 8 * 3600000;
        QTest::newRow("seconds") << "en_ZA"
                                 << "08:05:59" << ((8 * 60 + 5) * 60 + 59) * 1000;
        QTest::newRow("milliseconds") << "en_ZA"
                                      << "08:05:59,250" << ((8 * 60 + 5) * 60 + 59) * 1000 + 250;
        QTest::newRow("pm after") << "en_ZA"
                                  << "12:30 PM" << (12 * 60 + 30) * 60000;
        QTest::newRow("am before, any case") << "en_US"
                                             << "am 12:10" << 10 * 60000;
        QTest::newRow("regional marker") << "af_ZA"
                                         << "3:00 nm." << 15 * 3600000;
        QTest::newRow("blanks") << "en_ZA"
                                << " 8 : 05 " << (8 * 60 + 5) * 60000;
        QTest::newRow("dot under fi_FI") << "fi_FI"
                                         << "8.05" << (8 * 60 + 5) * 60000;
        QTest::newRow("blank separator under fr_CA") << "fr_CA"
                                                     << "06 00" << 6 * 3600000;
        QTest::newRow("blank separator with seconds under dz_BT") << "dz_BT"
                                                                  << "18 05 30" << ((18 * 60 + 5) * 60 + 30) * 1000;
        QTest::newRow("hour and trailing blanks under fr_CA") << "fr_CA"
                                                              << "06  " << 6 * 3600000;
        QTest::newRow("PM text that starts like AM under gsw_CH") << "gsw_CH"
                                                                  << "8:05 am Namittag" << (20 * 60 + 5) * 60000;
        QTest::newRow("AM text under gsw_CH") << "gsw_CH"
                                              << "am Vormittag 8:05" << (8 * 60 + 5) * 60000;
        QTest::newRow("25:00") << "en_ZA"
                               << "25:00" << -1;
        QTest::newRow("13 PM") << "en_ZA"
                               << "13:00 PM" << -1;
        QTest::newRow("minutes 60") << "en_ZA"
                                    << "10:60" << -1;
        QTest::newRow("empty") << "en_ZA"
                               << "" << -1;
        QTest::newRow("colon under fi_FI") << "fi_FI"
                                           << "8:05" << -1;
        QTest::newRow("trailing text") << "en_ZA"
                                       << "08:05x" << -1;
        QTest::newRow("separator without minutes") << "en_ZA"
                                                   << "08:" << -1;
        QTest::newRow("blank separator without minutes under fr_CA") << "fr_CA"
                                                                     << "06 x" << -1;
    }

    void convertsTimes()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(int, milliseconds);
        const RegionalSettings rs = RegionalSettings::fromLocale(QLocale(name));
        if (milliseconds >= 0)
            QCOMPARE(qRound64(toTime(text, rs) * 86400000.0), qint64(milliseconds));
        else
            QCOMPARE(errorMessage<ConvertError>([&] { toTime(text, rs); }),
                     QStringLiteral("'%1' is not a valid time").arg(text));
    }
};

QTEST_APPLESS_MAIN(TestConversions)
#include "tst_conversions.moc"
