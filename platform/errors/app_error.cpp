// SPDX-License-Identifier: GPL-3.0-or-later
#include "app_error.h"

#include "platform/text/platform_texts.h"

namespace platform {

// Builds the errors that carry the user's text: each kind hands its name and finished message to
// AppError. The UTF-8 copy is kept as a member because what() returns a pointer into it, and it is
// made from FMessage, which must therefore stay declared before FUtf8.
AppError::AppError(QString kind, QString message)
    : FKind(std::move(kind))
    , FMessage(std::move(message))
    , FUtf8(FMessage.toUtf8())
    , FAddress(__builtin_return_address(0))
{
}

QString InOutError::messageFor(int code)
{
    switch (code) {
    case 2:
        return QStringLiteral("File not found");
    case 3:
        return QStringLiteral("Invalid filename");
    case 4:
        return QStringLiteral("Too many open files");
    case 5:
        return QStringLiteral("File access denied");
    // Other codes keep their number in the text: 112 gives "I/O error 112".
    default:
        return QStringLiteral("I/O error %1").arg(code);
    }
}

InOutError::InOutError(int code)
    : AppError(QString::fromLatin1(kKind), messageFor(code))
    , FCode(code)
{
}

FileChangedError::FileChangedError(const QString& fileName, Edition edition)
    : AppError(QStringLiteral("FileChangedError"), kPlatformTexts.fileChanged(edition).arg(fileName))
    , FFileName(fileName)
{
}

ConvertError::ConvertError(QString message)
    : AppError(QStringLiteral("ConvertError"), std::move(message))
{
}

OtherError::OtherError(const std::exception& error)
    : AppError(QStringLiteral("Exception"), QString::fromLocal8Bit(error.what()))
{
}

} // namespace platform
