// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/edition.h"

#include <array>

namespace natal {

using platform::EditionText;
using platform::PerEdition;

// One of the eight commands of the left-hand panel. A select command has only
// `select`; a change command runs `change` first and then `select`.
struct CommandTexts
{
    const char* buttonName;
    EditionText caption;
    EditionText change;
    EditionText select;
};

struct GridFonts
{
    int cellPixels; // 0: the window's font
    int titlePixels;
};

// The settings file's texts (connection_settings.h).
struct SettingsTexts
{
    EditionText showOption; // --help's line for --show-connection
};

// Everything in which the two editions differ, side by side, Afrikaans first.
struct NatalTexts
{
    EditionText windowName;
    EditionText caption;
    EditionText databaseFile;
    // The provider name the program's own engine answers to.
    const char* provider;
    EditionText connectionString;
    EditionText connected;
    EditionText notConnected;
    EditionText yearTitle;
    EditionText yearPrompt;
    const char* yearPreset;
    EditionText yearParameter;
    std::array<CommandTexts, 8> commands;
    EditionText gridName; // what a screen reader calls the result grid
    PerEdition<GridFonts> gridFonts;
    EditionText summary; // what --help says the program does
    SettingsTexts settings;
};

extern const NatalTexts kTexts;

} // namespace natal
