// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_builder.h"

#include "report/served_work.h"
#include "report/vitals_texts.h"

#include "platform/regional/formats.h"
#include "platform/regional/regional_settings.h"

#include <QAbstractTextDocumentLayout>
#include <QSignalBlocker>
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

void ReportBuilder::addReadings(QList<Reading> readings, ServedWork* served)
{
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

    // The window's thread may read the regional settings again meanwhile.
    const auto text = [&readings, edition = FEdition, rs = FSettings] { return readingsText(readings, edition, rs); };
    QStringList pieces = served ? served->offThread(text) : text();
    // The lines say all that the readings held: they go before the document
    // grows, so that the two are never held at once.
    readings = QList<Reading>();
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // A view answers each change of the document's size by laying out its
    // last paragraphs again: told once, after the last piece, it does so once.
    auto* layout = document->findChild<QAbstractTextDocumentLayout*>(QString(), Qt::FindDirectChildrenOnly);
    QSignalBlocker quiet(layout);
    for (QString& piece : pieces) {
        insert(piece, bold);
        piece = QString();
        if (served)
            served->step();
    }
    if (layout) {
        quiet.unblock();
        Q_EMIT layout->documentSizeChanged(layout->documentSize());
        Q_EMIT layout->update();
    }
}

QStringList ReportBuilder::readingsText(QList<Reading>& readings, platform::Edition edition,
                                        const platform::RegionalSettings& rs)
{
    sortByTime(readings);

    constexpr qsizetype kLinesPerPiece = qsizetype(kLinesPerParagraph) * 256;
    constexpr qsizetype kCharactersPerLine = 12;
    QStringList pieces;
    QString text = kTexts.title(edition) + u'\n' + kTexts.columnHeaders(edition) + u'\n' + kTexts.units(edition)
        + u'\n';
    text.reserve(text.size() + std::min(readings.size(), kLinesPerPiece) * kCharactersPerLine);
    for (qsizetype i = 0; i < readings.size(); ++i) {
        appendReadingLine(text, readings[i], rs);
        const bool paragraphEnds = (i + 1) % kLinesPerParagraph == 0 || i + 1 == readings.size();
        text += paragraphEnds ? QChar(u'\n') : QChar(QChar::LineSeparator);
        if ((i + 1) % kLinesPerPiece == 0) {
            pieces.append(std::move(text));
            text = QString();
            text.reserve(std::min(readings.size() - i, kLinesPerPiece) * kCharactersPerLine);
        }
    }
    if (!text.isEmpty())
        pieces.append(std::move(text));
    return pieces;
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
    QString line;
    appendReadingLine(line, reading, rs);
    return line;
}

void ReportBuilder::appendReadingLine(QString& out, const Reading& reading, const platform::RegionalSettings& rs)
{
    // Written in place and added in one go: a million lines are no time to
    // build a string a number.
    char16_t line[8 + platform::kFixedRoom + 2];
    char16_t* end = platform::writeTimeHhMm(line, reading.time, rs);
    const auto tabs = [&end](int count) {
        for (int i = 0; i < count; ++i)
            *end++ = u'\t';
    };
    switch (reading.type) {
    case u'T':
        tabs(1);
        end = platform::writeFixed(end, reading.value, kPrecision, 2, rs);
        break;
    case u'H':
        tabs(2);
        end = platform::writeFixed(end, reading.value, kPrecision, 0, rs);
        break;
    case u'O':
        tabs(3);
        end = platform::writeFixed(end, reading.value, kPrecision, 0, rs);
        break;
    default:
        break;
    }
    out.append(QStringView(line, end - line));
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
