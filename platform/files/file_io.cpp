// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_io.h"

#include "platform/errors/app_error.h"
#include "platform/errors/platform_error_code.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Sends writes, syncs, locks, opens, renames, unlinks and truncations through one process-wide
// table of function pointers, which FileIoScope swaps and puts back. The helpers fetch the table
// anew at each call, so a swap holds from the next call on, even inside a running writeAll. Some
// helpers return an errno value, others -1 with errno set, and openRegular throws. Calls such as
// stat, fchmod and close bypass the table.
int systemSetLock(int fd, int command, struct flock* lock)
{
    return ::fcntl(fd, command, lock);
}

int systemOpen(const char* path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}

int systemRename(const char* from, const char* to, unsigned flags)
{
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
}

FileIo& current()
{
    // The initialisers are matched to FileIo's fields by position, so both lists must keep the
    // same order.
    static FileIo io{&::write, &::fsync, &systemSetLock, &systemOpen, &systemRename, &::unlink, &::ftruncate};
    return io;
}

} // namespace

const FileIo& fileIo()
{
    return current();
}

FileIoScope::FileIoScope(const FileIo& io)
    : FPrevious(current())
{
    current() = io;
}

FileIoScope::~FileIoScope()
{
    // Nested scopes must end in reverse order, since each puts back the table it found.
    current() = FPrevious;
}

namespace file_io {

int writeAll(int fd, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = fileIo().write(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return wrote < 0 ? errno : ENOSPC;
        // A short write is carried on: if 4 of 10 bytes were taken, the next pass offers 6 from
        // offset 4.
        done += wrote;
    }
    return 0;
}

int sync(int fd)
{
    if (fileIo().sync(fd) == 0 || errno == EINVAL)
        return 0;
    return errno;
}

int open(const QByteArray& path, int flags, mode_t mode)
{
    return fileIo().open(path.constData(), flags, mode);
}

int rename(const QByteArray& from, const QByteArray& to, unsigned flags)
{
    return fileIo().rename(from.constData(), to.constData(), flags);
}

int unlink(const QByteArray& path)
{
    return fileIo().unlink(path.constData());
}

int truncate(int fd, off_t size)
{
    return fileIo().truncate(fd, size);
}

int openRegular(const QByteArray& path, int flags)
{
    struct stat info
    {};
    // A failed stat is let through, so that O_CREAT can still make a missing file and other errors
    // come from the open itself.
    if (::stat(path.constData(), &info) == 0 && !S_ISREG(info.st_mode))
        throw InOutError(platformErrorCode(EACCES));
    const int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        throw InOutError(platformErrorCode(errno == ENXIO ? EACCES : errno, QFile::decodeName(path)));
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw InOutError(platformErrorCode(EACCES));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    // "/a/b" gives "/a", while "/a" gives "/" rather than an empty path.
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

int syncFolder(const QByteArray& folder)
{
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    // The error is kept before close, which may change errno.
    const int error = sync(fd);
    ::close(fd);
    return error;
}

bool isGroupShared(const QByteArray& folder)
{
    struct stat info
    {};
    return ::stat(folder.constData(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & S_ISGID)
        && (info.st_mode & S_IWGRP);
}

void shareWithFolderGroup(int fd, const QByteArray& folder)
{
    struct stat info
    {};
    if (!isGroupShared(folder) || ::fstat(fd, &info) != 0)
        return;
    // The mask drops the file type bits; 0644 becomes 0664.
    if (::fchmod(fd, (info.st_mode & 07777) | S_IRGRP | S_IWGRP) != 0) {
        // Only the file's owner may widen it, and this process just made it.
    }
}

void ignoreFileSizeSignal()
{
    static std::once_flag once;
    // With the signal ignored, a write past the limit fails with EFBIG, which writeAll returns.
    std::call_once(once, [] { std::signal(SIGXFSZ, SIG_IGN); });
}

} // namespace file_io

} // namespace platform
