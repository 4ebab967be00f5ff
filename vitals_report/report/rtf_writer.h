// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringView>

class QFont;
class QIODevice;
class QTextBlock;
class QTextDocument;

namespace vitals {

// Writes a document as Rich Text Format: the document's default font, one
// paragraph per block and per line break in it, the tab stops stated where
// they change, bold runs, and the text in
// Windows-1252 with RTF escapes (other characters as \uN). A control
// character other than the tab, and a byte the code page leaves undefined,
// is written as the replacement character U+FFFD, so it stays visible.
class RtfWriter
{
public:
    // True when the whole document reached the device.
    bool write(QIODevice* device, const QTextDocument* document) const;

    static QByteArray toRtf(const QTextDocument* document);
    static QByteArray escaped(QStringView text);

private:
    static QByteArray header(const QFont& font);
    static QByteArray tabStops(const QTextBlock& block);
    static void appendEscaped(QByteArray& rtf, QStringView text);
    // The escape of a character that is neither plain ASCII nor one of RTF's own.
    static QByteArray special(char16_t u);
};

} // namespace vitals
