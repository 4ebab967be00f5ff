// SPDX-License-Identifier: GPL-3.0-or-later
#include "whole_file_writer.h"

#include "platform/files/file_io.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Saves a file by building it under a scratch name beside the target and renaming it at the end.
// The constructor clears out abandoned scratch files, opens a new one and sets its permissions;
// write() may then run several times, and commit() comes last, once. FFd and FScratch record what
// is still pending, and each is reset when closed or renamed, so the destructor cleans up just an
// unfinished save. The helpers parse the names scratchName() builds, so both must change together.
constexpr int kRandomLength = 6;
constexpr int kScratchAttempts = 100;

[[noreturn]] void fail(WholeFileWriter::Stage stage, int error)
{
    throw WholeFileWriter::Failure(stage, error);
}

bool isHostChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

bool isRandomChar(char c)
{
    return isHostChar(c) && c != '-';
}

QByteArray randomPart()
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray part(kRandomLength, '\0');
    // sizeof counts the terminating NUL too; less one, the index runs from 0 to 61.
    for (char& c : part)
        c = kAlphabet[QRandomGenerator::global()->bounded(int(sizeof(kAlphabet) - 1))];
    return part;
}

struct ScratchOwner
{
    QByteArray host;
    long pid = 0;
};

// The host and process of a name made by scratchName(), if it is one.
std::optional<ScratchOwner> ownerOf(QByteArrayView name)
{
    // Split from the right, because the file name may itself hold dots:
    // ".Report.rtf.desk-1.4242.aB3xY9" yields "aB3xY9", "4242" and "desk-1". A dot at index 1 or
    // lower, or none (-1), leaves no room for a file name before the host.
    const QList<QByteArrayView> parts = [&] {
        QList<QByteArrayView> found;
        qsizetype end = name.size();
        for (int i = 0; i < 3; ++i) {
            const qsizetype dot = name.first(end).lastIndexOf('.');
            if (dot <= 1)
                return QList<QByteArrayView>();
            found.append(name.sliced(dot + 1, end - dot - 1));
            end = dot;
        }
        return found;
    }();
    if (!name.startsWith('.') || parts.size() != 3)
        return std::nullopt;
    const QByteArrayView random = parts[0], pid = parts[1], host = parts[2];
    // Nine digits at most keep the number below 2^31, so it fits a pid_t without overflow.
    if (random.size() != kRandomLength || !std::all_of(random.begin(), random.end(), isRandomChar) || pid.isEmpty()
        || pid.size() > 9 || !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; })
        || host.isEmpty() || !std::all_of(host.begin(), host.end(), isHostChar))
        return std::nullopt;
    return ScratchOwner{host.toByteArray(), pid.toByteArray().toLong()};
}

bool processLives(long pid)
{
    // Signal 0 delivers nothing and just checks that the process exists; EPERM means it does,
    // under another user. Zero and negative numbers would address process groups, so they count as
    // not living.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

bool isStale(const ScratchOwner& owner, const struct stat& info)
{
    // A process id means something only on its own host. Elsewhere age decides: at exactly 3600
    // seconds the file stays, at 3601 it is stale.
    if (owner.host == WholeFileWriter::scratchHost())
        return !processLives(owner.pid);
    return std::time(nullptr) - info.st_mtime > WholeFileWriter::kForeignScratchAgeSeconds;
}

// A save cut short by a crash or a power cut left its scratch file, with a
// patient's data in it, where nobody looks.
void removeStaleScratch(const QByteArray& folder)
{
    DIR* dir = ::opendir(folder.constData());
    // Cleaning up is optional: a folder that cannot be listed does not stop the save.
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        struct stat info
        {};
        // The name is tested first, so ordinary entries cost no stat call. Links are not followed,
        // so a symbolic link fails the regular-file test and stays.
        if (ownerOf(QByteArrayView(entry->d_name)) && ::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(info.st_mode) && WholeFileWriter::isStaleScratch(QByteArrayView(entry->d_name), info))
            file_io::unlink(folder + '/' + entry->d_name);
    }
    ::closedir(dir);
}

// rename() that never replaces: RENAME_NOREPLACE, or a hard link where the
// file system lacks it.
int renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (file_io::rename(from, to, RENAME_NOREPLACE) == 0)
        return 0;
    // Only these two errors lead to the fallback; others, such as EEXIST for a taken name, go back
    // to the caller.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // link() also fails with EEXIST when the name is taken, so the fallback never replaces either.
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    file_io::unlink(from);
    return 0;
}

} // namespace

WholeFileWriter::Failure::Failure(Stage stage, int error)
    : FStage(stage)
    , FError(error)
{
}

const char* WholeFileWriter::Failure::what() const noexcept
{
    return "whole file not written";
}

QByteArray WholeFileWriter::scratchHost()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return QByteArrayLiteral("localhost");
    // Dots become dashes too, which keeps the host a single part for ownerOf().
    QByteArray host(name);
    for (char& c : host)
        if (!isHostChar(c))
            c = '-';
    return host;
}

QByteArray WholeFileWriter::scratchName(const QByteArray& fileName)
{
    const QByteArray tail = '.' + scratchHost() + '.' + QByteArray::number(::getpid()) + '.';
    // With host "desk-1" and pid 4242 the tail takes 13 bytes, so where NAME_MAX is 255 the file
    // name may keep 255 - 1 - 13 - 6 = 235.
    const qsizetype room = NAME_MAX - 1 - tail.size() - kRandomLength;
    return '.' + fileName.left(room) + tail + randomPart();
}

bool WholeFileWriter::isStaleScratch(QByteArrayView name, const struct stat& info)
{
    const std::optional<ScratchOwner> owner = ownerOf(name);
    return owner && isStale(*owner, info);
}

WholeFileWriter::WholeFileWriter(const QString& fileName, Options options)
    : FPath(QFile::encodeName(fileName))
    , FFolder(file_io::folderOf(FPath))
    , FOptions(options)
{
    file_io::ignoreFileSizeSignal();
    struct stat old
    {};
    FReplacing = ::stat(FPath.constData(), &old) == 0;
    if (FReplacing && !FOptions.replace)
        fail(Stage::Create, EEXIST);
    FOldOwner = old.st_uid;
    FOldGroup = old.st_gid;
    // Drops the file type bits: 0100644 becomes 0644.
    FOldMode = old.st_mode & 07777;
    removeStaleScratch(FFolder);
    openScratch();
    setPermissions();
}

WholeFileWriter::~WholeFileWriter()
{
    discard();
}

void WholeFileWriter::discard()
{
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
    if (!FScratch.isEmpty())
        file_io::unlink(FScratch);
    FScratch.clear();
}

// Made 0666 and left to the umask and any default ACL, as every new file.
void WholeFileWriter::openScratch()
{
    const qsizetype slash = FPath.lastIndexOf('/');
    const QByteArray prefix = slash < 0 ? QByteArray() : FPath.left(slash + 1);
    for (int attempt = 0; attempt < kScratchAttempts; ++attempt) {
        const QByteArray scratch = prefix + WholeFileWriter::scratchName(FPath.mid(slash + 1));
        // O_EXCL makes a taken name fail with EEXIST, and the loop then tries another random part.
        FFd = file_io::open(scratch, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (FFd >= 0) {
            FScratch = scratch;
            return;
        }
        if (errno == EEXIST)
            continue;
        fail(Stage::Create, errno);
    }
    fail(Stage::Create, EEXIST);
}

void WholeFileWriter::setPermissions()
{
    // An explicit mode wins over the old file's owner and bits. When replacing, the owner is
    // changed before the mode, since changing it can clear the set-user-ID and set-group-ID bits.
    if (FOptions.mode) {
        ::fchmod(FFd, *FOptions.mode);
    } else if (FReplacing) {
        // A user who may not give a file away keeps the new one as their own.
        if (::fchown(FFd, FOldOwner, FOldGroup) != 0) {}
        ::fchmod(FFd, FOldMode);
    } else {
        file_io::shareWithFolderGroup(FFd, FFolder);
    }
}

void WholeFileWriter::write(QByteArrayView bytes)
{
    if (const int error = file_io::writeAll(FFd, bytes))
        fail(Stage::Write, error);
}

void WholeFileWriter::putInPlace()
{
    const int error = FOptions.replace ? (file_io::rename(FScratch, FPath) == 0 ? 0 : errno)
                                       : renameNoReplace(FScratch, FPath);
    if (error != 0)
        fail(Stage::Replace, error);
    FScratch.clear();
}

void WholeFileWriter::commit()
{
    // Synced before the rename, or a power cut could leave the final name on incomplete data.
    if (const int error = file_io::sync(FFd))
        fail(Stage::Write, error);
    const int fd = FFd;
    // Forgotten before the result is checked, so that discard() does not close the same number
    // again after a failure.
    FFd = -1;
    if (::close(fd) != 0)
        fail(Stage::Write, errno);
    putInPlace();
    // The scratch name is already cleared, so a failure here leaves the new file in place.
    if (const int error = file_io::syncFolder(FFolder))
        fail(Stage::FolderSync, error);
}

void WholeFileWriter::writeFile(const QString& fileName, QByteArrayView bytes, Options options)
{
    // If write() or commit() throws, the writer's destructor removes a scratch file not yet
    // renamed.
    WholeFileWriter writer(fileName, options);
    writer.write(bytes);
    writer.commit();
}

} // namespace platform
