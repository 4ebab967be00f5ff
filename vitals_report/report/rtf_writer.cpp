// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/rtf_writer.h"

#include "platform/text/cp1252.h"

#include <QFont>
#include <QIODevice>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <cmath>

namespace vitals {

namespace {
const char* const kParagraphEnd = "\\par\r\n";

// Tab positions are pixels at 96 per inch; RTF counts twips, 1440 per inch.
constexpr qreal kTwipsPerPixel = 1440.0 / 96.0;

int halfPoints(const QFont& font)
{
    const qreal points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96.0;
    return int(std::lround(points * 2));
}

QByteArray hexEscape(uchar byte)
{
    return "\\'" + QByteArray::number(byte, 16).rightJustified(2, '0');
}

// RTF counts in signed 16-bit units; the '?' is for readers without Unicode.
QByteArray unicodeEscape(char16_t u)
{
    return "\\u" + QByteArray::number(qint16(u)) + '?';
}

// C0 and C1 controls other than the tab; U+0081, U+008D, U+008F, U+0090 and
// U+009D are what the code page's undefined bytes decode to.
bool isControl(char16_t u)
{
    return (u < 0x20 && u != u'\t') || (u >= 0x7F && u <= 0x9F);
}
} // namespace

bool RtfWriter::write(QIODevice* device, const QTextDocument* document) const
{
    const QByteArray rtf = toRtf(document);
    return device->write(rtf) == rtf.size();
}

QByteArray RtfWriter::toRtf(const QTextDocument* document)
{
    // One walk over the document into one buffer: a report of a million
    // lines is some twenty megabytes of RTF.
    QByteArray rtf = header(document->defaultFont());
    rtf.reserve(rtf.size() + qsizetype(document->characterCount()) * 9 / 4 + 64);
    bool bold = false;
    int fragmentFormat = -1;
    int paragraphFormat = -1;
    QByteArray stops;
    bool first = true;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const bool last = !block.next().isValid();
        if (last && block.length() <= 1)
            break; // the paragraph after the last line break holds nothing
        // Paragraph properties are stated where they change; every paragraph
        // after \par keeps those of the one before.
        if (block.blockFormatIndex() != paragraphFormat) {
            paragraphFormat = block.blockFormatIndex();
            QByteArray tabs = tabStops(block);
            if (first || tabs != stops) {
                rtf += "\\pard";
                rtf += tabs;
                rtf += ' ';
                stops = std::move(tabs);
            }
        }
        first = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormatIndex() != fragmentFormat) {
                fragmentFormat = fragment.charFormatIndex();
                const bool fragmentBold = fragment.charFormat().fontWeight() >= QFont::Bold;
                if (fragmentBold != bold) {
                    rtf += fragmentBold ? "\\b " : "\\b0 ";
                    bold = fragmentBold;
                }
            }
            appendEscaped(rtf, fragment.text());
        }
        if (!last)
            rtf += kParagraphEnd;
    }
    rtf += "}\r\n";
    return rtf;
}

QByteArray RtfWriter::header(const QFont& font)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 ";
    rtf += escaped(font.family());
    rtf += ";}}\r\n\\viewkind4\\uc1\\f0\\fs" + QByteArray::number(halfPoints(font)) + "\r\n";
    return rtf;
}

QByteArray RtfWriter::tabStops(const QTextBlock& block)
{
    QByteArray rtf;
    for (const QTextOption::Tab& tab : block.blockFormat().tabPositions())
        rtf += "\\tx" + QByteArray::number(std::lround(tab.position * kTwipsPerPixel));
    return rtf;
}

QByteArray RtfWriter::escaped(QStringView text)
{
    QByteArray rtf;
    rtf.reserve(text.size());
    appendEscaped(rtf, text);
    return rtf;
}

void RtfWriter::appendEscaped(QByteArray& rtf, QStringView text)
{
    // Written through a pointer into room claimed once: no character takes
    // more than a \uN? escape of nine bytes.
    constexpr qsizetype kMostPerCharacter = 9;
    const qsizetype start = rtf.size();
    rtf.resize(start + text.size() * kMostPerCharacter);
    char* out = rtf.data() + start;
    const auto put = [&out](const char* bytes) {
        while (*bytes)
            *out++ = *bytes++;
    };
    bool afterSpace = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u' ') {
            // A space after a space stands in a group of its own: a reader
            // takes a bare run of spaces for narrow spaces beside plain ones,
            // so that the heading's three leading spaces would come back as six
            // characters.
            put(afterSpace ? "{ }" : " ");
            afterSpace = true;
            continue;
        }
        afterSpace = false;
        if (u >= 0x20 && u < 0x7F && u != u'\\' && u != u'{' && u != u'}') {
            *out++ = char(u);
        } else if (u == u'\\' || u == u'{' || u == u'}') {
            *out++ = '\\';
            *out++ = char(u);
        } else if (u == u'\t') {
            put("\\tab ");
        } else if (u == QChar::LineSeparator) {
            // The report's lines share paragraphs in the document; to a
            // reader each is a paragraph of its own, as it always was.
            put(kParagraphEnd);
        } else {
            // Readers drop a control character, or a byte the code page leaves
            // undefined, without a trace; the replacement character shows that
            // the text held something here.
            put(special(u).constData());
        }
    }
    rtf.resize(out - rtf.constData());
}

QByteArray RtfWriter::special(char16_t u)
{
    if (isControl(u))
        return unicodeEscape(QChar::ReplacementCharacter);
    if (u < 0x80)
        return QByteArray(1, char(u));
    const QChar c(u);
    const QByteArray single = platform::cp1252::encode(QStringView(&c, 1));
    return single != "?" ? hexEscape(uchar(single.at(0))) : unicodeEscape(u);
}

} // namespace vitals
