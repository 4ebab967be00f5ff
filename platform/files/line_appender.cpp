// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_appender.h"

#include "platform/errors/app_error.h"
#include "platform/errors/platform_error_code.h"
#include "platform/files/file_io.h"
#include "platform/wait/wait.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// How often a desk looks again whether the lock is free; a blocking wait
// cannot be bounded without a signal, which a window's thread must not take.
constexpr std::chrono::milliseconds kLockRetry{20};

[[noreturn]] void raise(int posixErrno, const QByteArray& path = {})
{
    throw InOutError(platformErrorCode(posixErrno, QFile::decodeName(path)));
}

bool exists(const QByteArray& path)
{
    struct stat info
    {};
    return ::lstat(path.constData(), &info) == 0;
}

// The last byte is read to find a line cut short; a file this user may only
// write is still appended to, unread.
int readableIfAllowed(const QByteArray& path)
{
    return ::faccessat(AT_FDCWD, path.constData(), R_OK, AT_EACCESS) == 0 || errno == ENOENT ? O_RDWR : O_WRONLY;
}

} // namespace

LineAppender::LineAppender(const QString& fileName, Open open, std::chrono::milliseconds lockLimit)
    : FPath(QFile::encodeName(fileName))
    , FOpen(open)
    , FLockLimit(lockLimit)
{
    file_io::ignoreFileSizeSignal();
    try {
        this->open();
    } catch (const InOutError&) {
        if (FFd >= 0)
            ::close(FFd);
        throw;
    }
}

LineAppender::~LineAppender()
{
    if (FFd >= 0)
        ::close(FFd);
}

void LineAppender::open()
{
    if (FOpen == Open::CreateIfMissing) {
        // Made exclusively, so that this appender knows the file is its own
        // to take away again while empty.
        FFd = file_io::open(FPath, O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (FFd >= 0) {
            FMadeHere = true;
            file_io::shareWithFolderGroup(FFd, file_io::folderOf(FPath));
            return;
        }
        if (errno != EEXIST)
            raise(errno, FPath);
        FFd = file_io::openRegular(FPath, readableIfAllowed(FPath) | O_APPEND);
    } else if (FOpen == Open::Existing) {
        FFd = file_io::openRegular(FPath, readableIfAllowed(FPath) | O_APPEND);
    } else {
        const bool made = !exists(FPath);
        FFd = file_io::openRegular(FPath, readableIfAllowed(FPath) | O_APPEND | O_CREAT);
        if (made)
            file_io::shareWithFolderGroup(FFd, file_io::folderOf(FPath));
        // Opened again after a swap, the file is appended to, never emptied.
        FOpen = Open::CreateIfMissing;
        emptyUnderLock();
    }
}

// A desk in the middle of its append holds the lock: cut under it, its line
// would be lost half way, and its taking back a failed line would fill the
// emptied file with zeros up to where the line began.
void LineAppender::emptyUnderLock()
{
    lockCurrentFile();
    const int error = file_io::truncate(FFd, 0) == 0 ? 0 : errno;
    unlock();
    if (error != 0)
        raise(error);
}

bool LineAppender::lockWithin(Wait& wait)
{
    for (;;) {
        struct flock lock
        {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        const int command = FLockCommand != 0 ? FLockCommand : F_OFD_SETLK;
        if (fileIo().setLock(FFd, command, &lock) == 0) {
            FLockCommand = command;
            return true;
        }
        if (errno == EINVAL && command == F_OFD_SETLK) {
            // A kernel without locks of the open file: the process's own lock
            // is the same lock to every other desk.
            FLockCommand = F_SETLK;
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EACCES)
            raise(errno);
        if (!wait.pause(kLockRetry))
            return false;
    }
}

void LineAppender::unlock()
{
    struct flock lock
    {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    if (fileIo().setLock(FFd, FLockCommand, &lock) != 0) {
        // Closing the file lets the lock go in any case.
    }
}

// Another desk may have taken away the empty file this one opened (its first
// line failed) while this one waited: the line must go to the file of the name.
bool LineAppender::stillNamed() const
{
    struct stat held
    {};
    struct stat named
    {};
    return ::fstat(FFd, &held) == 0 && held.st_nlink > 0 && ::stat(FPath.constData(), &named) == 0
        && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

void LineAppender::lockCurrentFile()
{
    Wait wait(FLockLimit);
    for (;;) {
        if (!lockWithin(wait))
            raise(EAGAIN);
        if (stillNamed())
            return;
        unlock();
        ::close(FFd);
        FFd = -1;
        FMadeHere = false;
        FFolderSynced = false;
        open();
    }
}

void LineAppender::append(QByteArrayView line)
{
    if (FFd < 0)
        raise(EBADF);
    lockCurrentFile();
    const off_t start = ::lseek(FFd, 0, SEEK_END);
    if (start < 0) {
        const int error = errno;
        unlock();
        raise(error);
    }
    if (const int error = file_io::writeAll(FFd, onALineOfItsOwn(start, line)))
        failAndTakeBack(error, start);
    if (const int error = file_io::sync(FFd))
        failAndTakeBack(error, start);
    if (FMadeHere && !FFolderSynced) {
        if (const int error = file_io::syncFolder(file_io::folderOf(FPath)))
            failAndTakeBack(error, start);
        FFolderSynced = true;
    }
    unlock();
}

// A power cut can keep the first part of the last line appended (the part
// in a block that reached the disk) without its line end. Written straight
// after it, this line would run on in the same line as another patient, in a
// file that others read; the fragment is left as it is, as they may have read
// it, and this line starts after a line end of its own. Only the line end's
// missing part is added: a fragment cut between CR and LF needs only the LF.
QByteArray LineAppender::onALineOfItsOwn(off_t end, QByteArrayView line) const
{
    char last = '\n';
    if (end == 0 || ::pread(FFd, &last, 1, end - 1) != 1 || last == '\n')
        return line.toByteArray();
    return (last == '\r' ? QByteArrayLiteral("\n") : QByteArrayLiteral("\r\n")) + line.toByteArray();
}

// Under the lock nobody else has appended since `start`, so cutting back to it
// takes this line's bytes and nothing of any other desk. The cut is synced
// after the lock goes: a failing disk may take long, and the next desk's line
// need not wait for it.
void LineAppender::failAndTakeBack(int error, off_t start)
{
    const bool cut = file_io::truncate(FFd, start) == 0;
    if (!discardLocked()) {
        unlock();
        if (cut)
            file_io::sync(FFd);
    }
    raise(error);
}

bool LineAppender::discardLocked()
{
    struct stat held
    {};
    if (!FMadeHere || ::fstat(FFd, &held) != 0 || held.st_size != 0 || !stillNamed() || file_io::unlink(FPath) != 0)
        return false;
    // Closing lets the lock go; a desk that waited for it finds the name gone.
    ::close(FFd);
    FFd = -1;
    FMadeHere = false;
    return true;
}

bool LineAppender::discardIfMadeHereAndEmpty()
{
    if (FFd < 0 || !FMadeHere)
        return false;
    try {
        lockCurrentFile();
    } catch (const InOutError&) {
        return false; // another desk holds the file: it is not this one's to take away
    }
    if (discardLocked())
        return true;
    unlock();
    return false;
}

void LineAppender::close()
{
    if (FFd < 0)
        return;
    const int fd = FFd;
    FFd = -1;
    if (::close(fd) != 0)
        raise(errno);
}

} // namespace platform
