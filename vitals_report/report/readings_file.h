// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/reading.h"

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
    struct Result
    {
        QList<Reading> readings;
        // The file's last line held the number but was still being written,
        // and is not among the readings.
        bool latestLeftOut = false;
    };

    // The readings of every line that holds `number` anywhere (case-sensitive),
    // in file order. There is no limit on their count. The intensive-care
    // system may be appending to the file meanwhile: a last line it has not
    // finished never becomes a reading (platform::TextFileReader's
    // WaitWhileWritten). Raises platform::InOutError when the file cannot be
    // read, platform::FileChangedError when it is shortened or replaced while
    // it is read, and platform::ConvertError for the first selected line that
    // does not parse.
    static Result read(const QString& fileName, const QString& number, const platform::RegionalSettings& rs);

    // Takes one selected line apart: the time before the first comma, then the
    // second field dropped, the type letter, its comma, and the rest as the value.
    static Reading parseLine(const QString& line, const platform::RegionalSettings& rs);
};

} // namespace vitals
