// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small data files as the ward keeps them: Windows-1252, CR LF line ends.

#include "platform/cp1252.h"

#include <QByteArray>
#include <QFile>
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

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace vitals::testing
