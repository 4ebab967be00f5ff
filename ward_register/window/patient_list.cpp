// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/patient_list.h"

#include "day/ward_day.h"
#include "day/ward_lines.h"
#include "day/ward_texts.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace ward {

namespace patient_list {

void fill(QTextDocument& document, platform::Edition edition, const WardDay& day, const platform::RegionalSettings& rs)
{
    document.clear();

    // Set once before the header and never switched back, so the patient
    // lines are bold too.
    QTextBlockFormat paragraph;
    paragraph.setTabPositions({QTextOption::Tab(kTabStopPixels, QTextOption::LeftTab)});
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);

    QTextCursor cursor(&document);
    // One edit block: a view lays the list out once, not once per line.
    cursor.beginEditBlock();
    cursor.setBlockFormat(paragraph);
    cursor.setBlockCharFormat(bold);
    const auto addLine = [&](const QString& line) {
        cursor.insertText(line, bold);
        cursor.insertBlock(paragraph, bold);
    };
    addLine(kTexts.listHeader(edition));
    for (int number = 1; number <= day.count(); ++number)
        addLine(ward_lines::listLine(edition, number, day.patient(number), rs));
    cursor.endEditBlock();
}

} // namespace patient_list

} // namespace ward
