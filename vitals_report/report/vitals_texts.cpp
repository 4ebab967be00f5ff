// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/vitals_texts.h"

namespace vitals {

// Holds the wording, geometry and print settings of both editions in one constant table, each
// entry giving the Afrikaans value first and the English one second. The designated initializers
// must follow the order in which VitalsTexts declares its members, and a member left out would be
// filled with its default without an error. A %1 is filled in by the code that shows the text:
// ReportFile::saveBytes puts the full path into saveUnconfirmed and the system's reason into
// folderTakesNoNewFile, so both languages must keep it. Tabs choose the column: in columnHeaders
// TEMP follows one tab, HEART two and OXYGEN three.
const VitalsTexts kTexts = {
    .summary = {"Verslag van 'n baba se waakeenheidlesings, om te stoor en te druk.",
                "Report a baby's intensive-care readings, to save and print."},
    .windowName = {"VRAAG_3", "QUESTION3"},
    .windowCaption = {"VRAAG 3 - {MEMORANDUM}", "QUESTION 3 - {MEMORANDUM}"},
    .clientSize = {QSize(698, 484), QSize(561, 466)},
    .patientGroupCaption = {"Pasient: ", "Baby"},
    .numberFieldName = {"edtNommer", "edtNumber"},
    .reportButtonName = {"bmbVerslag", "bmbReport"},
    .reportButtonCaption = {"Vertoon verslag", "Display report"},
    .reportButtonTop = {43, 47},
    .reportViewName = {"redVerslag", "redReport"},
    .reportViewFont = {"Courier New", "Tahoma"},
    .closeButtonLeft = {605, 468},

    .invalidNumber = {"Die pasiente nommer is ongeldig.", "The account number is invalid!"},
    .latestReadingStillWritten = {"Die jongste lesing in ICU.txt was nog besig om geskryf te word en is uitgelaat.",
                                  "The latest reading in ICU.txt was still being written and has been left out."},
    .infoLineStillWritten = {"Die laaste reël van INFO.TXT was nog besig om geskryf te word en is nie gelees nie.",
                             "The last line of INFO.TXT was still being written and has not been read."},
    .accountLine = {"REKENING NOMMER: ", "Account number: "},
    .nameLine = {"BABA: ", "BABY: "},
    .birthLine = {"Geboortedatum: ", "Date of Birth: "},
    .title = {"TYD\t\tLESINGS", "TIME\t\tMEASUREMENTS"},
    .columnHeaders = {"   \tTEMP\tHART\tSUURSTOF", "   \tTEMP\tHEART\tOXYGEN"},
    .units = {"   \t°C\tbpm\tppm", "   \t°C\tbpm\tppm"},

    .saveUnconfirmed = {"Die verslag is as \"%1\" gestoor, maar die skyf kon dit nie bevestig nie: 'n "
                        "kragonderbreking kan dit nog laat verlore gaan",
                        "The report is saved as \"%1\", but the disk could not confirm it: a power cut may still "
                        "take it away"},
    .folderTakesNoNewFile = {"Die lêergids neem geen nuwe lêer nie (%1), en die verslag word nie oor die ou een "
                             "geskryf nie, waar 'n onderbreking albei sou skeur",
                             "The folder takes no new file (%1), and the report is not written over the old one, where "
                             "a cut would tear both"},

    .printedTitle = {"Verslag", "Report"},
    .fileOnly = {"Geen drukker is geïnstalleer nie: die verslag kan net na 'n PDF-lêer geskryf word, nie op papier "
                 "gedruk word nie.",
                 "No printer is installed: the report can only be written to a PDF file, not printed on paper."},
    .printSettings = {{.copies = 1,
                       .pageRangeEnabled = true,
                       .minPage = 0,
                       .maxPage = 0,
                       .printToFileEnabled = false,
                       .selectionEnabled = false},
                      {.copies = std::nullopt,
                       .pageRangeEnabled = false,
                       .minPage = 0,
                       .maxPage = 0,
                       .printToFileEnabled = true,
                       .selectionEnabled = false}},
    .replaceQuestion = {"%1 bestaan reeds.\nWil jy dit vervang?", "%1 already exists.\nDo you want to replace it?"},
    .replaceButtons = {{"&Ja", "&Nee"}, {"&Yes", "&No"}},
    .defaultPrinter = {"verstekdrukker %1", "default printer %1"},
    .noDefaultPrinter = {"verstekdrukker", "default printer"},
    .printerValue = {"drukker", "printer"},
};

} // namespace vitals
