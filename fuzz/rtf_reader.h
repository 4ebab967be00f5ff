// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace fuzz {

// A small RTF reader, enough to read the report writer's output back the way
// a word processor does: groups, destinations skipped (font table, \*),
// \par, \line, \tab, \b, \'xx in Windows-1252, \uN with its \ucN fallback
// skipped, and the escaped \\, \{ and \}. Anything malformed (an unbalanced
// group, a cut escape) raises an error text.
class RtfReader
{
public:
    struct Paragraph
    {
        QString text;
        QList<bool> bold; // one flag per UTF-16 unit of text
    };

    // The paragraphs, the last one included when anything follows the last \par.
    static QList<Paragraph> read(const QByteArray& rtf, QString* error);
};

} // namespace fuzz
