// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace natal {

// One value of the file as the file stores it: its own type, whatever the
// column declares, and for a text every byte of it. The bytes are the file
// engine's own and last only until the row moves on.
struct StoredValue
{
    enum class Type { Null, Integer, Float, Text, Blob };
    Type type = Type::Null;
    qint64 integer = 0;
    double real = 0;
    // A text's or blob's bytes; for a float, the file's own text of it
    // where the reader was asked for it (a reason names it so).
    QByteArrayView bytes;
};

} // namespace natal
