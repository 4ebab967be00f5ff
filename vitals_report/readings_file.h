// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reading.h"

#include <QList>
#include <QString>

namespace platform {
struct RegionalSettings;
}

namespace vitals {

// The readings file: one reading a line, "time,account,type,value".
class ReadingsFile
{
public:
    // The readings of every line that holds `number` anywhere (case-sensitive),
    // in file order. There is no limit on their count. Raises
    // platform::InOutError when the file cannot be read and
    // platform::ConvertError for the first selected line that does not parse.
    static QList<Reading> read(const QString& fileName, const QString& number, const platform::RegionalSettings& rs);

    // Takes one selected line apart: the time before the first comma, then the
    // second field dropped, the type letter, its comma, and the rest as the value.
    static Reading parseLine(const QString& line, const platform::RegionalSettings& rs);
};

} // namespace vitals
