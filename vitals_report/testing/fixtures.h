// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small data files as the ward keeps them: Windows-1252, CR LF line ends.

#include "platform/testing/file_bytes.h"
#include "platform/text/cp1252.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vitals::testing {

// Each line ends with CR LF.
inline QByteArray lines(const QStringList& text)
{
    QByteArray bytes;
    for (const QString& line : text)
        bytes += platform::cp1252::encode(line) + "\r\n";
    return bytes;
}

using platform::testing::readBytes;
using platform::testing::writeBytes;

} // namespace vitals::testing
