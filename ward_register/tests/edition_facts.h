// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/edition.h"

#include <QSize>
#include <QtTest>

// What a user of each edition sees, written out here rather than read from the
// program's own table, so that a wrong text in the program shows.
struct EditionFacts
{
    platform::Edition edition;
    // Becomes the prefix of a row name, for instance "en: list".
    const char* tag;
    // The caption expected on the message boxes, as opposed to the window's title in caption.
    const char* title;
    const char* caption;
    // The size the central widget must have once the window is shown.
    QSize client;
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
    // Compared with the button's text(), which keeps the ampersand.
    const char* registerText;
    const char* listButton;
    const char* listText;
    const char* countLabel;
    // What the count label reads until the first listing; blanks count.
    const char* countUnknown;
    const char* countPrefix;
    const char* removeButton;
    const char* removeText;
    const char* choice;
    const char* transferItem;
    const char* dischargeItem;
    const char* report;
    const char* reportFont;
    // Compared with the report's height while the discharge page is in front.
    int reportHeight;
    int numberWidth;
    const char* tableFull;
    const char* noTreatment;
    const char* noName;
    const char* header;
    // The test appends the number of registered patients, giving "1..0" at the end when there are
    // none.
    const char* invalid;
    const char* transferFile;
    const char* transferred;
    // Joined directly behind the patient's name, hence the leading blank.
    const char* discharged;
    const char* dateLabel;
    const char* todayLabel;
    const char* transferredLabel;
    const char* dischargedLabel;
    const char* incomeLabel;
    int registerTop;
    const char* nameLabel;
    const char* numberAccessible;
    const char* reportAccessible;
};

// The values are matched to the members by position alone. Nearly all members are plain strings,
// so two swapped values still compile and show only as failing comparisons; a new member belongs
// at the same place in the struct and in both lists.
inline const EditionFacts kAfrikaans{
    platform::Edition::Afrikaans, "af", "Ward_register_af", "VRAAG 2 - {MEMORANDUM}", QSize(585, 549),
    "Verlaatprogram1", "Verlaat program", "tbsRegistrasie", "Registrasie", "tbsOntslag", "Ontslag",
    "edtNaam", "chkFisio", "chkRadio", "chkSpes", "bmbRegistreer", "&Registreer", "btnNaamlys", "Naamlys",
    "lblAantal", "Aantal = ? ", "Aantal = ", "bmbVerwyder", "Verwyder", "rgpOntslaan", "Waakeenheid", "Ontslaan",
    "redNaamlys", "Courier New", 387, 79,
    "Die maksimum aantal pasiente van 50 is bespreek.", "Moetr vir tenminste EEN behandeling registreer!",
    "Die naam van die pasient is nie ingevul nie.", "Pasient\tBalans", "Ongeldige toevoer: 1..",
    "WaakEenheid.txt", " is oorgeplaas na waakeenheid.", " is ontslaan.",
    "Datum: ", "Pasiente vir die dag = ", "Aantal oorgeplaas na waakeenheid = ", "Aantal ontslaan = ",
    "Totale inkomste = ", 260, "Naam", "Pasientnommer", "Pasientlys"};

// Keeps the same order as kAfrikaans. The wording copies what the program shows, unusual spellings
// included, and must be changed together with the program's table.
inline const EditionFacts kEnglish{
    platform::Edition::English, "en", "Ward_register_en", "QUESTION 2 - {your name}", QSize(585, 589),
    "mnuQuit", "QUIT", "tbsRegistration", "Registration", "tbsDischarge", "Discharge",
    "edtName", "chkPhysio", "chkRadio", "chkSpec", "bmbRegister", "&Register", "btnReport", "List of Names",
    "lblCount", "Count = ?", "Count = ", "bmbRemove", "Discharge", "rgpTransfer", "ICU", "Disharge",
    "redReport", "Arial", 427, 40,
    "Maximum of 50 patients per day.", "Must register for at least one treatment!",
    "The name of the patient not filled in.", "Patient\tBalance", "Invalid Input: 1..",
    "ICUWARD.txt", " is transfered to ICU.", " is discharged.",
    "Date: ", "Number of patients = ", "Number of transfered to ICU = ", "Number discharged = ",
    "Total income = ", 300, "Name", "Patient number", "Patient list"};

// Lets a test carry just the edition in its data row and fetch the facts again in its body.
inline const EditionFacts& factsOf(platform::Edition edition)
{
    return edition == platform::Edition::Afrikaans ? kAfrikaans : kEnglish;
}

// Rows for both editions under one name each.
inline QTestData& editionRow(const EditionFacts& facts, const char* what)
{
    // The edition goes in first, so "edition" has to be the first column declared; callers stream
    // the remaining values after it.
    return QTest::addRow("%s: %s", facts.tag, what) << facts.edition;
}

// Calls fill once for each edition, Afrikaans first, with a row that already holds the edition.
// The facts are passed as well, for columns that depend on them.
template <class Fill>
void addBothEditions(const char* what, Fill fill)
{
    for (const EditionFacts* facts : {&kAfrikaans, &kEnglish})
        fill(editionRow(*facts, what), *facts);
}
