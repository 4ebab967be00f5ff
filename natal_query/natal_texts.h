// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/edition.h"

#include <array>

namespace natal {

using platform::Bilingual;

// One of the eight commands of the left-hand panel. A select command has only
// `select`; a change command runs `change` first and then `select`.
struct CommandTexts
{
    const char* buttonName;
    Bilingual caption;
    Bilingual change;
    Bilingual select;
};

struct GridFonts
{
    int cellPixels;  // 0: the window's font
    int titlePixels;
};

// Everything in which the two editions differ, side by side, Afrikaans first.
struct NatalTexts
{
    Bilingual windowName;
    Bilingual caption;
    Bilingual databaseFile;
    // The provider name the program's own engine answers to.
    const char* provider;
    Bilingual connectionString;
    Bilingual connected;
    Bilingual notConnected;
    Bilingual yearTitle;
    Bilingual yearPrompt;
    const char* yearPreset;
    Bilingual yearParameter;
    std::array<CommandTexts, 8> commands;
    Bilingual gridName; // what a screen reader calls the result grid
    GridFonts afGridFonts;
    GridFonts enGridFonts;
};

extern const NatalTexts kTexts;

} // namespace natal
