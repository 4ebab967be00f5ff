// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/account_fields.h"
#include "report/reading.h"

#include "platform/text/edition.h"

#include <QList>
#include <QString>
#include <QTextCursor>

class QTextDocument;

namespace platform {
struct RegionalSettings;
}

namespace vitals {

class ServedWork;

// Lays the readings report out in a document as the report view shows it:
// three plain header lines, then, on paragraphs with tab stops at 100, 200 and
// 300 points, an empty line and the bold headings and readings. The readings
// stand kLinesPerParagraph to a paragraph, each line ended by a line break
// and the last by the paragraph's end: every paragraph costs the document
// its own bookkeeping (some 150 bytes and microseconds each), which for a
// million lines took more than reading, sorting and writing them out, while a
// line break is one character. They show, save and print as the lines they are.
// The document ends in an empty paragraph.
class ReportBuilder
{
public:
    static constexpr int kLinesPerParagraph = 128;
    // A field of the information file is shown up to this many characters;
    // a longer one (a file gone wrong, not a name) ends in an ellipsis, as a
    // line of megabytes without a break would take the view minutes to wrap.
    static constexpr qsizetype kFieldLength = 1000;
    // Tab stops in points from the paragraph's left edge.
    static constexpr int kTabStopsPoints[] = {100, 200, 300};

    // `document` must be empty; it is not owned.
    ReportBuilder(QTextDocument* document, platform::Edition edition, const platform::RegionalSettings& rs);

    void addHeader(const QString& number, const AccountFields& fields);
    // Sorts by time (equal times keep their order) and adds the headings and
    // one line per reading. With `served`, the window is served meanwhile and
    // the sort runs off its thread.
    void addReadings(QList<Reading> readings, ServedWork* served = nullptr);

    static void sortByTime(QList<Reading>& readings);
    static QString readingLine(const Reading& reading, const platform::RegionalSettings& rs);
    static void appendReadingLine(QString& out, const Reading& reading, const platform::RegionalSettings& rs);
    // The tab stops of the readings' paragraphs, in the document's pixels.
    static QList<QTextOption::Tab> readingTabs();

private:
    // The headings and the readings' lines in time order, in pieces of whole
    // paragraphs, each inserted with one call.
    static QStringList readingsText(QList<Reading>& readings, platform::Edition edition,
                                    const platform::RegionalSettings& rs);

    // All the text goes in through one insertion each: a document of a month's
    // readings costs one change to lay out, not one per line, and no undo steps.
    void insert(const QString& text, const QTextCharFormat& format);

    platform::Edition FEdition;
    const platform::RegionalSettings& FSettings;
    QTextCursor FCursor;
};

} // namespace vitals
