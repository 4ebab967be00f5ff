// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/files/line_appender.h"

#include <QByteArray>
#include <QString>

#include <memory>

#include <sys/types.h>

namespace platform {

// Single-byte text files as the programs' data files hold them: Windows-1252
// on disk (cp1252.h), no byte-order mark. Every failure raises InOutError
// with the desktop platform's number for its cause (platform_error_code.h). A relative name
// resolves against the process's working directory.

// Reading: a line ends at LF or CR LF, a CR not followed by LF is dropped, a
// byte 0x1A ends the file, and a line of any length is read whole. The file is
// read in blocks, so memory does not grow with the file.
class TextFileReader
{
public:
    // What is done with a last line that has no line break.
    enum class LastLine {
        // It is read as it stands: the file is complete.
        AsItStands,
        // Another program may be appending to the file while it is read, so
        // such a line may be half written. In a file that changed within the
        // last 2 s it is read again, up to 3 times 300 ms apart (through
        // readClock(), under a busy cursor); still unfinished then, it is left
        // out (lastLineLeftOut()). A file that has stopped changing keeps the
        // line as it stands. A file shortened or replaced while it is read
        // raises FileChangedError, at the end of the file and at close().
        // Only a line that the caller would take is waited for: with
        // readLineContaining, one that holds the needle.
        WaitWhileWritten,
    };

    // The file must exist and be a regular file; a folder, pipe or device is
    // refused as access denied.
    explicit TextFileReader(const QString& fileName, LastLine lastLine = LastLine::AsItStands);
    ~TextFileReader();
    TextFileReader(const TextFileReader&) = delete;
    TextFileReader& operator=(const TextFileReader&) = delete;

    // The next line as its raw bytes (for fast searching); false at the end.
    bool readRawLine(QByteArray& line);
    // The next line decoded from Windows-1252; false at the end.
    bool readLine(QString& line);
    // The next line, as raw bytes, that holds `needle` (which holds no line
    // break); false when no further line does. The same lines as filtering
    // readRawLine, but the buffer is searched whole, so the lines in between
    // cost nothing.
    bool readLineContaining(QByteArrayView needle, QByteArray& line);
    void close();

    // Whether a last line still being written was left out (WaitWhileWritten).
    bool lastLineLeftOut() const { return FLeftOut; }

private:
    bool nextRawLine(QByteArray& line);
    bool fill();
    qsizetype readBlock();
    bool takeLine(QByteArray& line, qsizetype stop, bool atLineFeed);
    qsizetype completeLinesEnd() const;
    static bool hasLoneCarriageReturn(QByteArrayView bytes);

    bool awaitRestOfLine();
    bool unfinishedLineMatters() const;
    bool changedLately() const;
    void checkSameFile() const;

    int FFd = -1;
    QByteArray FBuffer;
    qsizetype FPos = 0;
    // The buffer's bytes before this have been searched for lone carriage
    // returns and the end-of-file byte, so that finding line after line in
    // one block does not search the block again for each.
    qsizetype FScanned = 0;
    bool FEof = false;

    LastLine FLastLine;
    QString FFileName;
    qint64 FBytesRead = 0;
    qint64 FSizeAtOpen = 0;
    // The needle of the readLineContaining call under way; a last line
    // without it is never taken, so it is not waited for.
    QByteArrayView FNeedle;
    bool FSearching = false;
    int FRereads = 0;
    bool FLeftOut = false;
};

// Writing: each line ends with CR LF and is appended whole or not at all,
// under the lock every desk sharing the file takes (line_appender.h): a write
// or sync that fails (a full disk, a disk error) takes back only that line's
// bytes, so a failed command never leaves half a line behind and never takes
// away another desk's line.
class TextFileWriter
{
public:
    enum class Mode { Append, AppendOrCreate, Create };
    // Append needs an existing file and writes after its end; AppendOrCreate
    // appends to the file or creates it when missing, in one step, so a file
    // made meanwhile by someone else is never emptied; Create makes the file
    // empty, creating it when missing.
    // Another desk's lock on the file is waited for up to `lockLimit`.
    TextFileWriter(const QString& fileName, Mode mode, std::chrono::milliseconds lockLimit = LineAppender::kLockWait);
    ~TextFileWriter();
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    // Each line is on disk when this returns. A line holding CR, LF or 0x1A
    // would read back as two lines, or end the file early: it is refused with
    // InOutError 87 (invalid parameter) and nothing is written. A file that
    // AppendOrCreate made is removed again when a failure or a refusal leaves
    // it empty, so the folder is as it was.
    void writeLine(const QString& line);
    // Raises when closing fails.
    void close();

private:
    std::unique_ptr<LineAppender> FAppender;
};

bool fileExists(const QString& fileName);

} // namespace platform
