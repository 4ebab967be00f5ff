// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/regional/regional_settings.h"

#include <QString>

namespace platform {

// A message names the value it refuses whole, however long an ordinary value
// gets; only what no message box could show (a file gone wrong) is cut.
inline constexpr qsizetype kMessageValueLength = 4000;

// Conversions. Each raises ConvertError with its exact message; a text longer
// than kMessageValueLength stands in it shortened.
// A whole 32-bit number: optional sign and digits only ("'%s' is not a valid integer value").
int toInteger(const QString& text);
// Optional sign, digits with the regional decimal separator only, optional
// exponent, blanks around ("'%s' is not a valid floating point value").
double toFloat(const QString& text, const RegionalSettings& rs);
// A time of day: hour, then optionally the regional separator and minutes,
// then optionally seconds (and milliseconds after the decimal separator); an
// AM/PM marker before or after; blanks before each part and at the end
// ("'%s' is not a valid time"). Gives a fraction of a day.
double toTime(const QString& text, const RegionalSettings& rs);

} // namespace platform
