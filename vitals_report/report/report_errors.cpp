// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_errors.h"

#include <QDir>
#include <QFileInfo>

namespace vitals {

// Gives each kind of report failure its own type name and message, both handed to AppError; the
// file error shows an absolute path with native separators, even when given a relative one.
FileCreateError::FileCreateError(const QString& fileName, const QString& reason)
    : AppError(QStringLiteral("FileCreateError"),
               QStringLiteral("Cannot create file \"%1\". %2")
                   .arg(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()), reason))
{
}

StreamError::StreamError()
    : AppError(QStringLiteral("StreamError"), QStringLiteral("Failed to Save Stream"))
{
}

// The caller words the message, as no edition is passed in here.
SaveUnconfirmedError::SaveUnconfirmedError(QString message)
    : AppError(QStringLiteral("SaveUnconfirmedError"), std::move(message))
{
}

PrinterError::PrinterError(QString message)
    : AppError(QStringLiteral("PrinterError"), std::move(message))
{
}

} // namespace vitals
