// SPDX-License-Identifier: GPL-3.0-or-later
// The report's document line by line: each line's text, the paragraph format
// it stands in (tab stops) and the character format of every character and of
// its line end, as the view shows, the RTF holds and the printer prints them.

#include "testing/report_fixtures.h"

#include "report/report_builder.h"

#include "platform/regional/regional_settings.h"

#include <QGuiApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using platform::Edition;
using vitals::AccountFields;
using vitals::Reading;
using vitals::ReportBuilder;
using namespace vitals::testing;

namespace {

// One line of the document as a reader sees it: where a paragraph or a line
// break ends it.
struct Line
{
    QString text;
    QTextBlockFormat paragraph;
    // The format of each of its characters and, last, of its line end (none
    // for the document's last line).
    QList<QTextCharFormat> characters;

    bool operator==(const Line&) const = default;
};

QString describe(const QTextFormat& format)
{
    QStringList parts;
    const QMap<int, QVariant> properties = format.properties();
    for (auto it = properties.begin(); it != properties.end(); ++it)
        parts.append(QStringLiteral("%1=%2").arg(it.key(), 0, 16).arg(it.value().toString()));
    return parts.join(u' ');
}

QList<Line> linesOf(const QTextDocument& document)
{
    QList<Line> lines{Line()};
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        lines.last().paragraph = block.blockFormat();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString text = it.fragment().text();
            for (QChar c : text) {
                lines.last().characters.append(it.fragment().charFormat());
                if (c == QChar::LineSeparator) {
                    lines.append(Line());
                    lines.last().paragraph = block.blockFormat();
                } else {
                    lines.last().text += c;
                }
            }
        }
        // The paragraph's end takes the format of the paragraph after it.
        const QTextBlock next = block.next();
        if (next.isValid()) {
            lines.last().characters.append(next.charFormat());
            lines.append(Line());
        }
    }
    return lines;
}

QList<Reading> fixtureReadings(int count)
{
    QList<Reading> readings;
    const char16_t types[] = {u'T', u'H', u'O', u'x'};
    for (int i = 0; i < count; ++i) {
        // Descending minutes with repeats, so the sort moves lines and keeps equal times in order.
        const double time = (20 * 60 - (i / 2) % 600) / 1440.0;
        readings.append({time, types[i % 4], 36.0 + i * 0.125});
    }
    return readings;
}

} // namespace

class TestReportBuilder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void linesAndFormats_data();
    void linesAndFormats();
};

void TestReportBuilder::initTestCase_data()
{
    QTest::addColumn<Edition>("edition");
    QTest::newRow("af") << Edition::Afrikaans;
    QTest::newRow("en") << Edition::English;
}

void TestReportBuilder::linesAndFormats_data()
{
    QTest::addColumn<int>("readings");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("a long stay") << 1000;
}

void TestReportBuilder::linesAndFormats()
{
    QFETCH_GLOBAL(Edition, edition);
    QFETCH(int, readings);
    const EditionTexts& t = textsOf(edition);
    const platform::RegionalSettings rs = platform::RegionalSettings::fromLocale(QLocale::c());

    QTextDocument document;
    ReportBuilder builder(&document, edition, rs);
    builder.addHeader(
        QStringLiteral("AB12"),
        AccountFields{QStringLiteral("JAN"), QStringLiteral("VAN DER MERWE"), QStringLiteral("2024/03/15")});
    QList<Reading> list = fixtureReadings(readings);
    builder.addReadings(list);

    QList<Reading> sorted = list;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Reading& a, const Reading& b) { return a.time < b.time; });
    QStringList readingLines;
    for (const Reading& r : std::as_const(sorted)) {
        const int minutes = qRound(r.time * 1440);
        QString line =
            QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QChar(u'0')).arg(minutes % 60, 2, 10, QChar(u'0'));
        if (r.type == u'T')
            line += u'\t' + QString::number(r.value, 'f', 2);
        else if (r.type == u'H')
            line += QStringLiteral("\t\t") + QString::number(std::round(r.value), 'f', 0);
        else if (r.type == u'O')
            line += QStringLiteral("\t\t\t") + QString::number(std::round(r.value), 'f', 0);
        readingLines.append(line);
    }
    const QStringList texts = fullReport(t, readingLines).split(u'\n');

    // The three header lines are plain on the view's default stops; from the
    // empty line on every paragraph has the three stops, and from the title
    // on every character is bold, line ends included.
    QTextBlockFormat tabStops;
    tabStops.setTabPositions(ReportBuilder::readingTabs());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QList<Line> expected;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        Line line{texts[i], i < 3 ? QTextBlockFormat() : tabStops, {}};
        const bool last = i == texts.size() - 1;
        for (qsizetype c = 0; c < texts[i].size() + (last ? 0 : 1); ++c)
            line.characters.append(i < 3 || (i == 3 && c == 0) ? QTextCharFormat() : bold);
        expected.append(line);
    }
    const QList<Line> actual = linesOf(document);
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        QCOMPARE(actual[i].text, expected[i].text);
        if (!(actual[i].paragraph == expected[i].paragraph))
            QFAIL(qPrintable(QStringLiteral("line %1: %2").arg(i).arg(describe(actual[i].paragraph))));
        QCOMPARE(actual[i].characters.size(), expected[i].characters.size());
        for (qsizetype c = 0; c < actual[i].characters.size(); ++c) {
            if (!(actual[i].characters[c] == expected[i].characters[c]))
                QFAIL(qPrintable(
                    QStringLiteral("line %1 char %2: %3").arg(i).arg(c).arg(describe(actual[i].characters[c]))));
        }
    }
    QCOMPARE(document.toPlainText(), fullReport(t, readingLines));
}

QTEST_MAIN(TestReportBuilder)
#include "tst_report_builder.moc"
