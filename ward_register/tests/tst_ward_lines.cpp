// SPDX-License-Identifier: GPL-3.0-or-later
// The texts the ward register shows and writes, from fixed inputs: the day's
// summary on a fixed date, and the patient list as a document.
#include "testing/edition_facts.h"

#include "day/patient_record.h"
#include "day/ward_day.h"
#include "day/ward_lines.h"
#include "window/patient_list.h"

#include "platform/errors/leak_report.h"
#include "platform/regional/regional_settings.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

using namespace ward;
using platform::Edition;
using platform::RegionalSettings;

// Runs the ward's text-making code on fixed dates, totals and patients and compares the result
// character for character. The edition is a global data row, so it multiplies with the rows of
// daySummary_data. Wording comes from the edition's facts, while date and money formats come from
// a RegionalSettings built from an explicit locale and passed in as an argument. DayTotals is
// declared a metatype here so that it can be a data column.
Q_DECLARE_METATYPE(ward_lines::DayTotals)

namespace {

const QLocale kAfrikaansSouthAfrica(QLocale::Afrikaans, QLocale::SouthAfrica);
const QLocale kEnglishUnitedStates(QLocale::English, QLocale::UnitedStates);

} // namespace

class TestWardLines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every test runs once for each edition.
    void initTestCase_data()
    {
        // The name and type must match the QFETCH_GLOBAL calls in the tests, which look the column
        // up by its string.
        QTest::addColumn<Edition>("edition");
        for (const EditionFacts* f : {&kAfrikaans, &kEnglish})
            QTest::newRow(f->tag) << f->edition;
    }

    // Runs after each data row, once the test's locals such as the WardDay are destroyed, so a
    // count above zero belongs to the row just finished.
    void cleanup() { QCOMPARE(platform::LiveObjects::total(), 0); }

    void daySummary_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<ward_lines::DayTotals>("totals");
        QTest::addColumn<QStringList>("values"); // date, three counts, income
        const ward_lines::DayTotals busy{3, 1, 2, 1949.0};
        // Empty braces zero the counts and the income; the summary still prints them, as "0" and
        // "R0,00".
        const ward_lines::DayTotals none{};
        const ward_lines::DayTotals large{51, 20, 25, 1234567.5};
        // The day has two digits, the month is the locale's short name with its dot, and thousands
        // are split by a no-break space, so 1949.0 becomes R1 949,00.
        QTest::newRow("af_ZA, busy day in March") << kAfrikaansSouthAfrica << QDate(2026, 3, 5) << busy
                                                  << QStringList{"05 Mrt. 2026", "3", "1", "2", u"R1\u00a0949,00"_qs};
        QTest::newRow("af_ZA, quit at once on the last day of the year")
            << kAfrikaansSouthAfrica << QDate(2025, 12, 31) << none
            << QStringList{"31 Des. 2025", "0", "0", "0", "R0,00"};
        QTest::newRow("en_US, busy day in May") << kEnglishUnitedStates << QDate(2026, 5, 1) << busy
                                                << QStringList{"01 May 2026", "3", "1", "2", "$1,949.00"};
        QTest::newRow("en_US, a large income") << kEnglishUnitedStates << QDate(2026, 1, 9) << large
                                               << QStringList{"09 Jan 2026", "51", "20", "25", "$1,234,567.50"};
    }

    void daySummary()
    {
        QFETCH_GLOBAL(Edition, edition);
        QFETCH(QLocale, locale);
        QFETCH(QDate, date);
        QFETCH(ward_lines::DayTotals, totals);
        QFETCH(QStringList, values);
        const EditionFacts& f = factsOf(edition);
        // Same order as the values column, since the two lists are paired by index.
        const QStringList labels{QString::fromLatin1(f.dateLabel), QString::fromLatin1(f.todayLabel),
                                 QString::fromLatin1(f.transferredLabel), QString::fromLatin1(f.dischargedLabel),
                                 QString::fromLatin1(f.incomeLabel)};
        QStringList items;
        // Nothing is put between label and value, so any spacing must be part of the edition's
        // label.
        for (int i = 0; i < 5; ++i)
            items.append(labels[i] + values[i]);
        // Two carriage returns between items and nothing after the last.
        QCOMPARE(ward_lines::daySummary(edition, date, totals, RegionalSettings::fromLocale(locale)),
                 items.join(QStringLiteral("\r\r")));
    }

    void listLineOfAnEmptySlot()
    {
        QFETCH_GLOBAL(Edition, edition);
        // A null patient gives the slot number followed directly by the edition's text, with no
        // name or amount.
        QCOMPARE(ward_lines::listLine(edition, 7, nullptr, RegionalSettings::fromLocale(kAfrikaansSouthAfrica)),
                 QStringLiteral("7") + QString::fromLatin1(factsOf(edition).noObject));
    }

    void patientList()
    {
        QFETCH_GLOBAL(Edition, edition);
        const EditionFacts& f = factsOf(edition);
        const RegionalSettings rs = RegionalSettings::fromLocale(kAfrikaansSouthAfrica);
        const QString header = QString::fromLatin1(f.header);
        WardDay day(edition);
        QTextDocument document;

        // Filled before anyone is registered, the document holds just the header and its line end.
        patient_list::fill(document, edition, day, rs);
        QCOMPARE(document.toPlainText(), header + u'\n');

        const QString thirty = QStringLiteral("Abcdefghij").repeated(3);
        // The three flags add up: 325 for the first, 423 for the second and 876 for the third.
        // Both of the first two give 748, and all three 1624.
        day.registerPatient(QStringLiteral("Anna"), true, false, false);
        // 33 characters, of which the list keeps the first 30.
        day.registerPatient(thirty + QStringLiteral("XYZ"), false, true, true);
        day.registerPatient(QStringLiteral("   "), true, true, true);
        day.registerPatient(u"Zoë Ŵang"_qs, true, true, false);
        // The same name and flags again make a second entry, not a replacement.
        day.registerPatient(u"Zoë Ŵang"_qs, true, true, false);
        // Tab, carriage return and line feed each become one space, so the name ends in two spaces
        // and can't break the line or its tab stop.
        day.registerPatient(QStringLiteral("Ben\tSmit\r\n"), false, false, true);
        patient_list::fill(document, edition, day, rs);
        // Amounts are padded to seven characters without a thousands separator, unlike the day's
        // summary. In names, ë survives but Ŵ turns into a question mark.
        const QString expected = header + u'\n' + QStringLiteral("1. Anna\tR  325,00\n") + QStringLiteral("2. ")
            + thirty + QStringLiteral("\tR 1299,00\n") + QStringLiteral("3.    \tR 1624,00\n")
            + u"4. Zoë ?ang\tR  748,00\n"_qs + u"5. Zoë ?ang\tR  748,00\n"_qs
            + QStringLiteral("6. Ben Smit  \tR  876,00\n");
        QCOMPARE(document.toPlainText(), expected);
        patient_list::fill(document, edition, day, rs);
        QCOMPARE(document.toPlainText(), expected); // replaced, not added to

        // Every line bold, each paragraph with its one tab stop at 100 points.
        int blocks = 0;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next(), ++blocks) {
            const QList<QTextOption::Tab> tabs = block.blockFormat().tabPositions();
            QCOMPARE(tabs.size(), 1);
            QCOMPARE(tabs[0].type, QTextOption::LeftTab);
            // Points to pixels at 96 per inch: 100 points are about 133.3.
            QCOMPARE(tabs[0].position, 100.0 * 96.0 / 72.0);
            // The empty last paragraph has no fragments, so only its tab stop is checked.
            for (auto it = block.begin(); !it.atEnd(); ++it)
                QCOMPARE(it.fragment().charFormat().fontWeight(), int(QFont::Bold));
        }
        QCOMPARE(blocks, 8); // header, six patients, and the paragraph after the last line
    }
};

QTEST_MAIN(TestWardLines)
#include "tst_ward_lines.moc"
