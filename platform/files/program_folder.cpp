// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_folder.h"

#include <QCoreApplication>
#include <QDir>

namespace platform {

namespace {
// Keeps one process-wide override of the folder: while it is empty, lookups answer with the
// executable's folder instead, so clearing it is the reset.
QString& programFolderStorage()
{
    static QString folder;
    return folder;
}
} // namespace

QString programFolder()
{
    if (!programFolderStorage().isEmpty())
        return programFolderStorage();
    return QCoreApplication::applicationDirPath() + u'/';
}

void setProgramFolder(const QString& folder)
{
    // Made absolute here, so a later change of working directory does not move it.
    programFolderStorage() = QDir::cleanPath(QDir(folder).absolutePath()) + u'/';
}

void resetProgramFolder()
{
    programFolderStorage().clear();
}

} // namespace platform
