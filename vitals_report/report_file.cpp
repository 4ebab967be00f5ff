// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_file.h"

#include "rtf_writer.h"

#include "../platform/app_error.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace vitals {

void ReportFile::save(const QString& fileName, const QTextDocument* document)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw platform::AppError(QStringLiteral("FileCreateError"), cannotCreateText(fileName, file.errorString()));
    if (!RtfWriter().write(&file, document) || !file.commit())
        throw platform::AppError(QStringLiteral("StreamError"), QStringLiteral("Failed to Save Stream"));
}

QString ReportFile::cannotCreateText(const QString& fileName, const QString& reason)
{
    const QString fullPath = QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
    return QStringLiteral("Cannot create file \"%1\". %2").arg(fullPath, reason);
}

} // namespace vitals
