// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/regional/regional_settings.h"
#include "platform/text/edition.h"

class QTextDocument;

namespace ward {

class WardDay;

namespace patient_list {

// The list's one tab stop sits 100 points from the left margin. Fonts and
// geometry are designed in pixels at 96 dpi, and Qt takes tab positions in
// the document's pixels.
inline constexpr double kTabStopPixels = 100.0 * 96.0 / 72.0;

// Replaces the document's content with the day's list: the header and one
// line per patient (ward_lines::listLine), each a paragraph with the one tab
// stop, all bold, and an empty paragraph after the last line.
void fill(QTextDocument& document, platform::Edition edition, const WardDay& day, const platform::RegionalSettings& rs);

} // namespace patient_list

} // namespace ward
