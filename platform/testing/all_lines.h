// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/files/text_file.h"

#include <QString>
#include <QStringList>

namespace platform::testing {

// Every line of a text file as the programs' own reader gives it, to set
// beside what a plain split or a searching read gives.
inline QStringList allLines(const QString& path)
{
    TextFileReader reader(path);
    QStringList lines;
    QString line;
    while (reader.readLine(line))
        lines.append(line);
    reader.close();
    return lines;
}

} // namespace platform::testing
