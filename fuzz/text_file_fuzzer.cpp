// SPDX-License-Identifier: GPL-3.0-or-later
// Text files, both ways. Reading: every line comes out by the file rules
// (checked against a plain split), and the searching read gives exactly the
// lines that filtering every line gives, across block boundaries and with lone
// carriage returns, 0x1A and any byte. Writing: what the writer accepts reads
// back as the same lines; a line holding CR, LF or 0x1A is refused and leaves
// the file as it was.

#include "fuzz_support.h"

#include "platform/errors/app_error.h"
#include "platform/files/text_file.h"
#include "platform/text/cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

using platform::TextFileReader;
using platform::TextFileWriter;

namespace {

// The reader's block (tiny in the fuzz build); a run in front moves the
// input's own bytes across its boundary.
#ifndef HOSPITAL_TEXT_FILE_BLOCK
#define HOSPITAL_TEXT_FILE_BLOCK (256 * 1024)
#endif
constexpr qsizetype kBlock = HOSPITAL_TEXT_FILE_BLOCK;

// The reading rules in their plainest form.
QList<QByteArray> expectedLines(const QByteArray& content)
{
    const qsizetype stop = content.indexOf('\x1a');
    QList<QByteArray> lines = (stop < 0 ? content : content.left(stop)).split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines)
        line.replace("\r", "");
    return lines;
}

QList<QByteArray> rawLines(const QString& path)
{
    TextFileReader reader(path);
    QList<QByteArray> lines;
    QByteArray line;
    while (reader.readRawLine(line))
        lines.append(line);
    reader.close();
    return lines;
}

QString describe(const QList<QByteArray>& lines)
{
    QString out;
    for (const QByteArray& line : lines)
        out += fuzz::visible(line) + u'\n';
    return out;
}

void checkReading(fuzz::Input& in)
{
    static const fuzz::ScratchFile file("lines.txt");
    const std::uint8_t layout = in.byte();
    QByteArray needle = in.bytes(6);
    needle.replace("\r", "").replace("\n", "");
    QByteArray content = in.bytes(4000);
    if (layout & 1)
        content.prepend(QByteArray(kBlock - (layout >> 1) % kBlock, 'x'));
    file.write(content);

    const QList<QByteArray> all = rawLines(file.path());
    FUZZ_CHECK(all == expectedLines(content), "lines read differ from the file rules", describe(all));

    QList<QByteArray> filtered;
    for (const QByteArray& line : all)
        if (line.contains(needle))
            filtered.append(line);
    QList<QByteArray> found;
    TextFileReader reader(file.path());
    QByteArray line;
    while (reader.readLineContaining(needle, line))
        found.append(line);
    reader.close();
    FUZZ_CHECK(found == filtered, "searching read differs from filtering every line",
               fuzz::visible(needle) + QStringLiteral("\nfound:\n") + describe(found) + QStringLiteral("filtered:\n")
                   + describe(filtered));

    TextFileReader decoding(file.path());
    QString text;
    for (const QByteArray& raw : all) {
        FUZZ_CHECK(decoding.readLine(text) && text == platform::cp1252::decode(raw), "decoded line differs");
    }
    FUZZ_CHECK(!decoding.readLine(text), "decoding read gives more lines");
}

QString lineFrom(fuzz::Input& in)
{
    const QByteArray bytes = in.bytes(40);
    return in.flag() ? QString::fromLatin1(bytes)
                     : QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
}

void checkWriting(fuzz::Input& in)
{
    static const fuzz::ScratchFile file("written.txt");
    const int count = in.byte() % 8;
    QList<QByteArray> accepted;
    {
        TextFileWriter writer(file.path(), TextFileWriter::Mode::Create);
        for (int i = 0; i < count; ++i) {
            const QString line = lineFrom(in);
            const QByteArray bytes = platform::cp1252::encode(line);
            const bool breaks = bytes.contains('\r') || bytes.contains('\n') || bytes.contains('\x1a');
            const qint64 sizeBefore = QFileInfo(file.path()).size();
            try {
                writer.writeLine(line);
                FUZZ_CHECK(!breaks, "a line holding a line break or 0x1A was written", fuzz::visible(line));
                accepted.append(bytes);
            } catch (const platform::InOutError& error) {
                FUZZ_CHECK(breaks, "a plain line was refused", fuzz::visible(line) + u' ' + error.message());
                FUZZ_CHECK(QFileInfo(file.path()).size() == sizeBefore, "a refused line changed the file");
            }
        }
        writer.close();
    }
    const QList<QByteArray> back = rawLines(file.path());
    FUZZ_CHECK(back == accepted, "lines written do not read back", describe(back));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    if (in.flag())
        checkWriting(in);
    else
        checkReading(in);
    return 0;
}
