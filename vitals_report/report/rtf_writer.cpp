// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/rtf_writer.h"

#include "platform/cp1252.h"

#include <QFont>
#include <QIODevice>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <cmath>

namespace vitals {

namespace {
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
    QByteArray rtf = header(document->defaultFont());
    bool bold = false;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const bool last = !block.next().isValid();
        if (last && block.length() <= 1)
            break; // the paragraph after the last line break holds nothing
        rtf += paragraphStart(block);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const bool fragmentBold = fragment.charFormat().fontWeight() >= QFont::Bold;
            if (fragmentBold != bold) {
                rtf += fragmentBold ? "\\b " : "\\b0 ";
                bold = fragmentBold;
            }
            rtf += escaped(fragment.text());
        }
        if (!last)
            rtf += "\\par\r\n";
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

QByteArray RtfWriter::paragraphStart(const QTextBlock& block)
{
    QByteArray rtf = "\\pard";
    for (const QTextOption::Tab& tab : block.blockFormat().tabPositions())
        rtf += "\\tx" + QByteArray::number(std::lround(tab.position * kTwipsPerPixel));
    rtf += ' ';
    return rtf;
}

QByteArray RtfWriter::escaped(QStringView text)
{
    QByteArray rtf;
    rtf.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            rtf += '\\';
            rtf += char(u);
        } else if (u == u'\t') {
            rtf += "\\tab ";
        } else if (u == QChar::LineSeparator) {
            rtf += "\\line ";
        } else if (isControl(u)) {
            // Readers drop a control character, or a byte the code page leaves
            // undefined, without a trace; the replacement character shows that
            // the text held something here.
            rtf += unicodeEscape(QChar::ReplacementCharacter);
        } else if (u < 0x80) {
            rtf += char(u);
        } else {
            const QByteArray single = platform::cp1252::encode(QStringView(&c, 1));
            rtf += single != "?" ? hexEscape(uchar(single.at(0))) : unicodeEscape(u);
        }
    }
    return rtf;
}

} // namespace vitals
