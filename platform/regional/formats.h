// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/regional/regional_settings.h"

#include <QDate>
#include <QString>

namespace platform {

// Rounding everywhere here is half away from zero on the value's shortest
// round-trip decimal digits, so 1.005 gives 1.01 and 36.456 gives 36.46.

// "%8.2f": fixed, two decimals, right-aligned in 8, regional decimal
// separator, no thousands separator.
QString formatFloat8_2(double value, const RegionalSettings& rs);

// Fixed-point with at most `precision` significant digits (below 2 counts as
// 2) and `decimals` decimals; a value with more integer digits than the
// precision is shown in the general number format instead.
QString formatFixed(double value, int precision, int decimals, const RegionalSettings& rs);

// formatFixed's text appended to `out`, without building a string of its
// own on the way: for reports of a million lines.
void appendFixed(QString& out, double value, int precision, int decimals, const RegionalSettings& rs);
// The same written at `out`, which has room for kFixedRoom + `decimals`
// characters; returns the end of what was written. With a precision above 15
// a longer text is cut to that room.
inline constexpr int kFixedRoom = 32;
char16_t* writeFixed(char16_t* out, double value, int precision, int decimals, const RegionalSettings& rs);

// As formatFixed, with thousands separators, the currency symbol and the
// regional positive and negative forms.
QString formatCurrency(double value, int precision, int decimals, const RegionalSettings& rs);

// The general number format: shortest form of at most 15 significant digits,
// scientific when the exponent is large.
QString formatGeneral(double value, const RegionalSettings& rs);

// "dd mmm yyyy" with the regional abbreviated month name.
QString formatDateDdMmmYyyy(const QDate& date, const RegionalSettings& rs);

// "hh:mm" with the regional time separator; `dayFraction` is a time of day as
// a fraction of a day (0 <= t < 1); seconds are dropped.
QString formatTimeHhMm(double dayFraction, const RegionalSettings& rs);
// formatTimeHhMm's text appended to `out`.
void appendTimeHhMm(QString& out, double dayFraction, const RegionalSettings& rs);
// The same written at `out` (five characters); returns their end.
char16_t* writeTimeHhMm(char16_t* out, double dayFraction, const RegionalSettings& rs);

// `text` as it may stand in a message or a report line: a text longer than
// `maxLength` characters is cut to its first `maxLength - 1` and an ellipsis,
// so that laying it out takes no longer than reading it.
QString shortened(const QString& text, qsizetype maxLength);

} // namespace platform
