// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/text/dialog_requests.h"
#include "platform/text/edition.h"

#include <QRect>
#include <QSize>

namespace ward {

using platform::EditionText;
using platform::PerEdition;

// Everything in which the two editions of the ward register differ, side by
// side, Afrikaans first: captions, messages, control names, file names and the
// few geometry values the designer changed between them.
struct WardTexts
{
    // What --help says the program does.
    EditionText summary;

    // Window
    EditionText caption;
    PerEdition<QSize> clientSize;
    EditionText quitItemName;
    EditionText quitItemCaption;

    // Registration page; pageSize is a page's client area in the designed window.
    PerEdition<QSize> pageSize;
    EditionText registrationPageName;
    EditionText registrationPageCaption;
    EditionText nameLabel;
    EditionText nameFieldName;
    EditionText treatmentBox;
    EditionText physioName;
    EditionText physioCaption;
    EditionText radioName;
    EditionText radioCaption;
    EditionText specialistName;
    EditionText specialistCaption;
    EditionText registerName;
    EditionText registerCaption;
    PerEdition<QRect> registerRect;

    // Discharge page
    EditionText dischargePageName;
    EditionText dischargePageCaption;
    EditionText listName;
    EditionText listCaption;
    PerEdition<QRect> listRect;
    EditionText countLabelName;
    EditionText countUnknown;
    EditionText countPrefix;
    PerEdition<QRect> countRect;
    EditionText removeBox;
    PerEdition<QRect> numberRect;
    EditionText removeName;
    EditionText removeCaption;
    EditionText choiceName;
    EditionText transferItem;
    EditionText dischargeItem;
    PerEdition<QRect> choiceRect;
    EditionText reportName;
    // What a screen reader says for the controls that carry no caption of their own.
    EditionText numberAccessible;
    EditionText reportAccessible;
    EditionText reportFont;
    PerEdition<int> reportHeight;

    // Register command
    EditionText tableFull;
    EditionText noTreatment;
    EditionText noName;

    // List command
    EditionText listHeader;
    EditionText noObject;

    // Remove command
    EditionText invalidNumber;
    EditionText transferFile;
    EditionText transferred;
    EditionText discharged;

    // Quit command
    EditionText dateLabel;
    EditionText todayLabel;
    EditionText transferredLabel;
    EditionText dischargedLabel;
    EditionText incomeLabel;

    // Start after a run that did not end properly (its day kept on disk):
    // %1 the day's date as "dd mmm yyyy", %2 the patients in its register.
    EditionText restoreDay;
    PerEdition<platform::QuestionButtons> restoreButtons;
};

extern const WardTexts kTexts;

} // namespace ward
