// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_file.h"

#include "report/rtf_writer.h"

#include "report/report_errors.h"
#include "report/vitals_texts.h"

#include "platform/files/whole_file_writer.h"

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

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void cannotCreate(const QString& fileName, int error)
{
    cannotCreate(fileName, systemReason(error));
}

bool folderRefuses(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

[[noreturn]] void failedToSave()
{
    throw StreamError();
}

} // namespace

void ReportFile::save(const QString& fileName, const QTextDocument* document, platform::Edition edition)
{
    saveBytes(fileName, RtfWriter::toRtf(document), edition);
}

void ReportFile::saveBytes(const QString& fileName, const QByteArray& bytes, platform::Edition edition)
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

    try {
        platform::WholeFileWriter::writeFile(target, bytes, {});
    } catch (const platform::WholeFileWriter::Failure& failure) {
        if (failure.stage() == platform::WholeFileWriter::Stage::FolderSync)
            throw SaveUnconfirmedError(
                kTexts.saveUnconfirmed(edition).arg(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath())));
        if (failure.stage() == platform::WholeFileWriter::Stage::Write)
            failedToSave();
        // Written over in place, the old report would be torn by a cut in
        // the middle, with neither report left whole.
        if (exists && failure.stage() == platform::WholeFileWriter::Stage::Create && folderRefuses(failure.error()))
            cannotCreate(fileName, kTexts.folderTakesNoNewFile(edition).arg(systemReason(failure.error())));
        cannotCreate(fileName, failure.error());
    }
}

} // namespace vitals
