// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/testing/file_bytes.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

namespace natal::testing {

// A short stand-in for a database file's whole content, to show that a
// failed command left the file as it was; a file that cannot be read has the
// digest of readBytes' own marker, so it differs from any real content.
inline QByteArray digestOf(const QString& file)
{
    return QCryptographicHash::hash(platform::testing::readBytes(file), QCryptographicHash::Sha256);
}

} // namespace natal::testing
