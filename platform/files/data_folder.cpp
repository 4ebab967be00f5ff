// SPDX-License-Identifier: GPL-3.0-or-later
#include "data_folder.h"

#include "platform/files/file_io.h"
#include "platform/files/whole_file_writer.h"
#include "platform/text/platform_texts.h"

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

// In a folder whose first copy of the samples is not yet complete.
constexpr char kUnfinishedCopy[] = ".samples-unfinished";

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void raise(const QString& message)
{
    throw FolderError(message);
}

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
        if (transform) {
            const QByteArray bytes = source.readAll();
            if (source.error() != QFileDevice::NoError)
                fail(source.errorString());
            target.write(transform(sample.fileName(), bytes));
            target.commit();
            return;
        }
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
        // Another first start (the other edition) finishing the same copy:
        // its copy is whole, as every copy takes its name only when whole.
        if (failure.error() == EEXIST && failure.stage() != WholeFileWriter::Stage::Write)
            return;
        fail(systemReason(failure.error()));
    }
}

bool exists(const QString& path)
{
    struct stat info
    {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

QString unfinishedMark(const QString& folder)
{
    return folder + u'/' + QLatin1String(kUnfinishedCopy);
}

// The mark is on the disk before the first copy is, so that no power cut can
// leave copies without it.
void markUnfinished(const QString& folder, const QString& shownFolder, Edition edition)
{
    const QByteArray mark = QFile::encodeName(unfinishedMark(folder));
    const int fd = file_io::open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    int error = fd < 0 ? errno : file_io::sync(fd);
    if (fd >= 0)
        ::close(fd);
    if (error == 0)
        error = file_io::syncFolder(QFile::encodeName(folder));
    if (error != 0)
        raise(DataFolder::cannotWriteText(shownFolder, systemReason(error), edition));
}

// Until the mark's going is on the disk, a power cut leaves the copy to be
// finished again, which finds every file there.
void markFinished(const QString& folder, const QString& shownFolder, Edition edition)
{
    const QByteArray mark = QFile::encodeName(unfinishedMark(folder));
    int error = file_io::unlink(mark) == 0 || errno == ENOENT ? 0 : errno;
    if (error == 0)
        error = file_io::syncFolder(QFile::encodeName(folder));
    if (error != 0)
        raise(DataFolder::cannotWriteText(shownFolder, systemReason(error), edition));
}

void copySamples(const QString& samples, const QString& folder, const QString& shownFolder,
                 const SampleTransform& transform, Edition edition)
{
    if (samples.isEmpty())
        return;
    const QDir source(samples);
    if (!source.exists())
        raise(DataFolder::cannotCopyText(samples, shownFolder, systemReason(ENOENT), edition));
    const QFileInfoList files = source.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    // A start cut short (a kill, a power cut) leaves the mark, and the next
    // start finishes the copy: the copies there are whole, and the scratch
    // file of the one cut short goes with the next copy made beside it.
    markUnfinished(folder, shownFolder, edition);
    for (const QFileInfo& sample : files)
        if (!exists(folder + u'/' + sample.fileName()))
            copySample(sample, folder, shownFolder, transform, edition);
    markFinished(folder, shownFolder, edition);
}

// Samples are laid into an empty folder, and into one whose copy a cut
// left unfinished: nothing in it is the user's yet.
bool awaitsSamples(const QString& folder)
{
    return isEmptyFolder(folder) || exists(unfinishedMark(folder));
}

void removeOldWriteTests(const QString& folder)
{
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral(".write-test-??????")}, QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));
}

// The test makes a file without a name, which a kill cannot leave behind.
// Where the file system makes none, a named one is made and taken away
// again; should a kill leave it, the next start sweeps it.
void checkWritable(const QString& folder, Edition edition)
{
    const QByteArray encoded = QFile::encodeName(folder);
    removeOldWriteTests(folder);
    int fd = ::open(encoded.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        QByteArray probe = encoded + "/.write-test-XXXXXX";
        fd = ::mkstemp(probe.data());
        if (fd >= 0)
            ::unlink(probe.constData());
    }
    if (fd < 0)
        raise(DataFolder::cannotWriteText(folder, systemReason(errno), edition));
    ::close(fd);
}

// mkdir -p that keeps the system's reason: 0, or the errno of the step that failed.
int makePath(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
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
        if (::mkdir(step.constData(), 0777) != 0 && errno != EEXIST)
            return errno;
    }
    return 0;
}

// A first start killed while it filled its scratch folder left it beside
// the data folder, under the name of a process that is gone.
void removeStaleScratchFolders(const QByteArray& parent, const QByteArray& name)
{
    const QByteArray prefix = '.' + name + '.';
    const QStringList found =
        QDir(QFile::decodeName(parent)).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& entry : found) {
        const QByteArray encoded = QFile::encodeName(entry);
        struct stat info
        {};
        const QByteArray path = parent + '/' + encoded;
        if (encoded.startsWith(prefix) && ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode)
            && WholeFileWriter::isStaleScratch(encoded, info))
            QDir(QFile::decodeName(path)).removeRecursively();
    }
}

// Private to its owner, as the copies are: "" with errno when none can be made.
QByteArray makeScratchFolder(const QByteArray& parent, const QByteArray& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray path = parent + '/' + WholeFileWriter::scratchName(name);
        if (::mkdir(path.constData(), 0700) == 0)
            return path;
        if (errno != EEXIST)
            return {};
    }
    errno = EEXIST;
    return {};
}

// A sibling made under a temporary name and renamed into place: two first
// starts at once (both editions) find either no folder or a full one.
void createWithSamples(const QString& folder, const QString& samples, const SampleTransform& transform, Edition edition)
{
    const QFileInfo info(folder);
    if (const int error = makePath(info.absolutePath()))
        raise(DataFolder::cannotCreateText(folder, systemReason(error), edition));
    const QByteArray parent = QFile::encodeName(info.absolutePath());
    removeStaleScratchFolders(parent, QFile::encodeName(info.fileName()));
    const QByteArray temporary = makeScratchFolder(parent, QFile::encodeName(info.fileName()));
    if (temporary.isEmpty())
        raise(DataFolder::cannotCreateText(folder, systemReason(errno), edition));
    const QString made = QFile::decodeName(temporary);
    try {
        copySamples(samples, made, folder, transform, edition);
    } catch (...) {
        QDir(made).removeRecursively();
        throw;
    }
    if (::rename(temporary.constData(), QFile::encodeName(folder).constData()) == 0) {
        // The copies are synced in their folder; its name in the parent is not yet.
        file_io::syncFolder(QFile::encodeName(info.absolutePath()));
        return;
    }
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
    if (!(status.st_mode & S_ISGID) || (status.st_mode & (S_IRWXG)) != S_IRWXG)
        raise(strandsText(path, edition));
}

void DataFolder::prepareHospital(const QString& folder, bool programHasSamples, Edition edition)
{
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (!QFileInfo(path).isDir())
        raise(cannotCreateText(path, systemReason(ENOENT), edition));
    if (programHasSamples && isEmptyFolder(path))
        raise(sharedEmptyText(path, edition));
    checkWritable(path, edition);
}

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
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    const QFileInfo info(path);
    if (!info.exists()) {
        createWithSamples(path, samples, transform, edition);
        return;
    }
    if (!info.isDir())
        raise(cannotCreateText(path, systemReason(EEXIST), edition));
    if (awaitsSamples(path)) {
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
