// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_errors.h"

#include "report_file.h"

namespace vitals {

// Gives each failure to save or print its error name and message; FileCreateError has
// ReportFile::cannotCreateText build its text, while PrinterError takes the caller's.
FileCreateError::FileCreateError(const QString& fileName, const QString& reason)
    : AppError(QStringLiteral("FileCreateError"), ReportFile::cannotCreateText(fileName, reason))
{
}

StreamError::StreamError()
    : AppError(QStringLiteral("StreamError"), QStringLiteral("Failed to Save Stream"))
{
}

PrinterError::PrinterError(QString message)
    : AppError(QStringLiteral("PrinterError"), std::move(message))
{
}

} // namespace vitals
