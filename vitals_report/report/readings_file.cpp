// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/readings_file.h"

#include "platform/conversions.h"
#include "platform/cp1252.h"
#include "platform/text_file.h"

namespace vitals {

ReadingsFile::Result ReadingsFile::read(const QString& fileName, const QString& number,
                                        const platform::RegionalSettings& rs)
{
    // Most lines belong to other babies: search the raw bytes and decode only
    // the lines that hold the number.
    const QByteArray key = platform::cp1252::encode(number);
    Result result;
    platform::TextFileReader file(fileName, platform::TextFileReader::LastLine::WaitWhileWritten);
    QByteArray line;
    while (file.readLineContaining(key, line))
        result.readings.append(parseLine(platform::cp1252::decode(line), rs));
    file.close();
    result.latestLeftOut = file.lastLineLeftOut();
    return result;
}

Reading ReadingsFile::parseLine(const QString& line, const platform::RegionalSettings& rs)
{
    const qsizetype timeEnd = line.indexOf(u',');
    Reading reading;
    reading.time = platform::toTime(timeEnd < 0 ? QString() : line.left(timeEnd), rs);

    QString rest = line.mid(timeEnd + 1);
    rest.remove(0, rest.indexOf(u',') + 1);
    reading.type = rest.isEmpty() ? u'\0' : rest.front().unicode();
    reading.value = platform::toFloat(rest.mid(2), rs);
    return reading;
}

} // namespace vitals
