// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_file.h"

#include "rtf_writer.h"

#include "report_errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vitals {

namespace {

const char* const kFolderReason = "A folder has that name";
const char* const kSpecialReason = "A device or pipe has that name";

[[noreturn]] void cannotCreate(const QString& fileName, const QString& reason)
{
    throw FileCreateError(fileName, reason);
}

[[noreturn]] void cannotCreate(const QString& fileName, int error)
{
    cannotCreate(fileName, QString::fromLocal8Bit(std::strerror(error)));
}

[[noreturn]] void failedToSave()
{
    throw StreamError();
}

// Closes the descriptor on every way out; the temporary file goes too unless kept.
class OpenFile
{
public:
    OpenFile(int fd, QByteArray removeOnFailure = {})
        : FFd(fd)
        , FTemporary(std::move(removeOnFailure))
    {
    }
    ~OpenFile()
    {
        if (FFd >= 0)
            ::close(FFd);
        if (!FTemporary.isEmpty())
            ::unlink(FTemporary.constData());
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int fd() const { return FFd; }
    void keep() { FTemporary.clear(); }

    // Every byte written and forced to disk; false when any of it failed.
    bool writeAll(const QByteArray& bytes) const
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t wrote = ::pwrite(FFd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0)
                return false;
            done += wrote;
        }
        return ::fsync(FFd) == 0;
    }

    bool closeNow()
    {
        const int fd = FFd;
        FFd = -1;
        return ::close(fd) == 0;
    }

private:
    int FFd;
    QByteArray FTemporary;
};

// Keeps who owns the report it replaces; a user who may not give a file away
// keeps the new one as their own.
void keepOwner(int fd, const struct stat& old)
{
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        return;
}

} // namespace

void ReportFile::save(const QString& fileName, const QTextDocument* document)
{
    saveBytes(fileName, RtfWriter::toRtf(document));
}

void ReportFile::saveBytes(const QString& fileName, const QByteArray& bytes)
{
    // Through a link to the file it names, so the link stays a link.
    const QFileInfo link(fileName);
    const QString target = link.isSymLink() && !link.canonicalFilePath().isEmpty() ? link.canonicalFilePath()
                                                                                   : fileName;
    const QByteArray path = QFile::encodeName(target);
    struct stat old
    {};
    const bool exists = ::stat(path.constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        cannotCreate(fileName, QString::fromLatin1(kFolderReason));
    // A report put in place of a pipe or a device would take its name away
    // from whatever uses it.
    if (exists && !S_ISREG(old.st_mode))
        cannotCreate(fileName, QString::fromLatin1(kSpecialReason));
    if (exists && ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0)
        cannotCreate(fileName, errno);

    const QFileInfo info(target);
    QByteArray temporary = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        const int error = errno;
        if (exists && (error == EACCES || error == EPERM || error == EROFS))
            return writeInPlace(target, bytes);
        cannotCreate(fileName, error);
    }
    OpenFile file(fd, temporary);
    if (exists) {
        keepOwner(fd, old);
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    if (!file.writeAll(bytes) || !file.closeNow())
        failedToSave();
    if (::rename(temporary.constData(), path.constData()) != 0)
        cannotCreate(fileName, errno);
    file.keep();
}

// The file keeps its own owner and permission bits this way. Claiming the room
// first means a full disk or a size limit is found before the old text is touched.
void ReportFile::writeInPlace(const QString& fileName, const QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        cannotCreate(fileName, errno);
    OpenFile file(fd);
    const int claimed = bytes.isEmpty() ? 0 : ::posix_fallocate(fd, 0, off_t(bytes.size()));
    if (claimed != 0 && claimed != EOPNOTSUPP && claimed != EINVAL)
        failedToSave();
    if (!file.writeAll(bytes) || ::ftruncate(fd, off_t(bytes.size())) != 0 || ::fsync(fd) != 0 || !file.closeNow())
        failedToSave();
}

QString ReportFile::cannotCreateText(const QString& fileName, const QString& reason)
{
    const QString fullPath = QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
    return QStringLiteral("Cannot create file \"%1\". %2").arg(fullPath, reason);
}

} // namespace vitals
