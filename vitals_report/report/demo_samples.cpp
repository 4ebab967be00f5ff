// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/demo_samples.h"

#include "report/readings_report.h"

#include "platform/regional/regional_settings.h"
#include "platform/text/cp1252.h"

#include <QList>

namespace vitals {

// Rewrites sample readings with the separators of the given regional settings. forFirstStart
// passes only the readings file through regionalReadings and returns other files unchanged. The
// rewrite goes line by line, drops empty lines and ends the rest in CR LF.
QByteArray DemoSamples::regionalReadings(const QByteArray& readings, const platform::RegionalSettings& rs)
{
    const QByteArray time = platform::cp1252::encode(QString(rs.timeSeparator));
    const QByteArray decimal = platform::cp1252::encode(QString(rs.decimalSeparator));
    QByteArray out;
    for (QByteArray line : readings.split('\n')) {
        if (line.isEmpty())
            continue;
        line.replace('\r', "");
        QList<QByteArray> fields = line.split(',');
        // The line is split before the replacement, so a decimal comma adds no field here: 36.5
        // becomes 36,5 within fields[3].
        if (fields.size() == 4) {
            fields[0].replace(':', time);
            fields[3].replace('.', decimal);
        }
        out += fields.join(',') + "\r\n";
    }
    return out;
}

QByteArray DemoSamples::forFirstStart(const QString& fileName, const QByteArray& bytes)
{
    if (fileName != QLatin1String(ReadingsReport::kReadingsFile))
        return bytes;
    return regionalReadings(bytes, platform::RegionalSettings::current());
}

} // namespace vitals
