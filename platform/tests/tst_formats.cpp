// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/regional/formats.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace platform;

namespace {

// Checks the regional formatting of numbers, currency, dates and times in two stages: settings are
// read from a named QLocale, then handed to the formatters, whose text is compared with what is
// expected. Slots ending in _data fill a table, and Qt Test runs the slot of the same name once
// per row. Settings travel as an argument, so the tests share no state except the process-wide
// current settings that the last test pins. The helper below builds settings from a plain name for
// the tests whose tables have no locale column.
RegionalSettings locale(const char* name)
{
    return RegionalSettings::fromLocale(QLocale(QString::fromLatin1(name)));
}

} // namespace

class TestFormats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected texts are literals and not worked out from QLocale here, so a change in the
    // locale data or in how it is read shows up as a failing row.
    void readsRegionalSettingsFromTheLocale_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<CurrencyForm>("positive");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("december");
        QTest::newRow("en_ZA") << "en_ZA"
                               << ","
                               << "R" << CurrencyForm::SymbolAmount << ":"
                               << "Dec";
        QTest::newRow("af_ZA") << "af_ZA"
                               << ","
                               << "R" << CurrencyForm::SymbolAmount << ":"
                               << "Des.";
        QTest::newRow("en_US") << "en_US"
                               << "."
                               << "$" << CurrencyForm::SymbolAmount << ":"
                               << "Dec";
        QTest::newRow("de_DE symbol after") << "de_DE"
                                            << "," << u"€"_qs << CurrencyForm::AmountSpaceSymbol << ":"
                                            << "Dez.";
        QTest::newRow("fi_FI dot in times") << "fi_FI"
                                            << "," << u"€"_qs << CurrencyForm::AmountSpaceSymbol << "."
                                            << "jouluk.";
    }

    void readsRegionalSettingsFromTheLocale()
    {
        QFETCH(QString, name);
        const RegionalSettings rs = RegionalSettings::fromLocale(QLocale(name));
        // QTEST compares only like types, so the separator, a single character, is turned into a
        // string to match its column.
        QTEST(QString(rs.decimalSeparator), "decimal");
        QTEST(rs.currencySymbol, "symbol");
        QTEST(rs.currencyFormat, "positive");
        QTEST(QString(rs.timeSeparator), "time");
        // A failed comparison leaves the function, so last() below is not reached with an empty
        // list.
        QCOMPARE(rs.shortMonthNames.size(), 12);
        QTEST(rs.shortMonthNames.last(), "december");
    }

    // The two columns treat the same value differently: the column text is padded to eight
    // characters and has no thousands separator, while the currency text has separators and no
    // padding.
    void formatsNumbers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("column8_2");
        QTest::addColumn<QString>("currency");
        QTest::newRow("en_ZA 748") << "en_ZA" << 748.0 << "  748,00" << u"R748,00"_qs;
        // The thousands separator expected for en_ZA is a no-break space, written as an escape
        // because it looks like an ordinary space in the source.
        QTest::newRow("en_ZA 1949") << "en_ZA" << 1949.0 << " 1949,00" << u"R1\u00A0949,00"_qs;
        QTest::newRow("af_ZA 0") << "af_ZA" << 0.0 << "    0,00" << u"R0,00"_qs;
        QTest::newRow("en_US 1624") << "en_US" << 1624.0 << " 1624.00" << u"$1,624.00"_qs;
        QTest::newRow("en_US negative") << "en_US" << -1234.5 << "-1234.50" << u"($1,234.50)"_qs;
        // Eight is a minimum width, so the ten characters of 1234567,89 stand uncut. The currency
        // text has only eight significant digits to spend: 1234567.891 becomes 1234567.9 and is
        // then filled up to two decimals as 1.234.567,90.
        QTest::newRow("de_DE million, 8 digits") << "de_DE" << 1234567.891 << "1234567,89" << u"1.234.567,90 €"_qs;
        QTest::newRow("de_DE negative") << "de_DE" << -2.5 << "   -2,50" << u"-2,50 €"_qs;
        // The double nearest to 1.005 lies slightly below it, so rounding the binary value would
        // give 1.00. Rounding the decimal digits 1.005 gives 1.01.
        QTest::newRow("half up 1.005") << "en_US" << 1.005 << "    1.01" << u"$1.01"_qs;
        QTest::newRow("half up 0.125") << "en_US" << 0.125 << "    0.13" << u"$0.13"_qs;
        // The rounding carries through all the nines and adds a digit, which in the currency text
        // also calls for a thousands separator.
        QTest::newRow("carry 999.995") << "en_US" << 999.995 << " 1000.00" << u"$1,000.00"_qs;
        // The sign is decided after rounding: -0.001 rounds to zero and gets neither a minus nor
        // parentheses.
        QTest::newRow("tiny negative is zero") << "en_US" << -0.001 << "    0.00" << u"$0.00"_qs;
        // Nine digits before the decimal point exceed the precision of 8, so the currency text
        // drops symbol, separators and fixed decimals. The column text keeps its two decimals.
        QTest::newRow("beyond 8 digits is general") << "en_US" << 123456789.5 << "123456789.50" << u"123456789.5"_qs;
    }

    void formatsNumbers()
    {
        QFETCH(QString, name);
        QFETCH(double, value);
        const RegionalSettings rs = RegionalSettings::fromLocale(QLocale(name));
        QTEST(formatFloat8_2(value, rs), "column8_2");
        QTEST(formatCurrency(value, 8, 2, rs), "currency");
    }

    // Every form puts the symbol, the blank and the sign where its name says;
    // a region's form is only ever read from its locale, so a form no test
    // locale uses would otherwise go unchecked.
    void formatsEachCurrencyForm_data()
    {
        QTest::addColumn<CurrencyForm>("positive");
        QTest::addColumn<NegativeCurrencyForm>("negative");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // The first four rows vary the positive form with 1.5 and hold the negative one fixed; the
        // rows after them do the reverse with -1.5. The form held fixed should have no effect on
        // the text.
        QTest::newRow("SymbolAmount") << CurrencyForm::SymbolAmount << NegativeCurrencyForm::MinusSymbolAmount << 1.5
                                      << "R1,5";
        QTest::newRow("AmountSymbol") << CurrencyForm::AmountSymbol << NegativeCurrencyForm::MinusSymbolAmount << 1.5
                                      << "1,5R";
        QTest::newRow("SymbolSpaceAmount")
            << CurrencyForm::SymbolSpaceAmount << NegativeCurrencyForm::MinusSymbolAmount << 1.5 << "R 1,5";
        QTest::newRow("AmountSpaceSymbol")
            << CurrencyForm::AmountSpaceSymbol << NegativeCurrencyForm::MinusSymbolAmount << 1.5 << "1,5 R";
        QTest::newRow("SymbolAmountInParentheses")
            << CurrencyForm::SymbolAmount << NegativeCurrencyForm::SymbolAmountInParentheses << -1.5 << "(R1,5)";
        QTest::newRow("MinusSymbolAmount")
            << CurrencyForm::SymbolAmount << NegativeCurrencyForm::MinusSymbolAmount << -1.5 << "-R1,5";
        QTest::newRow("SymbolMinusAmount")
            << CurrencyForm::SymbolAmount << NegativeCurrencyForm::SymbolMinusAmount << -1.5 << "R-1,5";
        QTest::newRow("SymbolAmountMinus")
            << CurrencyForm::SymbolAmount << NegativeCurrencyForm::SymbolAmountMinus << -1.5 << "R1,5-";
        QTest::newRow("AmountSymbolInParentheses")
            << CurrencyForm::SymbolAmount << NegativeCurrencyForm::AmountSymbolInParentheses << -1.5 << "(1,5R)";
        QTest::newRow("MinusAmountSymbol")
            << CurrencyForm::SymbolAmount << NegativeCurrencyForm::MinusAmountSymbol << -1.5 << "-1,5R";
        QTest::newRow("AmountMinusSymbol")
            << CurrencyForm::SymbolAmount << NegativeCurrencyForm::AmountMinusSymbol << -1.5 << "1,5-R";
        QTest::newRow("AmountSymbolMinus")
            << CurrencyForm::SymbolAmount << NegativeCurrencyForm::AmountSymbolMinus << -1.5 << "1,5R-";
        QTest::newRow("MinusAmountSpaceSymbol")
            << CurrencyForm::SymbolAmount << NegativeCurrencyForm::MinusAmountSpaceSymbol << -1.5 << "-1,5 R";
        QTest::newRow("MinusSymbolSpaceAmount")
            << CurrencyForm::SymbolAmount << NegativeCurrencyForm::MinusSymbolSpaceAmount << -1.5 << "-R 1,5";
        QTest::newRow("AmountSpaceSymbolMinus")
            << CurrencyForm::SymbolAmount << NegativeCurrencyForm::AmountSpaceSymbolMinus << -1.5 << "1,5 R-";
        QTest::newRow("SymbolSpaceAmountMinus")
            << CurrencyForm::SymbolAmount << NegativeCurrencyForm::SymbolSpaceAmountMinus << -1.5 << "R 1,5-";
        QTest::newRow("SymbolSpaceMinusAmount")
            << CurrencyForm::SymbolAmount << NegativeCurrencyForm::SymbolSpaceMinusAmount << -1.5 << "R -1,5";
        QTest::newRow("AmountMinusSpaceSymbol")
            << CurrencyForm::SymbolAmount << NegativeCurrencyForm::AmountMinusSpaceSymbol << -1.5 << "1,5- R";
        QTest::newRow("SymbolSpaceAmountInParentheses")
            << CurrencyForm::SymbolAmount << NegativeCurrencyForm::SymbolSpaceAmountInParentheses << -1.5 << "(R 1,5)";
        QTest::newRow("AmountSpaceSymbolInParentheses")
            << CurrencyForm::SymbolAmount << NegativeCurrencyForm::AmountSpaceSymbolInParentheses << -1.5 << "(1,5 R)";
    }

    void formatsEachCurrencyForm()
    {
        QFETCH(CurrencyForm, positive);
        QFETCH(NegativeCurrencyForm, negative);
        QFETCH(double, value);
        // The symbol is not set here, so the R in the expected texts comes from the
        // default-constructed settings. A change of that default breaks the rows without any form
        // being wrong.
        RegionalSettings rs;
        rs.decimalSeparator = u',';
        rs.currencyFormat = positive;
        rs.negativeCurrencyFormat = negative;
        QTEST(formatCurrency(value, 8, 1, rs), "text");
    }

    // Ties go away from zero, judged on the shortest decimal digits that identify the double.
    // 2.675 is stored slightly below its written value and must still give 2.68, and 72.5 gives 73
    // where rounding half to even would give 72.
    void roundsOnShortestDigits_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("36.456") << 36.456 << 2 << "36.46";
        QTest::newRow("36.5 keeps two decimals") << 36.5 << 2 << "36.50";
        QTest::newRow("119.5 whole") << 119.5 << 0 << "120";
        QTest::newRow("72.5 whole") << 72.5 << 0 << "73";
        QTest::newRow("-72.5 away from zero") << -72.5 << 0 << "-73";
        QTest::newRow("0.5 whole") << 0.5 << 0 << "1";
        QTest::newRow("0.49 whole") << 0.49 << 0 << "0";
        // With 21 digits before the decimal point the value exceeds the precision of 15 passed
        // below, so the two decimals asked for do not apply.
        QTest::newRow("1e20 is general") << 1e20 << 2 << "1E20";
        QTest::newRow("2.675") << 2.675 << 2 << "2.68";
    }

    void roundsOnShortestDigits()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QTEST(formatFixed(value, 15, decimals, locale("en_US")), "text");
    }

    // The report's appending forms give formatFixed's and formatTimeHhMm's
    // text for every value, the roundings' edges and the general form included.
    void appendingFormsMatchTheStrings()
    {
        const RegionalSettings comma = locale("en_ZA");
        // Hand-picked edges: both zeros, values at or just under a rounding half, carries such as
        // 999.999, the smallest positive double, and whole numbers around the 15-digit limit,
        // where 1e14 has 15 digits and 1e15 has 16. Infinities and NaN have no digits to round at
        // all.
        QList<double> values = {0.0,
                                -0.0,
                                0.5,
                                -0.5,
                                0.005,
                                0.004999,
                                36.456,
                                2.675,
                                1.005,
                                9.995,
                                99.5,
                                999.999,
                                119.5,
                                -72.5,
                                1e-300,
                                5e-324,
                                1e14,
                                999999999999999.4,
                                1e15,
                                1e16,
                                1e20,
                                -1e20,
                                123456789012345.678,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
        // A fixed seed gives the same values on each run, so a failure can be repeated.
        quint64 seed = 12345;
        for (int i = 0; i < 20000; ++i) {
            // The product overflows and wraps modulo 2^64, which is defined for unsigned integers
            // and is what this generator relies on.
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            // The top four bits give 0 to 15. With 9, for example, the scale is 5 and the value
            // stays below 100000 in size.
            const int scale = int(seed >> 60) - 4; // 1e-4 .. 1e11
            // Dropping 11 bits leaves 53, which a double holds exactly, so the quotient lies from
            // 0 up to but not including 1. The sign comes from the lowest bit, which is among
            // those dropped.
            const double value = double(seed >> 11) / double(1ULL << 53) * std::pow(10.0, scale)
                * ((seed & 1) ? -1 : 1);
            values.append(value);
            // Adds a neighbour with about four decimals: 12.3456 is rounded to 12.346 and becomes
            // 12.3465.
            values.append(std::round(value * 1000) / 1000 + 0.0005);
        }
        // as_const keeps the range loop from detaching the list.
        for (double value : std::as_const(values)) {
            for (int decimals : {0, 2}) {
                // A precision of 4 brings the digit limit within reach of ordinary values such as
                // 123456.7, where 15 leaves it to the very large ones.
                for (int precision : {15, 4}) {
                    // The text already present must survive, so each pass starts from a fresh
                    // string with one character in it.
                    QString appended = QStringLiteral("x");
                    appendFixed(appended, value, precision, decimals, comma);
                    QCOMPARE(appended, u'x' + formatFixed(value, precision, decimals, comma));
                }
            }
            // Keeps the fraction of a day: -72.5 leaves -0.5 and so 0.5, which is noon. For an
            // infinity fmod gives NaN, so the time forms are compared on that as well.
            const double time = std::fabs(std::fmod(value, 1.0));
            QString time1 = QStringLiteral("y");
            appendTimeHhMm(time1, time, comma);
            QCOMPARE(time1, u'y' + formatTimeHhMm(time, comma));
        }
    }

    void formatsDatesAndTimes()
    {
        const QDate date(2026, 3, 5);
        QCOMPARE(formatDateDdMmmYyyy(date, locale("en_ZA")), QStringLiteral("05 Mar 2026"));
        // The month name is used as the locale gives it, with its own full stop; the day is padded
        // to two digits.
        QCOMPARE(formatDateDdMmmYyyy(date, locale("af_ZA")), QStringLiteral("05 Mrt. 2026"));
        // 32159 seconds of 86400, about 0.3722 of a day. The 59 seconds are cut off and not
        // rounded up, so the text stays at 08:55.
        const double fiveToNine = (8 * 3600 + 55 * 60 + 59) / 86400.0;
        QCOMPARE(formatTimeHhMm(fiveToNine, locale("en_ZA")), QStringLiteral("08:55"));
        QCOMPARE(formatTimeHhMm(fiveToNine, locale("fi_FI")), QStringLiteral("08.55"));
        QCOMPARE(formatTimeHhMm(0.0, locale("en_ZA")), QStringLiteral("00:00"));
    }

    void shortensLongTexts()
    {
        // A text of exactly the limit is returned unchanged, without an ellipsis.
        QCOMPARE(shortened(QString(100, u'y'), 100), QString(100, u'y'));
        // A character outside the basic plane is kept whole or left out whole.
        const QString astral = QString(98, u'z') + QString::fromUcs4(U"\U0001F600") + u'z';
        // The text has 98 + 2 + 1 = 101 UTF-16 units. Leaving room for the ellipsis would cut at
        // 99, between the two halves of the emoji, so the cut moves back to 98 and the result is
        // 99 units long.
        QCOMPARE(shortened(astral, 100), QString(98, u'z') + QChar(0x2026));
    }

    // Two locales with different separators are pinned in turn, so settings that ignored
    // setCurrent could not pass both checks. The last one stays in force afterwards.
    void currentSettingsCanBePinned()
    {
        RegionalSettings::setCurrent(locale("de_DE"));
        QCOMPARE(RegionalSettings::current().decimalSeparator, QChar(u','));
        RegionalSettings::setCurrent(locale("en_US"));
        QCOMPARE(RegionalSettings::current().decimalSeparator, QChar(u'.'));
    }
};

// Runs the tests without creating an application object. The moc include below is needed because
// the Q_OBJECT class is declared in a source file.
QTEST_APPLESS_MAIN(TestFormats)
#include "tst_formats.moc"
