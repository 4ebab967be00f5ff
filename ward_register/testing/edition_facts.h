// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/text/edition.h"

#include <QSize>
#include <QtTest>

// What a user of each edition sees, written out here rather than read from the
// program's own table, so that a wrong text in the program shows.
struct EditionFacts
{
    platform::Edition edition;
    // Starts the name of each data row, as in "af: controls".
    const char* tag;
    // Ward passes this to Application::setTitle; it is a different text from the window's own
    // caption.
    const char* title;
    const char* caption;
    QSize client;
    // The members ending in Name, and those for single controls, are object names: Ward::child()
    // looks them up and ends the run when one does not match.
    const char* quitName;
    const char* quitText;
    const char* registrationPageName;
    const char* registrationPage;
    const char* dischargePageName;
    const char* dischargePage;
    const char* nameField;
    const char* physio;
    const char* radio;
    const char* specialist;
    const char* registerButton;
    // Includes the ampersand that marks the shortcut letter, as the button's text() does.
    const char* registerText;
    const char* listButton;
    const char* listText;
    const char* countLabel;
    // The Afrikaans text ends in a blank, which counts in a comparison.
    const char* countUnknown;
    // The number follows directly: a count of 3 reads "Count = 3".
    const char* countPrefix;
    const char* removeButton;
    const char* removeText;
    // Names the box around the two radio buttons; Ward takes the first inside it as transfer and
    // the second as discharge.
    const char* choice;
    const char* transferItem;
    const char* dischargeItem;
    const char* report;
    const char* reportFont;
    int reportHeight;
    // The width in numberRect of the program's table: 79 in Afrikaans, 40 in English.
    int numberWidth;
    const char* tableFull;
    const char* noTreatment;
    const char* noName;
    const char* header;
    // Ends just before the upper limit, so the number of registered patients must be appended.
    const char* invalid;
    const char* transferFile;
    // Begins with a blank because the patient's name is put directly before it; the same holds for
    // discharged.
    const char* transferred;
    const char* discharged;
    const char* dateLabel;
    const char* todayLabel;
    const char* transferredLabel;
    const char* dischargedLabel;
    const char* incomeLabel;
    // The top edge in registerRect: 260 in Afrikaans and 300 in English, the same 40 pixels by
    // which the English client area is taller.
    int registerTop;
    const char* nameLabel;
    const char* numberAccessible;
    const char* reportAccessible;
    const char* recordClass; // as the leak report names it
    const char* noObject;    // after the number of an empty slot
};

// Designated initializers must keep the order in which the struct declares its members. A member
// left out would compile as a null pointer or zero, so a new fact has to be filled in here and in
// kEnglish.
inline const EditionFacts kAfrikaans{
    .edition = platform::Edition::Afrikaans,
    .tag = "af",
    .title = "Ward_register_af",
    .caption = "VRAAG 2 - {MEMORANDUM}",
    .client = QSize(585, 549),
    .quitName = "Verlaatprogram1",
    .quitText = "Verlaat program",
    .registrationPageName = "tbsRegistrasie",
    .registrationPage = "Registrasie",
    .dischargePageName = "tbsOntslag",
    .dischargePage = "Ontslag",
    .nameField = "edtNaam",
    .physio = "chkFisio",
    .radio = "chkRadio",
    .specialist = "chkSpes",
    .registerButton = "bmbRegistreer",
    .registerText = "&Registreer",
    .listButton = "btnNaamlys",
    .listText = "Naamlys",
    .countLabel = "lblAantal",
    .countUnknown = "Aantal = ? ",
    .countPrefix = "Aantal = ",
    .removeButton = "bmbVerwyder",
    .removeText = "Verwyder",
    .choice = "rgpOntslaan",
    .transferItem = "Waakeenheid",
    .dischargeItem = "Ontslaan",
    .report = "redNaamlys",
    .reportFont = "Courier New",
    .reportHeight = 387,
    .numberWidth = 79,
    .tableFull = "Die maksimum aantal pasiente van 50 is bespreek.",
    .noTreatment = "Moetr vir tenminste EEN behandeling registreer!",
    .noName = "Die naam van die pasient is nie ingevul nie.",
    .header = "Pasient\tBalans",
    .invalid = "Ongeldige toevoer: 1..",
    .transferFile = "WaakEenheid.txt",
    .transferred = " is oorgeplaas na waakeenheid.",
    .discharged = " is ontslaan.",
    .dateLabel = "Datum: ",
    .todayLabel = "Pasiente vir die dag = ",
    .transferredLabel = "Aantal oorgeplaas na waakeenheid = ",
    .dischargedLabel = "Aantal ontslaan = ",
    .incomeLabel = "Totale inkomste = ",
    .registerTop = 260,
    .nameLabel = "Naam",
    .numberAccessible = "Pasientnommer",
    .reportAccessible = "Pasientlys",
    .recordClass = "TPasient",
    .noObject = "Geen objeck",
};

// The spellings repeat those of the program's table letter for letter; correcting one here alone
// makes its comparison fail.
inline const EditionFacts kEnglish{
    .edition = platform::Edition::English,
    .tag = "en",
    .title = "Ward_register_en",
    .caption = "QUESTION 2 - {your name}",
    .client = QSize(585, 589),
    .quitName = "mnuQuit",
    .quitText = "QUIT",
    .registrationPageName = "tbsRegistration",
    .registrationPage = "Registration",
    .dischargePageName = "tbsDischarge",
    .dischargePage = "Discharge",
    .nameField = "edtName",
    .physio = "chkPhysio",
    .radio = "chkRadio",
    .specialist = "chkSpec",
    .registerButton = "bmbRegister",
    .registerText = "&Register",
    .listButton = "btnReport",
    .listText = "List of Names",
    .countLabel = "lblCount",
    .countUnknown = "Count = ?",
    .countPrefix = "Count = ",
    .removeButton = "bmbRemove",
    .removeText = "Discharge",
    .choice = "rgpTransfer",
    .transferItem = "ICU",
    .dischargeItem = "Disharge",
    .report = "redReport",
    .reportFont = "Arial",
    .reportHeight = 427,
    .numberWidth = 40,
    .tableFull = "Maximum of 50 patients per day.",
    .noTreatment = "Must register for at least one treatment!",
    .noName = "The name of the patient not filled in.",
    .header = "Patient\tBalance",
    .invalid = "Invalid Input: 1..",
    .transferFile = "ICUWARD.txt",
    .transferred = " is transfered to ICU.",
    .discharged = " is discharged.",
    .dateLabel = "Date: ",
    .todayLabel = "Number of patients = ",
    .transferredLabel = "Number of transfered to ICU = ",
    .dischargedLabel = "Number discharged = ",
    .incomeLabel = "Total income = ",
    .registerTop = 300,
    .nameLabel = "Name",
    .numberAccessible = "Patient number",
    .reportAccessible = "Patient list",
    .recordClass = "TPatient",
    .noObject = "No object",
};

// Returns a reference to an object that lives as long as the program, so Ward can keep it without
// a copy. A value other than Afrikaans gets the English facts.
inline const EditionFacts& factsOf(platform::Edition edition)
{
    return edition == platform::Edition::Afrikaans ? kAfrikaans : kEnglish;
}

// Rows for both editions under one name each.
inline QTestData& editionRow(const EditionFacts& facts, const char* what)
{
    // Streams the edition as the row's first value, so a data function must declare its "edition"
    // column before the others and then stream only the rest.
    return QTest::addRow("%s: %s", facts.tag, what) << facts.edition;
}

// Adds one row for each edition and hands it to fill with the edition already in it. A test whose
// only column is the edition passes a function that does nothing; others stream their remaining
// values in the order of the columns.
template <class Fill>
void addBothEditions(const char* what, Fill fill)
{
    for (const EditionFacts* facts : {&kAfrikaans, &kEnglish})
        fill(editionRow(*facts, what), *facts);
}
