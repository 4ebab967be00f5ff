// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {
struct RegionalSettings;
}

namespace vitals {

// The sample readings file, kept with a decimal point and colons, written out
// the way a ward under the given regional settings writes it: the regional
// time separator in the times and decimal separator in the values, so that
// the demo reads under any settings the user has.
class DemoSamples
{
public:
    static QByteArray regionalReadings(const QByteArray& readings, const platform::RegionalSettings& rs);

    // An installed sample as a user's first start lays it in the new data
    // folder: the readings file under the current regional settings, the
    // others as they are. Without it a decimal comma refused the samples.
    static QByteArray forFirstStart(const QString& fileName, const QByteArray& bytes);
};

} // namespace vitals
