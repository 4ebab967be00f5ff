// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_file.h"

#include "platform/errors/app_error.h"
#include "platform/errors/platform_error_code.h"
#include "platform/files/file_io.h"
#include "platform/files/line_appender.h"
#include "platform/files/read_clock.h"
#include "platform/text/cp1252.h"
#include "platform/wait/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The fuzz build reads in tiny blocks, so that short inputs cross block boundaries.
#ifndef HOSPITAL_TEXT_FILE_BLOCK
#define HOSPITAL_TEXT_FILE_BLOCK (256 * 1024)
#endif
constexpr qsizetype kBlockSize = HOSPITAL_TEXT_FILE_BLOCK;
constexpr char kEndOfFile = '\x1a';
// The desktop platform's code for an argument it cannot take.
constexpr int kInvalidParameter = 87;

// A writer that is still at a line has touched the file moments ago; one
// that stopped more than this long ago is taken to be done with it.
constexpr auto kStillWriting = std::chrono::seconds(2);
// Three looks 300 ms apart cover a writer that pauses mid-line for a moment
// and keep the window waiting at most about a second.
constexpr int kRereads = 3;
constexpr auto kRereadPause = std::chrono::milliseconds(300);

std::chrono::system_clock::time_point modified(const struct stat& info)
{
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
}

[[noreturn]] void raise(int posixErrno, const QString& fileName = {})
{
    throw InOutError(platformErrorCode(posixErrno, fileName));
}

} // namespace

bool fileExists(const QString& fileName)
{
    struct stat info
    {};
    return ::stat(QFile::encodeName(fileName).constData(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// ---------------------------------------------------------------- reader

TextFileReader::TextFileReader(const QString& fileName, LastLine lastLine)
    : FFd(file_io::openRegular(QFile::encodeName(fileName), O_RDONLY))
    , FLastLine(lastLine)
    , FFileName(fileName)
{
    struct stat info
    {};
    if (::fstat(FFd, &info) == 0)
        FSizeAtOpen = info.st_size;
}

TextFileReader::~TextFileReader()
{
    if (FFd >= 0)
        ::close(FFd);
}

// Reads the next block after the pending bytes; at the end of the file a
// line still being written may be waited for. False at the end.
bool TextFileReader::fill()
{
    if (FEof || FFd < 0)
        return false;
    if (FPos > 0) {
        FBuffer.remove(0, FPos);
        FScanned = std::max<qsizetype>(0, FScanned - FPos);
        FPos = 0;
    }
    if (readBlock() > 0)
        return true;
    if (FLastLine == LastLine::WaitWhileWritten) {
        checkSameFile();
        if (awaitRestOfLine())
            return true;
    }
    FEof = true;
    return false;
}

qsizetype TextFileReader::readBlock()
{
    const qsizetype old = FBuffer.size();
    FBuffer.resize(old + kBlockSize);
    ssize_t got;
    do {
        got = ::read(FFd, FBuffer.data() + old, kBlockSize);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        const int error = errno;
        FBuffer.resize(old);
        raise(error);
    }
    FBuffer.resize(old + got);
    FBytesRead += got;
    return got;
}

// The pending bytes are a last line without its break. Waits for the rest
// while the file is being written and the line would be taken; true when
// more has come. Left out when it does not come in time.
bool TextFileReader::awaitRestOfLine()
{
    if (!unfinishedLineMatters() || !changedLately())
        return false;
    if (FRereads < kRereads) {
        // The window shows it is busy meanwhile: it takes no input then.
        const BusyPointer busy;
        while (FRereads < kRereads) {
            readClock().wait(kRereadPause);
            ++FRereads;
            checkSameFile();
            if (readBlock() > 0)
                return true;
        }
    }
    FBuffer.truncate(FPos);
    FLeftOut = true;
    return false;
}

bool TextFileReader::unfinishedLineMatters() const
{
    const QByteArrayView pending(FBuffer.constData() + FPos, FBuffer.size() - FPos);
    if (pending.isEmpty() || pending.contains(kEndOfFile))
        return false;
    if (!FSearching || FNeedle.isEmpty())
        return true;
    QByteArray line = pending.toByteArray();
    line.removeIf([](char c) { return c == '\r'; });
    return line.contains(FNeedle);
}

// Changed since it was opened, or modified within the last moments (also
// later than now: a file server's clock may run ahead of this one's).
bool TextFileReader::changedLately() const
{
    struct stat info
    {};
    if (::fstat(FFd, &info) != 0)
        raise(errno);
    return info.st_size != FSizeAtOpen || modified(info) > readClock().now() - kStillWriting;
}

// The open file must still be the one under the name, and no shorter than
// it was at open or than what was read of it: cut short ahead of the reader,
// it would end early and look complete.
void TextFileReader::checkSameFile() const
{
    struct stat held
    {};
    struct stat named
    {};
    if (::fstat(FFd, &held) != 0)
        raise(errno);
    if (held.st_size < std::max(FBytesRead, FSizeAtOpen)
        || ::stat(QFile::encodeName(FFileName).constData(), &named) != 0 || named.st_dev != held.st_dev
        || named.st_ino != held.st_ino)
        throw FileChangedError(FFileName);
}

bool TextFileReader::readRawLine(QByteArray& line)
{
    FSearching = false;
    return nextRawLine(line);
}

bool TextFileReader::nextRawLine(QByteArray& line)
{
    qsizetype scan = FPos;
    for (;;) {
        const char* data = FBuffer.constData();
        const qsizetype size = FBuffer.size();
        const auto* lineFeed = static_cast<const char*>(std::memchr(data + scan, '\n', size_t(size - scan)));
        const qsizetype limit = lineFeed ? lineFeed - data : size;
        const auto* stopByte = static_cast<const char*>(std::memchr(data + scan, kEndOfFile, size_t(limit - scan)));
        if (stopByte)
            return takeLine(line, stopByte - data, false);
        if (lineFeed)
            return takeLine(line, limit, true);
        const qsizetype shift = FPos;
        if (!fill())
            return takeLine(line, FBuffer.size(), false);
        scan = size - shift; // fill() moved the unread bytes to the front
    }
}

// Takes the pending bytes up to `stop`; a stop that is not a line feed (0x1A
// or the end of the data) ends the file.
bool TextFileReader::takeLine(QByteArray& line, qsizetype stop, bool atLineFeed)
{
    if (!atLineFeed && stop == FPos) {
        FEof = true;
        FPos = FBuffer.size();
        return false;
    }
    line = FBuffer.mid(FPos, stop - FPos);
    if (line.contains('\r'))
        line.removeIf([](char c) { return c == '\r'; });
    if (atLineFeed) {
        FPos = stop + 1;
    } else {
        FEof = true;
        FPos = FBuffer.size();
    }
    return true;
}

// End of the bytes in the buffer that form whole lines: just after the last
// line feed, or the end of the data once the file has no more.
qsizetype TextFileReader::completeLinesEnd() const
{
    const char* data = FBuffer.constData();
    if (FEof)
        return FBuffer.size();
    const auto* last = static_cast<const char*>(::memrchr(data + FPos, '\n', size_t(FBuffer.size() - FPos)));
    return last ? last - data + 1 : FPos;
}

bool TextFileReader::hasLoneCarriageReturn(QByteArrayView bytes)
{
    // Every line of a CR LF file has a carriage return: a branch-free pass the
    // compiler can vectorise beats stopping at each one.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const long last = long(bytes.size()) - 1;
    if (last < 0)
        return false;
    unsigned char lone = p[last] == '\r';
    for (long i = 0; i < last; ++i)
        lone |= static_cast<unsigned char>((p[i] == '\r') & (p[i + 1] != '\n'));
    return lone != 0;
}

// The first occurrence of `needle`: the first byte is found with memchr,
// which skips most of a file of other accounts far faster than a general search.
static const char* findBytes(QByteArrayView haystack, QByteArrayView needle)
{
    const char* p = haystack.data();
    const char* const end = p + haystack.size();
    const auto n = std::size_t(needle.size());
    while (std::size_t(end - p) >= n) {
        p = static_cast<const char*>(std::memchr(p, needle[0], std::size_t(end - p) - n + 1));
        if (!p)
            return nullptr;
        if (std::memcmp(p, needle.data(), n) == 0)
            return p;
        ++p;
    }
    return nullptr;
}

bool TextFileReader::readLineContaining(QByteArrayView needle, QByteArray& line)
{
    FSearching = true;
    FNeedle = needle;
    for (;;) {
        qsizetype end = completeLinesEnd();
        const char* data = FBuffer.constData();
        const qsizetype from = std::clamp(FScanned, FPos, end);
        const auto* stopByte = static_cast<const char*>(std::memchr(data + from, kEndOfFile, size_t(end - from)));
        if (stopByte)
            end = stopByte - data;
        const QByteArrayView region(data + FPos, end - FPos);
        if (needle.isEmpty() || hasLoneCarriageReturn(QByteArrayView(data + from, end - from))) {
            // Dropped carriage returns can join text: read these lines one by one.
            while (FPos < end) {
                if (!nextRawLine(line))
                    return false;
                if (line.contains(needle))
                    return true;
            }
        } else {
            FScanned = end;
            if (const char* found = findBytes(region, needle)) {
                const qsizetype at = found - data;
                const auto* before = static_cast<const char*>(::memrchr(data + FPos, '\n', size_t(at - FPos)));
                FPos = before ? before - data + 1 : FPos;
                const auto* after = static_cast<const char*>(std::memchr(data + at, '\n', size_t(end - at)));
                return takeLine(line, after ? after - data : end, after != nullptr);
            }
            FPos = end;
        }
        if (stopByte || FEof) {
            FEof = true;
            FPos = FBuffer.size();
            return false;
        }
        fill();
    }
}

bool TextFileReader::readLine(QString& line)
{
    QByteArray raw;
    if (!readRawLine(raw))
        return false;
    line = cp1252::decode(raw);
    return true;
}

void TextFileReader::close()
{
    if (FFd >= 0) {
        if (FLastLine == LastLine::WaitWhileWritten)
            checkSameFile();
        const int fd = FFd;
        FFd = -1;
        if (::close(fd) != 0)
            raise(errno);
    }
}

// ---------------------------------------------------------------- writer

TextFileWriter::TextFileWriter(const QString& fileName, Mode mode, std::chrono::milliseconds lockLimit)
    : FAppender(std::make_unique<LineAppender>(fileName,
                                               mode == Mode::Append       ? LineAppender::Open::Existing
                                                   : mode == Mode::Create ? LineAppender::Open::Empty
                                                                          : LineAppender::Open::CreateIfMissing,
                                               lockLimit))
{
}

TextFileWriter::~TextFileWriter() = default;

void TextFileWriter::writeLine(const QString& line)
{
    QByteArray bytes = cp1252::encode(line);
    if (bytes.contains('\r') || bytes.contains('\n') || bytes.contains(kEndOfFile)) {
        FAppender->discardIfMadeHereAndEmpty();
        throw InOutError(kInvalidParameter);
    }
    bytes.append("\r\n", 2);
    FAppender->append(bytes);
}

void TextFileWriter::close()
{
    FAppender->close();
}

} // namespace platform
