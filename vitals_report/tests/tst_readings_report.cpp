// SPDX-License-Identifier: GPL-3.0-or-later
// The readings report of both editions made from real files in a temporary
// folder: the account's lookup, the readings' order and forms, which error
// stops it where, and files another process is still writing.

#include "testing/report_fixtures.h"

#include "report/readings_report.h"

#include "platform/errors/app_error.h"
#include "platform/regional/regional_settings.h"
#include "platform/testing/scripted_clock.h"
#include "platform/testing/writer_process.h"
#include "platform/window/dialogs.h"
#include "platform/window/window_wait.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

using platform::Edition;
using vitals::ReadingsReport;
using namespace vitals::testing;

namespace {

// One heart reading a minute, from 23:59 back to 21:30, with the index as its value. For i = 149
// the hour is 23 - 2 = 21, the minute 59 - 29 = 30 and the value 149. The lines stand in exactly
// the reverse of the report's order.
QByteArray oneHundredFiftyDescending()
{
    QStringList icu;
    for (int i = 0; i < 150; ++i)
        icu.append(QStringLiteral("%1:%2,AB12,H,%3").arg(23 - i / 60).arg(59 - i % 60, 2, 10, QChar(u'0')).arg(i));
    return lines(icu);
}

// The report lines for oneHundredFiftyDescending. Counting the index down makes the times rise,
// from 21:30 with 149 to 23:59 with 0. The formulas for hour and minute must stay the same in both
// functions.
QStringList oneHundredFiftyAscending()
{
    QStringList expected;
    // Two tabs bring a heart value past the temperature column: i = 60 gives 22:59, two tabs and
    // 60.
    for (int i = 149; i >= 0; --i)
        expected.append(QStringLiteral("%1:%2\t\t%3").arg(23 - i / 60).arg(59 - i % 60, 2, 10, QChar(u'0')).arg(i));
    return expected;
}

// A hundred temperatures spread over the sixty minutes from 10:00 to 10:59. Indexes 60 to 99 start
// again at 10:00, so index 65 falls on 10:05 just as index 5 does.
QByteArray exactlyHundred()
{
    QStringList icu;
    for (int i = 0; i < 100; ++i)
        icu.append(QStringLiteral("10:%1,AB12,T,36.%2").arg(i % 60, 2, 10, QChar(u'0')).arg(i % 10));
    return lines(icu);
}

// Works out the expected lines by sorting the indexes of exactlyHundred by minute, with the same
// two formulas as there.
QStringList exactlyHundredSorted()
{
    // Minutes 0..39 occur twice; the stable order keeps the earlier file line first.
    QList<std::pair<int, int>> order; // (minute, index)
    for (int i = 0; i < 100; ++i)
        order.append({i % 60, i});
    // The comparison looks at the minute alone; comparing the index as well would hide what the
    // stable sort is for.
    std::stable_sort(order.begin(), order.end(), [](auto a, auto b) { return a.first < b.first; });
    QStringList expected;
    // The file gives one decimal and the report shows two, hence the added zero: index 7 is 36.7
    // in the file and 36.70 in the report.
    for (const auto& [minute, i] : order)
        expected.append(QStringLiteral("10:%1\t36.%2").arg(minute, 2, 10, QChar(u'0')).arg(i % 10) + u'0');
    return expected;
}

// Rows name only the fields that matter to them; the rest keep their defaults.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
QList<ReportCase> makeReportCases()
{
    // A text with no comma and no line break. The rows use it as a line that does not hold the
    // number, as a surname, as a time and as a value, so both the reading of very long lines and
    // the shortening of what is shown are covered.
    const QByteArray tenMegabytes(10 * 1024 * 1024, 'x');
    // Gives the decimal comma to the rows that name it; the others keep the default American
    // English and its point.
    const QLocale afrikaans(QLocale::Afrikaans, QLocale::SouthAfrica);
    // A long name in the header is cut to 1000 characters, the last of them the ellipsis.
    const QString shownField = QString(999, u'X') + QChar(0x2026);
    // A long text quoted in an error is cut to 4000 characters, the ellipsis included. The quotes
    // around it are not counted.
    const QString shownValue = QString(3999, u'x') + QChar(0x2026);
    // 37 * 4 + 2 = 150 characters, below the cut, so the error must quote all of them. The commas
    // make it invalid under a decimal point.
    const QString longValue = QStringLiteral("36,5").repeated(37) + QStringLiteral("36");
    // The fields go by position: name, INFO.TXT, ICU.txt, entry, outcome, reading lines, error,
    // surname, first name, birth and locale. A row that changes a late field must therefore fill
    // in those before it, which is why empty braces stand for unused reading lines or errors. Rows
    // that stop earlier expect the header of the first baby in kInfo.
    return {
        {"sorted by time, equal times in file order",
         bytes(kInfo),
         bytes(lines(
             {"10:00,AB12,T,37.15", "08:00,AB12,T,36.75", "09:00,AB12,H,128", "08:00,AB12,O,96", "07:00,CD34,T,36.1"})),
         "AB12",
         Outcome::Report,
         {"08:00\t36.75", "08:00\t\t\t96", "09:00\t\t128", "10:00\t37.15"}},
        {"8:05 and 08:05:59 both show as 08:05",
         bytes(kInfo),
         bytes(lines({"8:05,AB12,T,36.5", "08:05:59,AB12,H,72.5"})),
         "AB12",
         Outcome::Report,
         {"08:05\t36.50", "08:05\t\t73"}},
        {"AM and PM markers",
         bytes(kInfo),
         bytes(lines({"12:30 PM,AB12,O,97", "1:15 pm,AB12,H,120", "AM 6:00,AB12,O,95"})),
         "AB12",
         Outcome::Report,
         {"06:00\t\t\t95", "12:30\t\t\t97", "13:15\t\t120"}},
        {"halves away from zero",
         bytes(kInfo),
         bytes(lines({"01:00,AB12,T,36.456", "02:00,AB12,H,119.5", "03:00,AB12,O,97.5", "04:00,AB12,T,36.5"})),
         "AB12",
         Outcome::Report,
         {"01:00\t36.46", "02:00\t\t120", "03:00\t\t\t98", "04:00\t36.50"}},
        {"other type letters show the time only",
         bytes(kInfo),
         bytes(lines({"09:00,AB12,t,36.5", "07:30,AB12,X,1", "08:00,AB12,H,130"})),
         "AB12",
         Outcome::Report,
         {"07:30", "08:00\t\t130", "09:00"}},
        {"number anywhere, upper case only",
         bytes(kInfo),
         bytes(lines({"08:00,ab12,T,36.5", "09:00,XAB123,H,120", "10:00,CD34,O,AB12"})),
         "AB12",
         Outcome::HeaderOnly,
         {},
         "'AB12' is not a valid floating point value."},
        {"number inside a longer text is selected",
         bytes(kInfo),
         bytes(lines({"08:00,ab12,T,36.5", "09:00,XAB123,H,120"})),
         "AB12",
         Outcome::Report,
         {"09:00\t\t120"}},
        {"no readings", bytes(kInfo), bytes(lines({"08:00,CD34,T,36.5"})), "AB12", Outcome::Report, {}},
        {"one reading", bytes(kInfo), bytes(lines({"08:00,AB12,T,36.5"})), "AB12", Outcome::Report, {"08:00\t36.50"}},
        {"exactly 100 readings", bytes(kInfo), bytes(exactlyHundred()), "AB12", Outcome::Report,
         exactlyHundredSorted()},
        {"more than 100 readings are all listed", bytes(kInfo), bytes(oneHundredFiftyDescending()), "AB12",
         Outcome::Report, oneHundredFiftyAscending()},
        {"25:00 is not a time",
         bytes(kInfo),
         bytes(lines({"08:00,AB12,T,36.5", "25:00,AB12,T,36.5"})),
         "AB12",
         Outcome::HeaderOnly,
         {},
         "'25:00' is not a valid time."},
        {"a line without commas",
         bytes(kInfo),
         bytes(lines({"AB12 36.5"})),
         "AB12",
         Outcome::HeaderOnly,
         {},
         "'' is not a valid time."},
        {"a type field of two characters",
         bytes(kInfo),
         bytes(lines({"08:00,AB12,TX,36.5"})),
         "AB12",
         Outcome::HeaderOnly,
         {},
         "',36.5' is not a valid floating point value."},
        {"36,5 under a decimal point",
         bytes(kInfo),
         bytes(lines({"08:00,AB12,T,36,5"})),
         "AB12",
         Outcome::HeaderOnly,
         {},
         "'36,5' is not a valid floating point value."},
        {"36.5 under a decimal comma",
         bytes(kInfo),
         bytes(lines({"08:00,AB12,T,36.5"})),
         "AB12",
         Outcome::HeaderOnly,
         {},
         "'36.5' is not a valid floating point value.",
         "VAN DER MERWE",
         "JAN",
         "2024/03/15",
         afrikaans},
        {"36,5 under a decimal comma",
         bytes(kInfo),
         bytes(lines({"08:00,AB12,T,36,5", "09:00,AB12,H,72,5"})),
         "AB12",
         Outcome::Report,
         {"08:00\t36,50", "09:00\t\t73"},
         {},
         "VAN DER MERWE",
         "JAN",
         "2024/03/15",
         afrikaans},
        {"ICU.txt missing", bytes(kInfo), kMissing, "AB12", Outcome::HeaderOnly, {}, "File not found."},
        {"ICU.txt empty", bytes(kInfo), bytes(""), "AB12", Outcome::Report, {}},
        {"ICU.txt a folder", bytes(kInfo), kFolder, "AB12", Outcome::HeaderOnly, {}, "File access denied."},
        {"ICU.txt ends at 0x1A",
         bytes(kInfo),
         bytes("08:00,AB12,T,36.5\r\n\x1a"
               "09:00,AB12,H,120\r\n"),
         "AB12",
         Outcome::Report,
         {"08:00\t36.50"}},
        {"ICU.txt with CR-only line ends is one line",
         bytes(kInfo),
         bytes("08:00,AB12,T,36.5\r09:00,AB12,H,120\r"),
         "AB12",
         Outcome::HeaderOnly,
         {},
         "'36.509:00,AB12,H,120' is not a valid floating point value."},
        {"ICU.txt with a 10 MB line",
         bytes(kInfo),
         bytes(tenMegabytes + "\r\n" + lines({"08:00,AB12,T,36.5"})),
         "AB12",
         Outcome::Report,
         {"08:00\t36.50"}},
        {"ICU.txt with bytes Windows-1252 leaves undefined",
         bytes(kInfo),
         bytes("08:00,AB12\x81\x8d,T,36.5\r\n\x90\x9d\r\n"),
         "AB12",
         Outcome::Report,
         {"08:00\t36.50"}},
        {"ICU.txt a named pipe", bytes(kInfo), kPipe, "AB12", Outcome::HeaderOnly, {}, "File access denied."},
        {"a 10 MB value is named shortened",
         bytes(kInfo),
         bytes(lines({"08:00,AB12,T,36.5"}) + "09:00,AB12,H," + tenMegabytes),
         "AB12",
         Outcome::HeaderOnly,
         {},
         "'" + shownValue + "' is not a valid floating point value."},
        {"a 150-character value is named whole",
         bytes(kInfo),
         bytes(lines({"08:00,AB12,T,36.5", "09:00,AB12,T," + longValue})),
         "AB12",
         Outcome::HeaderOnly,
         {},
         "'" + longValue + "' is not a valid floating point value."},
        {"a 10 MB time is named shortened",
         bytes(kInfo),
         bytes(tenMegabytes + ",AB12,H,1\r\n"),
         "AB12",
         Outcome::HeaderOnly,
         {},
         "'" + shownValue + "' is not a valid time."},
        {"INFO.TXT missing", kMissing, bytes(""), "AB12", Outcome::Error, {}, "File not found."},
        {"INFO.TXT a folder", kFolder, bytes(""), "AB12", Outcome::Error, {}, "File access denied."},
        {"INFO.TXT a named pipe", kPipe, bytes(""), "AB12", Outcome::Error, {}, "File access denied."},
        {"INFO.TXT empty", bytes(""), bytes(""), "AB12", Outcome::Message},
        {"number not in INFO.TXT", bytes(kInfo), bytes(""), "ZZ99", Outcome::Message},
        {"ab12 is looked up as AB12",
         bytes(lines({"Ab12,Jan,Botha,2024/01/02,"})),
         bytes(""),
         "ab12",
         Outcome::Report,
         {},
         {},
         "BOTHA",
         "JAN",
         "2024/01/02"},
        {"the first of two lines wins",
         bytes(lines({"AB12,Jan,Botha,2024/01/02,", "AB12,Piet,Smit,2024/05/06,"})),
         bytes(""),
         "AB12",
         Outcome::Report,
         {},
         {},
         "BOTHA",
         "JAN",
         "2024/01/02"},
        {"a longer first field matches",
         bytes(lines({"AB123,Jan,Botha,2024/01/02,"})),
         bytes(""),
         "AB12",
         Outcome::Report,
         {},
         {},
         "BOTHA",
         "JAN",
         "2024/01/02"},
        {"four fields: no date of birth",
         bytes(lines({"AB12,Jan,Botha,2024/01/02"})),
         bytes(""),
         "AB12",
         Outcome::Report,
         {},
         {},
         "BOTHA",
         "JAN",
         ""},
        {"two fields: all empty", bytes(lines({"AB12,Jan"})), bytes(""), "AB12", Outcome::Report, {}, {}, "", "", ""},
        {"INFO.TXT ends at 0x1A",
         bytes("CD34,A,B,C,\r\n\x1a"
               "AB12,Jan,Botha,2024/01/02,\r\n"),
         bytes(""), "AB12", Outcome::Message},
        {"INFO.TXT with CR-only line ends is one line", bytes("CD34,A,B,C,\rAB12,Jan,Botha,2024/01/02,\r"), bytes(""),
         "AB12", Outcome::Message},
        {"INFO.TXT with a 10 MB line",
         bytes(lines({"AB12,Jan,Botha,2024/01/02,"}).prepend(tenMegabytes + "\r\n")),
         bytes(""),
         "AB12",
         Outcome::Report,
         {},
         {},
         "BOTHA",
         "JAN",
         "2024/01/02"},
        {"a 10 MB surname is shown shortened",
         bytes("AB12,Jan," + tenMegabytes + ",2024/01/02,\r\n"),
         bytes(""),
         "AB12",
         Outcome::Report,
         {},
         {},
         shownField,
         "JAN",
         "2024/01/02"},
        {"INFO.TXT with undefined bytes",
         bytes("AB12,J\x81n,Botha,2024/01/02,\r\n"),
         bytes(""),
         "AB12",
         Outcome::Report,
         {},
         {},
         "BOTHA",
         QStringLiteral("J") + QChar(0x81) + u'N',
         "2024/01/02"},
        {"INFO.TXT upper-cases a to z only",
         bytes(platform::cp1252::encode(QString::fromUtf8("AB12,René,Coetzée,12 mei 2024,\r\n"))),
         bytes(""),
         "AB12",
         Outcome::Report,
         {},
         {},
         QString::fromUtf8("COETZéE"),
         QString::fromUtf8("RENé"),
         "12 MEI 2024"},
        // A wrong form never opens INFO.TXT, so its absence goes unnoticed.
        {"empty entry", kMissing, kMissing, "", Outcome::Message},
        {"AB1", kMissing, kMissing, "AB1", Outcome::Message},
        {"AB123", kMissing, kMissing, "AB123", Outcome::Message},
        {"leading blank", kMissing, kMissing, " AB12", Outcome::Message},
        {"1234", kMissing, kMissing, "1234", Outcome::Message},
        {"ABCD", kMissing, kMissing, "ABCD", Outcome::Message},
        {"A1B2", kMissing, kMissing, "A1B2", Outcome::Message},
    };
}
#pragma GCC diagnostic pop

// Made once: every row of the table reads the same list.
const QList<ReportCase>& reportCases()
{
    // Building the list allocates several texts of 10 MB. As a static it also outlives each test,
    // so that references to its cases stay valid.
    static const QList<ReportCase> cases = makeReportCases();
    return cases;
}

// The text the user reads of a report's error; empty when there is none.
QString errorText(const ReadingsReport::Result& result)
{
    if (!result.error)
        return {};
    // An exception_ptr gives no access to its exception except by throwing it again. Anything that
    // is not an AppError leaves this function and is not turned into text.
    try {
        std::rethrow_exception(result.error);
    } catch (const platform::AppError& error) {
        // The texts expected here close with a full stop, which the bare message of a ConvertError
        // does not have.
        return platform::errorReportText(error.message());
    }
}

} // namespace

// Each test lays INFO.TXT and ICU.txt in a new folder, has make() run the report on them, and
// compares the document, the error and the two flags for left-out lines with its case. The tables
// carry just an index into a list of cases, and each row runs once for each edition.
class TestReadingsReport : public QObject
{
    Q_OBJECT

private:
    ReadingsReport::Result make(Edition edition, const QString& entry, const QLocale& locale);

    // Made anew by init for each row, so no row sees the files of another.
    std::unique_ptr<QTemporaryDir> FDir;
    // The document the report asked for, if it asked.
    std::unique_ptr<QTextDocument> FDocument;

private Q_SLOTS:
    void initTestCase_data();
    void init();
    void cleanup();

    void report_data();
    void report();
    void fileStillBeingWritten_data();
    void fileStillBeingWritten();
};

// Runs the report on the files in FDir. The document is made inside the callback, so FDocument
// stays null unless the report asks for one; the tests use this to tell that the report on view
// would be left alone. The report gets a bare pointer and FDocument keeps the ownership, so it
// must live until the checks on result.document are done.
ReadingsReport::Result TestReadingsReport::make(Edition edition, const QString& entry, const QLocale& locale)
{
    return ReadingsReport(edition).make(FDir->path(), entry, platform::RegionalSettings::fromLocale(locale), [this] {
        FDocument = std::make_unique<QTextDocument>();
        return FDocument.get();
    });
}

// Every test runs once for each edition.
void TestReadingsReport::initTestCase_data()
{
    // A column of the global table, which the tests read with QFETCH_GLOBAL and not with QFETCH.
    QTest::addColumn<Edition>("edition");
    QTest::newRow("af") << Edition::Afrikaans;
    QTest::newRow("en") << Edition::English;
}

void TestReadingsReport::init()
{
    // The report is read as the window reads it, whose waits show it busy.
    platform::installWindowWait();
    FDir = std::make_unique<QTemporaryDir>();
    // Without a folder the row stops here, before any file is laid.
    QVERIFY(FDir->isValid());
}

void TestReadingsReport::cleanup()
{
    // Qt Test calls cleanup after a failed row too. The next row therefore starts with a null
    // FDocument, as its checks for an unasked document need.
    FDocument.reset();
    FDir.reset();
}

void TestReadingsReport::report_data()
{
    addCaseRows(reportCases());
}

void TestReadingsReport::report()
{
    QFETCH_GLOBAL(Edition, edition);
    QFETCH(int, index);
    // A reference is enough, as the list behind reportCases() lives as long as the program.
    const ReportCase& c = reportCases().at(index);
    const EditionTexts& t = textsOf(edition);
    // For a missing file lay() does nothing and reports success, so the report meets an absent
    // file.
    QVERIFY(lay(FDir->filePath(QStringLiteral("INFO.TXT")), c.info));
    QVERIFY(lay(FDir->filePath(QStringLiteral("ICU.txt")), c.icu));

    const ReadingsReport::Result result = make(edition, c.entry, c.locale);

    // The header shows the number in upper case, also where the entry was typed as ab12.
    const QString number = c.entry.toUpper();
    const QString head = header(t, number, c.name3, c.name2, c.birth);
    // lay() dates the files an hour back, so neither may count as still being written. This holds
    // for all four outcomes, and is therefore checked before the switch.
    QVERIFY(!result.infoLineLeftOut);
    QVERIFY(!result.latestLeftOut);
    switch (c.outcome) {
    case Outcome::Report: {
        // The headings are expected even when no reading follows, as with an empty ICU.txt.
        QString expected = head + headings(t);
        for (const QString& line : c.readingLines)
            expected += line + u'\n';
        // Compares the pointers: the result must be the very document that the callback handed
        // out. Two null pointers would pass as equal, which is why the next check is needed.
        QCOMPARE(result.document, FDocument.get());
        QVERIFY(result.document);
        QCOMPARE(result.document->toPlainText(), expected);
        QCOMPARE(errorText(result), QString());
        break;
    }
    // The account was found but ICU.txt failed. The header stands alone, without the headings and
    // without readings from good lines before the bad one: in the 25:00 row the valid 08:00 line
    // is not shown.
    case Outcome::HeaderOnly:
        QCOMPARE(result.document, FDocument.get());
        QVERIFY(result.document);
        QCOMPARE(result.document->toPlainText(), head);
        QCOMPARE(errorText(result), c.error);
        break;
    // The entry has the wrong form or is not in INFO.TXT. That is an ordinary answer, with neither
    // a document nor an error.
    case Outcome::Message:
        QVERIFY(!result.document);
        QVERIFY(!FDocument); // the view keeps its report
        QCOMPARE(errorText(result), QString());
        break;
    // INFO.TXT itself could not be read, so there is no baby to head a report and the error comes
    // alone.
    case Outcome::Error:
        QVERIFY(!result.document);
        QVERIFY(!FDocument); // the view keeps its report
        QCOMPARE(errorText(result), c.error);
        break;
    }
}

void TestReadingsReport::fileStillBeingWritten_data()
{
    // The index points into a list that the test builds again for itself, so stillWrittenCases()
    // must give the same order at each call.
    addCaseRows(stillWrittenCases());
}

// Lays two complete files, replaces one with the unfinished bytes of the case, and lets a second
// process act on it while the report waits. The scripted clock sets the age of the file, calls the
// steps and records the waits, so a row does not hang on chance timing.
void TestReadingsReport::fileStillBeingWritten()
{
    QFETCH_GLOBAL(Edition, edition);
    QFETCH(int, index);
    // stillWrittenCases() returns by value, so the list is kept here for the reference below to
    // stay valid.
    const QList<StillWrittenCase> cases = stillWrittenCases();
    const StillWrittenCase& c = cases.at(index);
    const EditionTexts& t = textsOf(edition);
    // Both files begin whole and an hour old, which leaves the file of the case as the one that is
    // unsettled. The single reading in ICU.txt is also what the INFO.TXT rows expect to see once
    // their lookup succeeds.
    QVERIFY(lay(FDir->filePath(QStringLiteral("INFO.TXT")), bytes(kInfo)));
    QVERIFY(lay(FDir->filePath(QStringLiteral("ICU.txt")), bytes(lines({"08:00,AB12,T,36.5"}))));
    const QString file = FDir->filePath(c.file);
    // Must come before the writer starts and before the clock is set, since it changes both the
    // content and the modification time.
    QVERIFY(writeBytes(file, c.written));
    // Its steps are shell commands: descriptor 3 is the open file, to which they add the rest of a
    // line, and $1 is the path, by which they shorten or replace it.
    platform::testing::WriterProcess writer(file);
    QVERIFY(writer.started());
    platform::testing::ScriptedReadClock clock;
    // Puts the clock the given time after the file's last change. At 0 or 1000 ms an unfinished
    // line may still grow; at 60000 ms the rows expect it to be read as it stands, so "36."
    // becomes 36.00.
    clock.setAfterModified(file, std::chrono::milliseconds(c.ageMs));
    // The number of the wait picks the step, and waits beyond the last step leave the file as it
    // is. A failing QVERIFY returns from the lambda alone, but Qt Test still marks the row as
    // failed.
    clock.onWait = [&](int wait) {
        if (wait < c.steps.size())
            QVERIFY(writer.run(c.steps[wait]));
    };

    const ReadingsReport::Result result = make(edition, QStringLiteral("AB12"),
                                               QLocale(QLocale::English, QLocale::UnitedStates));

    const QString head = header(t, QStringLiteral("AB12"), QStringLiteral("VAN DER MERWE"), QStringLiteral("JAN"),
                                QStringLiteral("2024/03/15"));
    // The lookup in INFO.TXT came to nothing, so the report must not even have asked for a
    // document.
    if (c.shown == Shown::Previous) {
        QVERIFY(!result.document);
        QVERIFY(!FDocument);
    } else {
        QVERIFY(result.document);
        // A file that changed under the reader leaves just the header, though its first reading
        // was complete; otherwise the whole report is compared.
        QCOMPARE(result.document->toPlainText(), c.shown == Shown::HeaderOnly ? head : fullReport(t, c.readingLines));
    }
    // Each flag is compared in both directions, so a row also fails when the user would be told
    // something that does not apply.
    QCOMPARE(result.latestLeftOut, c.told == Told::ReadingLeftOut);
    QCOMPARE(result.infoLineLeftOut, c.told == Told::InfoLineLeftOut);
    // The message names the file by its full path, in the language of the edition.
    QCOMPARE(errorText(result), c.told == Told::FileChanged ? t.fileChanged.arg(file) : QString());
    // The parentheses matter: they make a list of c.waits elements of 300, while braces would make
    // a list of the two numbers. An unfinished line is given up after three waits, 900 ms in all,
    // and another baby's line costs none.
    QCOMPARE(clock.waitsMs, QList<int>(c.waits, 300));
    QVERIFY(clock.busyThroughout);
    // A busy cursor left set after the report would cover the whole application, so none may
    // remain.
    QVERIFY(!QGuiApplication::overrideCursor());
}

// QTextDocument and the override cursor need a GUI application object, which QTEST_APPLESS_MAIN
// would not create.
QTEST_MAIN(TestReadingsReport)
#include "tst_readings_report.moc"
