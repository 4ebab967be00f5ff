// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/errors/app_error.h"

namespace vitals {

// A report file that cannot be made: "Cannot create file \"%s\". %s" with the
// full path and the reason.
class FileCreateError : public platform::AppError
{
public:
    FileCreateError(const QString& fileName, const QString& reason);
};

// A report file that was made but could not be written whole (a full disk, a
// file-size limit).
class StreamError : public platform::AppError
{
public:
    StreamError();
};

// A report file put in place whose folder the disk could not sync after it:
// the file is there, but a power cut may still take it away. The message is
// the edition's own.
class SaveUnconfirmedError : public platform::AppError
{
public:
    explicit SaveUnconfirmedError(QString message);
};

// No printer to print on, or a printer that failed.
class PrinterError : public platform::AppError
{
public:
    explicit PrinterError(QString message);
};

} // namespace vitals
