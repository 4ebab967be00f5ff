// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz_support.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

Input::Input(const std::uint8_t* data, std::size_t size)
    : FData(data)
    , FSize(size)
{
}

std::uint8_t Input::byte()
{
    return FPos < FSize ? FData[FPos++] : 0;
}

std::uint16_t Input::word()
{
    // The low byte is read in its own statement because the operands of | have no fixed order:
    // 0x34 then 0x12 must give 0x1234.
    const std::uint16_t low = byte();
    return std::uint16_t(low | (byte() << 8));
}

QByteArray Input::bytes(qsizetype max)
{
    // A max of 255 still fits one byte, since byte() % 256 reaches every count from 0 to 255; 256
    // needs a word. A max of 0 consumes nothing.
    const qsizetype wanted = max > 255 ? word() % (max + 1) : max > 0 ? byte() % (max + 1) : 0;
    // Measured after the count itself has been consumed, so a count larger than what is left is
    // cut to the remainder.
    const qsizetype count = std::min<qsizetype>(wanted, qsizetype(FSize - FPos));
    QByteArray out(reinterpret_cast<const char*>(FData + FPos), count);
    FPos += std::size_t(count);
    return out;
}

QByteArray Input::rest()
{
    QByteArray out(reinterpret_cast<const char*>(FData + FPos), qsizetype(FSize - FPos));
    FPos = FSize;
    return out;
}

QString Input::utf16(qsizetype maxUnits)
{
    QString text;
    // An odd last byte still yields a unit, with zero as its high byte.
    while (!atEnd() && text.size() < maxUnits)
        text.append(QChar(word()));
    return text;
}

namespace {
QString scratchTemplate()
{
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return base + QStringLiteral("/hospital-fuzz-XXXXXX");
}
} // namespace

// FPath is built from FFolder, so FFolder must stay declared first.
ScratchFile::ScratchFile(const char* name)
    : FFolder(scratchTemplate())
    , FPath(FFolder.filePath(QString::fromLatin1(name)))
{
    if (!FFolder.isValid())
        fail("cannot make the scratch folder", FFolder.errorString());
}

void ScratchFile::write(const QByteArray& bytes) const
{
    // Truncating keeps the tail of a longer earlier input out of this one.
    QFile file(FPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("cannot write the scratch file", FPath);
}

void fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "oracle failed: %s\n%s\n", what, qPrintable(detail));
    std::fflush(stderr);
    std::abort();
}

QString visible(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        // The backslash is escaped too, as \x{5c}, so a literal \x{41} in the input cannot pass
        // for an escape.
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F && c != u'\\')
            out.append(c);
        else
            out += QStringLiteral("\\x{%1}").arg(c.unicode(), 0, 16);
    }
    return out;
}

QString visible(const QByteArray& bytes)
{
    return visible(QString::fromLatin1(bytes));
}

} // namespace fuzz
