// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/text/dialog_requests.h"
#include "platform/text/edition.h"

#include <QSize>

namespace vitals {

// Everything in which the two editions of the report program differ: texts,
// control names, fonts, geometry and the print dialog's settings.
struct VitalsTexts
{
    // What --help says the program does.
    platform::EditionText summary;
    platform::EditionText windowName;
    platform::EditionText windowCaption;
    platform::PerEdition<QSize> clientSize;
    platform::EditionText patientGroupCaption;
    platform::EditionText numberFieldName;
    platform::EditionText reportButtonName;
    platform::EditionText reportButtonCaption;
    platform::PerEdition<int> reportButtonTop;
    platform::EditionText reportViewName;
    platform::EditionText reportViewFont;
    platform::PerEdition<int> closeButtonLeft;

    platform::EditionText invalidNumber;
    // Shown after the report, or after the lookup, when the file's last line
    // was still being written by another program and was left out.
    platform::EditionText latestReadingStillWritten;
    platform::EditionText infoLineStillWritten;
    platform::EditionText accountLine;
    platform::EditionText nameLine;
    platform::EditionText birthLine;
    platform::EditionText title;
    platform::EditionText columnHeaders;
    platform::EditionText units;

    // %1: the saved file's full path; the file is in place, but the disk did
    // not confirm its folder's record of it.
    platform::EditionText saveUnconfirmed;
    // The reason a save is refused where the folder takes no new file; %1 the system's reason.
    platform::EditionText folderTakesNoNewFile;

    platform::EditionText printedTitle;
    // Told before the print dialog where no printer is installed and the
    // dialog can print to a file.
    platform::EditionText fileOnly;
    platform::PerEdition<platform::PrintRequest> printSettings;
    // %1: the file's full path.
    platform::EditionText replaceQuestion;
    platform::PerEdition<platform::QuestionButtons> replaceButtons;

    // --check's printer point: %1 the printer.
    platform::EditionText defaultPrinter;
    platform::EditionText noDefaultPrinter;
    platform::EditionText printerValue; // in the mend: the printer to name
};

extern const VitalsTexts kTexts;

} // namespace vitals
