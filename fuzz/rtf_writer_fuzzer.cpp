// SPDX-License-Identifier: GPL-3.0-or-later
// The report's RTF writer: any text in any bold runs (braces, backslashes,
// control characters, characters outside the code page, surrogate pairs and
// lone halves, line breaks) reads back by an RTF reader as the same
// paragraphs, a line break ending one, text and bold runs; control characters and the code page's undefined bytes come
// back as the visible replacement character U+FFFD.

#include "fuzz_support.h"
#include "rtf_reader.h"

#include "report/rtf_writer.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

using fuzz::RtfReader;

namespace {

bool isControl(char16_t c)
{
    return (c < 0x20 && c != u'\t') || (c >= 0x7F && c <= 0x9F);
}

// What a reader should see of a block: its text, controls replaced, as
// paragraphs: a line break within it ends one, as the report's lines do.
QList<RtfReader::Paragraph> expectedParagraphs(const QTextBlock& block)
{
    QList<RtfReader::Paragraph> paragraphs(1);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const bool bold = fragment.charFormat().fontWeight() >= QFont::Bold;
        for (QChar c : fragment.text()) {
            if (c == QChar::LineSeparator) {
                paragraphs.append(RtfReader::Paragraph());
                continue;
            }
            paragraphs.last().text.append(isControl(c.unicode()) ? QChar(QChar::ReplacementCharacter) : c);
            paragraphs.last().bold.append(bold);
        }
    }
    return paragraphs;
}

QList<RtfReader::Paragraph> expectedParagraphs(const QTextDocument& document)
{
    QList<RtfReader::Paragraph> paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        paragraphs.append(expectedParagraphs(block));
    // The writer leaves out the empty paragraph after the last break.
    if (!paragraphs.isEmpty() && paragraphs.last().text.isEmpty())
        paragraphs.removeLast();
    return paragraphs;
}

QString describe(const QList<RtfReader::Paragraph>& paragraphs)
{
    QString out;
    for (const RtfReader::Paragraph& p : paragraphs) {
        out += fuzz::visible(p.text) + QStringLiteral("\n  bold ");
        for (bool b : p.bold)
            out += b ? u'b' : u'.';
        out += u'\n';
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static std::unique_ptr<QGuiApplication> application(new QGuiApplication(*argc, *argv));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    QTextDocument document;
    QTextCursor cursor(&document);
    while (!in.atEnd()) {
        QTextCharFormat format;
        const std::uint8_t kind = in.byte();
        format.setFontWeight((kind & 1) ? QFont::Bold : QFont::Normal);
        const QByteArray bytes = in.bytes(24);
        const QString text = (kind & 2)
            ? QString::fromLatin1(bytes)
            : QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
        if (kind & 4)
            cursor.insertBlock();
        cursor.insertText(text, format);
    }
    const QByteArray rtf = vitals::RtfWriter::toRtf(&document);
    QString error;
    const QList<RtfReader::Paragraph> back = RtfReader::read(rtf, &error);
    FUZZ_CHECK(error.isEmpty(), "the RTF does not read", error + u'\n' + QString::fromLatin1(rtf));
    const QList<RtfReader::Paragraph> expected = expectedParagraphs(document);
    FUZZ_CHECK(back.size() == expected.size(), "the RTF reads back as another number of paragraphs",
               describe(expected) + QStringLiteral("read back:\n") + describe(back));
    for (qsizetype i = 0; i < back.size(); ++i) {
        FUZZ_CHECK(back[i].text == expected[i].text, "a paragraph reads back as another text",
                   describe({expected[i]}) + QStringLiteral("read back:\n") + describe({back[i]}));
        FUZZ_CHECK(back[i].bold == expected[i].bold, "a paragraph reads back with other bold runs",
                   describe({expected[i]}) + QStringLiteral("read back:\n") + describe({back[i]}));
    }
    FUZZ_CHECK(!rtf.contains('\0'), "the RTF holds a NUL byte");
    return 0;
}
