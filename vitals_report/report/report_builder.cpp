// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_builder.h"

#include "report/vitals_texts.h"

#include "platform/formats.h"
#include "platform/regional_settings.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>

namespace vitals {

namespace {
// Qt keeps tab positions in pixels at 96 per inch and scales them for other devices.
constexpr qreal kPixelsPerPoint = 96.0 / 72.0;
constexpr int kPrecision = 15;
} // namespace

ReportBuilder::ReportBuilder(QTextDocument* document, platform::Edition edition, const platform::RegionalSettings& rs)
    : FEdition(edition)
    , FSettings(rs)
    , FCursor(document)
{
    FCursor.movePosition(QTextCursor::End);
}

QList<QTextOption::Tab> ReportBuilder::readingTabs()
{
    QList<QTextOption::Tab> tabs;
    for (int points : kTabStopsPoints)
        tabs.append(QTextOption::Tab(points * kPixelsPerPoint, QTextOption::LeftTab));
    return tabs;
}

void ReportBuilder::addHeader(const QString& number, const AccountFields& fields)
{
    const auto shown = [](const QString& field) { return platform::shortened(field, kFieldLength); };
    insert(kTexts.accountLine(FEdition) + number + u'\n' + kTexts.nameLine(FEdition) + shown(fields.name3)
               + QStringLiteral(", ") + shown(fields.name2) + u'\n' + kTexts.birthLine(FEdition) + shown(fields.birth)
               + u'\n',
           QTextCharFormat());
}

void ReportBuilder::addReadings(QList<Reading> readings)
{
    sortByTime(readings);
    QTextBlockFormat tabStops;
    tabStops.setTabPositions(readingTabs());
    FCursor.setBlockFormat(tabStops);
    // A view that lays out only the lines in sight takes its stops from the
    // document, not the paragraph; the header lines hold no tabs, so the
    // readings' stops serve every line on screen.
    QTextDocument* document = FCursor.document();
    QTextOption option = document->defaultTextOption();
    option.setTabs(readingTabs());
    document->setDefaultTextOption(option);
    insert(QStringLiteral("\n"), QTextCharFormat()); // the empty line before the headings stays plain

    QString text = kTexts.title(FEdition) + u'\n' + kTexts.columnHeaders(FEdition) + u'\n' + kTexts.units(FEdition)
        + u'\n';
    text.reserve(text.size() + readings.size() * 16);
    for (const Reading& reading : std::as_const(readings)) {
        text += readingLine(reading, FSettings);
        text += u'\n';
    }
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    insert(text, bold);
}

void ReportBuilder::sortByTime(QList<Reading>& readings)
{
    // A stable sort puts equal times in file order, as the exchange sort the
    // report was designed with did, without its cost on long lists.
    std::stable_sort(readings.begin(), readings.end(),
                     [](const Reading& a, const Reading& b) { return a.time < b.time; });
}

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

void ReportBuilder::insert(const QString& text, const QTextCharFormat& format)
{
    QTextDocument* document = FCursor.document();
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    // Each line break starts a paragraph in the cursor's block format, its
    // text in `format`.
    FCursor.insertText(text, format);
    document->setUndoRedoEnabled(undo);
}

} // namespace vitals
