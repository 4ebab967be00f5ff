// SPDX-License-Identifier: GPL-3.0-or-later
#include "data_folder.h"

#include "file_io.h"
#include "platform_texts.h"
#include "whole_file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Makes data folders ready for use, or stops with a FolderError whose text is in the caller's
// edition. prepare() decides by the state of the path: a missing folder is built beside its final
// place and renamed, an empty one is filled with the samples where it stands, and one with content
// is only tested for writing. prepareHospital(), requireGiven() and requireShareable() check
// folders and create none. The copying helpers take both the folder they write to and the one to
// show, so that a message names the user's folder and not a temporary one.
QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void raise(const QString& message)
{
    throw FolderError(message);
}

// Hidden and system entries count too, so a folder with only a dot file in it is not empty and
// gets no samples.
bool isEmptyFolder(const QString& folder)
{
    return QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Copies one sample; never replaces a file, and the copy is private to its
// owner because the files hold patients' details. A copy that fails part way
// leaves nothing behind.
void copySample(const QFileInfo& sample, const QString& folder, const QString& shownFolder,
                const SampleTransform& transform, Edition edition)
{
    QFile source(sample.absoluteFilePath());
    const auto fail = [&](const QString& reason) {
        raise(DataFolder::cannotCopyText(sample.absoluteFilePath(), shownFolder, reason, edition));
    };
    if (!source.open(QIODevice::ReadOnly))
        fail(source.errorString());
    WholeFileWriter::Options privateCopy;
    privateCopy.replace = false;
    privateCopy.mode = S_IRUSR | S_IWUSR;
    try {
        WholeFileWriter target(folder + u'/' + sample.fileName(), privateCopy);
        // A transform needs the file's name and all its bytes at once, so this way reads the
        // sample whole; readAll() gives no sign of an error itself, hence the question to error().
        if (transform) {
            const QByteArray bytes = source.readAll();
            if (source.error() != QFileDevice::NoError)
                fail(source.errorString());
            target.write(transform(sample.fileName(), bytes));
            target.commit();
            return;
        }
        // Without a transform the sample goes over in blocks of 65536 bytes: 150000 bytes take
        // reads of 65536, 65536 and 18928. An empty block means the end or a read error, and only
        // error() tells which.
        for (;;) {
            const QByteArray block = source.read(1 << 16);
            if (block.isEmpty()) {
                if (source.error() != QFileDevice::NoError)
                    fail(source.errorString());
                break;
            }
            target.write(block);
        }
        target.commit();
    } catch (const WholeFileWriter::Failure& failure) {
        fail(systemReason(failure.error()));
    }
}

void copySamples(const QString& samples, const QString& folder, const QString& shownFolder,
                 const SampleTransform& transform, Edition edition)
{
    // An empty path means that the program has no samples, which is no error; a path that names no
    // folder is one.
    if (samples.isEmpty())
        return;
    const QDir source(samples);
    if (!source.exists())
        raise(DataFolder::cannotCopyText(samples, shownFolder, systemReason(ENOENT), edition));
    // Subfolders are left out. The order by name makes the same sample fail first each time.
    const QFileInfoList files = source.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& sample : files)
        copySample(sample, folder, shownFolder, transform, edition);
}

// Making a real file also finds what permission bits do not show, such as a file system mounted
// read-only. mkstemp() writes the chosen name into probe, which unlink() then uses.
void checkWritable(const QString& folder, Edition edition)
{
    QByteArray probe = QFile::encodeName(folder + QStringLiteral("/.write-test-XXXXXX"));
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
        raise(DataFolder::cannotWriteText(folder, systemReason(errno), edition));
    ::close(fd);
    ::unlink(probe.constData());
}

// mkdir -p that keeps the system's reason: 0, or the errno of the step that failed.
int makePath(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    // Tries each leading part of the path in turn: "/a/b" gives "/a" at end 2 and "/a/b" at end 4.
    // Starting at 1 passes over the leading slash.
    for (qsizetype end = 1; end <= encoded.size(); ++end) {
        if (end < encoded.size() && encoded[end] != '/')
            continue;
        const QByteArray step = encoded.left(end);
        struct stat status
        {};
        if (::stat(step.constData(), &status) == 0) {
            if (!S_ISDIR(status.st_mode))
                return ENOTDIR;
            continue;
        }
        if (errno != ENOENT)
            return errno;
        // EEXIST is accepted because another process may have made the folder since the stat()
        // above.
        if (::mkdir(step.constData(), 0777) != 0 && errno != EEXIST)
            return errno;
    }
    return 0;
}

// A sibling made under a temporary name and renamed into place: two first
// starts at once (both editions) find either no folder or a full one.
void createWithSamples(const QString& folder, const QString& samples, const SampleTransform& transform, Edition edition)
{
    const QFileInfo info(folder);
    // The parent comes first, as mkdtemp() makes only the last part of a path.
    if (const int error = makePath(info.absolutePath()))
        raise(DataFolder::cannotCreateText(folder, systemReason(error), edition));
    // For "/data/natal" the pattern is "/data/.natal-XXXXXX". It has the same parent because
    // rename() cannot move a folder to another file system.
    QByteArray temporary = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                                             + QStringLiteral("-XXXXXX"));
    // mkdtemp() gives the folder mode 0700, and the rename keeps it, so a new data folder is open
    // to its owner only.
    if (!::mkdtemp(temporary.data()))
        raise(DataFolder::cannotCreateText(folder, systemReason(errno), edition));
    const QString made = QFile::decodeName(temporary);
    try {
        copySamples(samples, made, folder, transform, edition);
    } catch (...) {
        QDir(made).removeRecursively();
        throw;
    }
    // rename() may take the place of an empty folder, but fails with EEXIST or ENOTEMPTY when the
    // target has files in it.
    if (::rename(temporary.constData(), QFile::encodeName(folder).constData()) == 0) {
        // The copies are synced in their folder; its name in the parent is not yet.
        file_io::syncFolder(QFile::encodeName(info.absolutePath()));
        return;
    }
    // Saved at once, because removing the temporary folder makes system calls that can change
    // errno.
    const int error = errno;
    QDir(made).removeRecursively();
    if (error != EEXIST && error != ENOTEMPTY)
        raise(DataFolder::cannotCreateText(folder, systemReason(error), edition));
    // Another start made it meanwhile; it is ready or being used.
    checkWritable(folder, edition);
}

QString shown(const QString& folder)
{
    return QDir::toNativeSeparators(folder);
}

} // namespace

// Takes the kind of InOutError, so both show under the same name in the start-up error box.
FolderError::FolderError(QString message)
    : AppError(QString::fromLatin1(InOutError::kKind), std::move(message))
{
}

QString DataFolder::cannotCreateText(const QString& folder, const QString& reason, Edition edition)
{
    return kPlatformTexts.cannotCreateFolder(edition).arg(shown(folder), reason);
}

QString DataFolder::cannotWriteText(const QString& folder, const QString& reason, Edition edition)
{
    return kPlatformTexts.cannotWriteFolder(edition).arg(shown(folder), reason);
}

QString DataFolder::sharedEmptyText(const QString& folder, Edition edition)
{
    return kPlatformTexts.sharedFolderEmpty(edition).arg(shown(folder));
}

QString DataFolder::cannotCopyText(const QString& file, const QString& folder, const QString& reason, Edition edition)
{
    return kPlatformTexts.cannotCopy(edition).arg(shown(file), shown(folder), reason);
}

QString DataFolder::missingText(const QString& folder, const QString& variable, Edition edition)
{
    return kPlatformTexts.folderMissing(edition).arg(shown(folder), variable);
}

QString DataFolder::strandsText(const QString& folder, Edition edition)
{
    return kPlatformTexts.sharedFolderStrands(edition).arg(shown(folder), shareCommand(folder));
}

QString DataFolder::shareCommand(const QString& folder)
{
    QString quoted = shown(folder);
    // Inside single quotes a shell takes no escape, so each quote closes the string, adds an
    // escaped quote and opens it again: /data/o'k becomes '/data/o'\''k'.
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return QStringLiteral("sudo chmod g+rwxs '%1'").arg(quoted);
}

void DataFolder::requireShareable(const QString& folder, Edition edition)
{
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    struct stat status
    {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return; // requireGiven() names a folder that is not there
    // The set-group-ID bit gives new files the folder's group, and the group needs read, write and
    // search. Mode 2770 passes; 0770 and 2750 are refused.
    if (!(status.st_mode & S_ISGID) || (status.st_mode & (S_IRWXG)) != S_IRWXG)
        raise(strandsText(path, edition));
}

void DataFolder::prepareHospital(const QString& folder, bool programHasSamples, Edition edition)
{
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (!QFileInfo(path).isDir())
        raise(cannotCreateText(path, systemReason(ENOENT), edition));
    // Only a program that has samples refuses an empty folder; one without them makes its own
    // files there.
    if (programHasSamples && isEmptyFolder(path))
        raise(sharedEmptyText(path, edition));
    checkWritable(path, edition);
}

// Stops at the first folder that is missing; an empty list passes.
void DataFolder::requireGiven(const QStringList& folders, const QString& variable, Edition edition)
{
    for (const QString& folder : folders) {
        const QString path = QDir::cleanPath(QDir(folder).absolutePath());
        if (!QFileInfo(path).isDir())
            raise(missingText(path, variable, edition));
    }
}

void DataFolder::prepare(const QString& folder, const QString& samples, const SampleTransform& transform,
                         Edition edition)
{
    // Cleaning also drops a trailing slash. createWithSamples() needs that, since
    // QFileInfo::fileName() is empty for "/data/natal/" and the temporary name is built from it.
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    const QFileInfo info(path);
    if (!info.exists()) {
        createWithSamples(path, samples, transform, edition);
        return;
    }
    if (!info.isDir())
        raise(cannotCreateText(path, systemReason(EEXIST), edition));
    if (isEmptyFolder(path)) {
        // A folder set up for a group of users holds the hospital's live files:
        // invented patients under the real file names do not belong there. A
        // program without samples makes its files itself, so there is nothing
        // the hospital has yet to put in.
        if (!samples.isEmpty() && file_io::isGroupShared(QFile::encodeName(path)))
            raise(sharedEmptyText(path, edition));
        copySamples(samples, path, path, transform, edition);
    }
    checkWritable(path, edition);
}

} // namespace platform
