// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_builder.h"

#include "vitals_texts.h"

#include "../platform/formats.h"

#include <QTextDocument>
#include <QTextOption>
#include <algorithm>

namespace vitals {

namespace {
// Qt keeps tab positions in pixels at 96 per inch and scales them for other devices.
constexpr qreal kPixelsPerPoint = 96.0 / 72.0;
// Shared by the three kinds of value; the number of decimals is passed separately, two for 'T' and
// none for 'H' and 'O'.
constexpr int kPrecision = 15;
} // namespace

ReportBuilder::ReportBuilder(QTextDocument* document, platform::Edition edition, const platform::RegionalSettings& rs)
    : FEdition(edition)
    , FSettings(rs)
    , FCursor(document)
{
    // A new cursor stands at the start of the document; moved to the end, it adds the report after
    // any text already there.
    FCursor.movePosition(QTextCursor::End);
}

// Belongs before addReadings, which leaves its tab stops and bold type in the formats addLine
// uses.
void ReportBuilder::addHeader(const QString& number, const AccountFields& fields)
{
    const VitalsTexts& texts = VitalsTexts::table();
    addLine(texts.accountLine(FEdition) + number);
    addLine(texts.nameLine(FEdition) + fields.name3 + QStringLiteral(", ") + fields.name2);
    addLine(texts.birthLine(FEdition) + fields.birth);
}

// The list is taken by value, so sorting it leaves the caller's order alone.
void ReportBuilder::addReadings(QList<Reading> readings)
{
    sortByTime(readings);

    QList<QTextOption::Tab> tabs;
    // A stop at 72 points, one inch, becomes 96 pixels.
    for (int points : kTabStopsPoints)
        tabs.append(QTextOption::Tab(points * kPixelsPerPoint, QTextOption::LeftTab));
    FBlockFormat.setTabPositions(tabs);
    // The last addLine already opened this block with the old format, so the tab stops must be set
    // on it directly.
    FCursor.setBlockFormat(FBlockFormat);
    addLine(QString());

    const VitalsTexts& texts = VitalsTexts::table();
    FCharFormat.setFontWeight(QFont::Bold);
    FCursor.setBlockCharFormat(FCharFormat);
    addLine(texts.title(FEdition));
    addLine(texts.columnHeaders(FEdition));
    addLine(texts.units(FEdition));
    // FCharFormat is still bold here, so the readings come out bold like their headings.
    for (const Reading& reading : std::as_const(readings))
        addLine(readingLine(reading, FSettings));
}

void ReportBuilder::sortByTime(QList<Reading>& readings)
{
    // A stable sort puts equal times in file order, as the exchange sort the
    // report was designed with did, without its cost on long lists.
    std::stable_sort(readings.begin(), readings.end(),
                     [](const Reading& a, const Reading& b) { return a.time < b.time; });
}

// The number of tabs picks the column: an 'H' value follows two, passing over the temperature
// column. A reading of any other type still gets a row, with its time alone.
QString ReportBuilder::readingLine(const Reading& reading, const platform::RegionalSettings& rs)
{
    const QString time = platform::formatTimeHhMm(reading.time, rs);
    switch (reading.type) {
    case u'T':
        return time + u'\t' + platform::formatFixed(reading.value, kPrecision, 2, rs);
    case u'H':
        return time + QStringLiteral("\t\t") + platform::formatFixed(reading.value, kPrecision, 0, rs);
    case u'O':
        return time + QStringLiteral("\t\t\t") + platform::formatFixed(reading.value, kPrecision, 0, rs);
    default:
        return time;
    }
}

// Ends by opening the next block, so the cursor is always left in an empty paragraph ready for the
// next line.
void ReportBuilder::addLine(const QString& text)
{
    FCursor.insertText(text, FCharFormat);
    FCursor.insertBlock(FBlockFormat, FCharFormat);
}

} // namespace vitals
