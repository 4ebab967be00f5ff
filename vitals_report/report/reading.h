// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vitals {

// One vital-sign reading of the readings file.
struct Reading
{
    double time = 0;   // time of day as a fraction of a day, 0 <= time < 1
    char16_t type = 0; // 'T' temperature, 'H' heart rate, 'O' oxygen; others are shown by time only
    double value = 0;
};

} // namespace vitals
