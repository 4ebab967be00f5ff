// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/reading.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <functional>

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
    // parseLine of the line's Windows-1252 bytes. The common form ("08:05,...,T,36.5")
    // is taken apart in place; any other goes through parseLine.
    static Reading parseRawLine(QByteArrayView line, const platform::RegionalSettings& rs);
    // Called every few thousand lines while a long file is read, so that
    // the window can be served; it may raise to stop the reading.
    using Progress = std::function<void()>;
    static Result read(const QString& fileName, const QString& number, const platform::RegionalSettings& rs,
                       const Progress& progress);
};

} // namespace vitals
