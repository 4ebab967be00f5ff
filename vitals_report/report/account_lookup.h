// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace vitals {

// The account number's check and its lookup in the information file.
class AccountLookup
{
public:
    // Only a to z are upper-cased: the files are single-byte text and the
    // lookup must not depend on the user's locale.
    static QString upperAz(QString text);
    static QByteArray upperAz(QByteArray bytes);

    // Two letters A to Z, then two digits; `number` is already upper-cased.
    static bool isWellFormed(const QString& number);

    struct Result
    {
        std::optional<QString> line;
        // The file's last line was still being written and was not looked at.
        bool lastLineLeftOut = false;
    };

    // The first line whose first four characters, upper-cased, equal `number`
    // (which the caller has upper-cased), upper-cased; nothing when no line
    // does. The file is opened only for a well-formed number; reading failures
    // raise platform::InOutError. A last line another program has not
    // finished writing is never taken (platform::TextFileReader's
    // WaitWhileWritten); a file shortened or replaced while it is read raises
    // platform::FileChangedError.
    static Result findLine(const QString& fileName, const QString& number);
};

} // namespace vitals
