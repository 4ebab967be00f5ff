// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1252, the code page of the programs' data files: bytes 0x80..0x9F
// carry the code page's punctuation and letters, and the five bytes it leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 controls of the
// same number, so every byte reads back as it was written. A character the
// code page lacks is stored as '?', as the code page itself does.
namespace platform::cp1252 {

QString decode(QByteArrayView bytes);
QByteArray encode(QStringView text);

} // namespace platform::cp1252
