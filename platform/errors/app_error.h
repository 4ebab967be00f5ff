// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/text/edition.h"

#include <QByteArray>
#include <QString>
#include <exception>

namespace platform {

// The base of the programs' errors: it carries the text the user reads.
// Lower layers raise one of its kinds, each a class that makes its message
// once; only the dispatch boundary (dispatch.h) shows it.
class AppError : public std::exception
{
public:
    const QString& kind() const { return FKind; }
    const QString& message() const { return FMessage; }
    // Where the error was raised; the start-up error box shows it.
    const void* address() const { return FAddress; }
    const char* what() const noexcept override { return FUtf8.constData(); }

protected:
    // `kind` is the class's name as the start-up error box shows it.
    AppError(QString kind, QString message);

private:
    QString FKind;
    QString FMessage;
    QByteArray FUtf8;
    const void* FAddress;
};

// A text file that could not be opened, read, written or closed. code() is
// the number the desktop platform used for the cause (2, 3, 4, 5, 32, 112, ...).
class InOutError : public AppError
{
public:
    // The kind of every input/output error, a data folder's too.
    static inline const char* const kKind = "InOutError";

    explicit InOutError(int code);
    int code() const { return FCode; }
    static QString messageFor(int code);

private:
    int FCode;
};

// A data file that another program shortened or put another file in the
// place of while it was read: what was read may mix the old file and the new,
// so none of it is used. The reader raises it in English; a program that
// knows its edition raises it again in its own.
class FileChangedError : public AppError
{
public:
    explicit FileChangedError(const QString& fileName, Edition edition = Edition::English);
    const QString& fileName() const { return FFileName; }

private:
    QString FFileName;
};

// Text that does not convert to the number or time asked for.
class ConvertError : public AppError
{
public:
    explicit ConvertError(QString message);
};

// An exception of the standard library or Qt, shown as its own text under the
// kind "Exception".
class OtherError : public AppError
{
public:
    explicit OtherError(const std::exception& error);
};

} // namespace platform
