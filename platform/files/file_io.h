// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <fcntl.h>
#include <sys/types.h>

namespace platform {

// The few system calls through which every file the programs write reaches
// the disk. The fault tests replace them to make a write or a sync fail at a
// moment of their choosing, in a real process on a real file; the crash-state
// tests record them to work out every state a power cut can leave.
struct FileIo
{
    ssize_t (*write)(int fd, const void* bytes, size_t size);
    int (*sync)(int fd);
    // fcntl with a lock command (F_OFD_SETLK, F_SETLK, ...).
    int (*setLock)(int fd, int command, struct flock* lock);
    // open(2) of a file that may be made (O_CREAT), and so names one.
    int (*open)(const char* path, int flags, mode_t mode);
    // renameat2(2) in the working folder; flags 0 or RENAME_NOREPLACE.
    int (*rename)(const char* from, const char* to, unsigned flags);
    int (*unlink)(const char* path);
    int (*truncate)(int fd, off_t size);
};

// The calls in use; the system's unless a test has put others in place.
const FileIo& fileIo();

// Puts other calls in place for its lifetime (tests only).
class FileIoScope
{
public:
    explicit FileIoScope(const FileIo& io);
    ~FileIoScope();
    FileIoScope(const FileIoScope&) = delete;
    FileIoScope& operator=(const FileIoScope&) = delete;

private:
    FileIo FPrevious;
};

namespace file_io {

// Every byte written from the descriptor's position on: 0, or the errno that
// stopped it (a write that takes nothing counts as a full disk).
int writeAll(int fd, QByteArrayView bytes);
// Forces the file's bytes to disk: 0, or the errno. A file system that keeps
// nothing to sync (EINVAL) counts as synced.
int sync(int fd);
// Forces a folder's entries (a name made, a rename) to disk: 0, or the errno.
int syncFolder(const QByteArray& folder);
// The calls of the seam, with the system's conventions (-1 and errno).
int open(const QByteArray& path, int flags, mode_t mode = 0666);
int rename(const QByteArray& from, const QByteArray& to, unsigned flags = 0);
int unlink(const QByteArray& path);
int truncate(int fd, off_t size);
// Opens `path` with `flags` as a regular file only, and gives the descriptor.
// A pipe or a device would block the window until someone reads or writes at
// its other end, or never end, so it is refused as the desktop platform
// refused a folder, as access denied, and never opened to find that out. The
// second look through the open descriptor catches a file swapped meanwhile;
// O_NONBLOCK keeps that open from waiting on a pipe (which then fails with
// ENXIO when nobody reads it), and is taken off again. Raises InOutError.
int openRegular(const QByteArray& path, int flags);
// The folder part of a path ("." for a bare name).
QByteArray folderOf(const QByteArray& path);

// A folder shared through its group: setgid, so that files made in it
// belong to its group, and writable by that group.
bool isGroupShared(const QByteArray& folder);
// A file just made in `folder` keeps what the umask (and a default ACL) gave
// it, and in a group-shared folder is also readable and writable by the group,
// so that the next user of the group can write it too.
void shareWithFolderGroup(int fd, const QByteArray& folder);

// A file-size limit must end a write with an error, not the process.
void ignoreFileSizeSignal();

} // namespace file_io

} // namespace platform
