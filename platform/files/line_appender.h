// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <chrono>
#include <sys/types.h>

namespace platform {

class Wait;

// Appends whole lines to a file that several desks append to at once (the
// transfer file, on one machine or on a network mount that passes POSIX locks
// on). Each line is written under a POSIX lock on the whole file and forced to
// disk before the lock goes, so lines never interleave, and a write or sync
// that fails takes back exactly the bytes this line put there: nobody else can
// have appended meanwhile. Every desk sharing the file must take the lock.
// Failures raise InOutError with the desktop platform's number.
class LineAppender
{
public:
    enum class Open {
        Existing,        // the file must be there ("File not found")
        CreateIfMissing, // made when missing; a file made meanwhile by another desk is appended to
        Empty,           // made empty, or emptied under the lock
    };
    // The longest wait for another desk's lock before giving up with the
    // desktop platform's sharing violation ("I/O error 32"), nothing changed.
    static constexpr std::chrono::milliseconds kLockWait{5000};

    // The window is served while another desk's lock is waited for
    // (platform/wait/wait.h).
    LineAppender(const QString& fileName, Open open, std::chrono::milliseconds lockLimit = kLockWait);
    ~LineAppender();
    LineAppender(const LineAppender&) = delete;
    LineAppender& operator=(const LineAppender&) = delete;

    // Writes `line` (its bytes as they are, line break included) after the
    // file's end and syncs it; a file this appender made gets its folder
    // synced too, so that its name survives a power cut with the line. A
    // file whose last line was cut short (by a power cut) keeps that
    // fragment, and `line` starts on a line of its own after it.
    void append(QByteArrayView line);
    // Takes away the file this appender made while it is still empty (a
    // refused or failed first line), so the folder is as it was; the
    // appender then takes no further line. True when it did.
    bool discardIfMadeHereAndEmpty();
    // Raises when closing fails.
    void close();

private:
    void open();
    void emptyUnderLock();
    void lockCurrentFile();
    bool lockWithin(Wait& wait);
    void unlock();
    bool stillNamed() const;
    QByteArray onALineOfItsOwn(off_t end, QByteArrayView line) const;
    [[noreturn]] void failAndTakeBack(int error, off_t start);
    bool discardLocked();

    QByteArray FPath;
    Open FOpen;
    std::chrono::milliseconds FLockLimit;
    int FFd = -1;
    bool FMadeHere = false;
    bool FFolderSynced = false;
    int FLockCommand = 0; // the lock kind the file system took, once known
};

} // namespace platform
