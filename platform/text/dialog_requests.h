// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

namespace platform {

// What a program asks of the window's dialogs (window/dialogs.h), as plain
// values that the programs' tables of texts can hold below the window.
struct SaveRequest
{
    QString caption;
    QString directory;     // where the dialog starts
    QString filter;        // "TextFile|*.txt": description, bar, patterns
    QString defaultSuffix; // added to a name typed without an extension
};

struct PrintRequest
{
    std::optional<int> copies;     // unset: the printing system's default
    bool pageRangeEnabled = false; // offer "pages from..to"; false: no page choice at all
    int minPage = 0;
    int maxPage = 0;
    // false: no printing to a file; the PDF printer is left out of the list.
    bool printToFileEnabled = true;
    bool selectionEnabled = false;
};

// The captions of a question's two buttons, with their access keys; an
// empty one is the platform's own "Yes" or "No". Enter answers No, unless the
// question is one where No loses what the user has (yesIsDefault).
struct QuestionButtons
{
    QString yes;
    QString no;
    bool yesIsDefault = false;
};

} // namespace platform
