// SPDX-License-Identifier: GPL-3.0-or-later
#include "day/ward_texts.h"

namespace ward {

// Holds the texts and geometry that differ between the editions, Afrikaans value first, and is
// read by calling a member with the edition. Several texts are joined directly to a value, so
// their blanks count: invalidNumber plus a count of 3 gives "Invalid Input: 1..3", and transferred
// starts with the blank that parts it from the patient's name. The tests compare these strings
// character for character with their own copies in EditionFacts, odd spellings included, so a
// change here needs the same change there. Another transferFile name would start a new file beside
// the one already filled.
const WardTexts kTexts = {
    .summary = {"Registreer die dag se rehabilitasiepasiënte, plaas oor na die waakeenheid, ontslaan.",
                "Register the day's rehabilitation patients, transfer to intensive care, discharge."},

    .caption = {"VRAAG 2 - {MEMORANDUM}", "QUESTION 2 - {your name}"},
    .clientSize = {{585, 549}, {585, 589}},
    .quitItemName = {"Verlaatprogram1", "mnuQuit"},
    .quitItemCaption = {"Verlaat program", "QUIT"},

    .pageSize = {{577, 515}, {577, 555}},
    .registrationPageName = {"tbsRegistrasie", "tbsRegistration"},
    .registrationPageCaption = {"Registrasie", "Registration"},
    .nameLabel = {"Naam", "Name"},
    .nameFieldName = {"edtNaam", "edtName"},
    .treatmentBox = {"Rehabilitasie ? ", "Rehabilitation ?"},
    .physioName = {"chkFisio", "chkPhysio"},
    .physioCaption = {"Fisioterapie", "Physiotherapy"},
    .radioName = {"chkRadio", "chkRadio"},
    .radioCaption = {"Radiografie", "Radiology"},
    .specialistName = {"chkSpes", "chkSpec"},
    .specialistCaption = {"Spesialis", "Specialist"},
    .registerName = {"bmbRegistreer", "bmbRegister"},
    .registerCaption = {"&Registreer", "&Register"},
    .registerRect = {{95, 260, 137, 41}, {95, 300, 137, 41}},

    .dischargePageName = {"tbsOntslag", "tbsDischarge"},
    .dischargePageCaption = {"Ontslag", "Discharge"},
    .listName = {"btnNaamlys", "btnReport"},
    .listCaption = {"Naamlys", "List of Names"},
    .listRect = {{3, 19, 105, 33}, {3, 16, 117, 33}},
    .countLabelName = {"lblAantal", "lblCount"},
    .countUnknown = {"Aantal = ? ", "Count = ?"},
    .countPrefix = {"Aantal = ", "Count = "},
    .countRect = {{3, 69, 80, 19}, {3, 69, 72, 19}},
    .removeBox = {"Wie moet oorgeplaas / ontslaan word na die ?", "Who is to be discharged / transferred to ..."},
    .numberRect = {{50, 25, 79, 24}, {50, 25, 40, 24}},
    .removeName = {"bmbVerwyder", "bmbRemove"},
    .removeCaption = {"Verwyder", "Discharge"},
    .choiceName = {"rgpOntslaan", "rgpTransfer"},
    .transferItem = {"Waakeenheid", "ICU"},
    .dischargeItem = {"Ontslaan", "Disharge"},
    .choiceRect = {{152, 13, 129, 73}, {152, 25, 129, 73}},
    .reportName = {"redNaamlys", "redReport"},
    .numberAccessible = {"Pasientnommer", "Patient number"},
    .reportAccessible = {"Pasientlys", "Patient list"},
    .reportFont = {"Courier New", "Arial"},
    .reportHeight = {387, 427},

    .tableFull = {"Die maksimum aantal pasiente van 50 is bespreek.", "Maximum of 50 patients per day."},
    .noTreatment = {"Moetr vir tenminste EEN behandeling registreer!", "Must register for at least one treatment!"},
    .noName = {"Die naam van die pasient is nie ingevul nie.", "The name of the patient not filled in."},

    .listHeader = {"Pasient\tBalans", "Patient\tBalance"},
    .noObject = {"Geen objeck", "No object"},

    .invalidNumber = {"Ongeldige toevoer: 1..", "Invalid Input: 1.."},
    .transferFile = {"WaakEenheid.txt", "ICUWARD.txt"},
    .transferred = {" is oorgeplaas na waakeenheid.", " is transfered to ICU."},
    .discharged = {" is ontslaan.", " is discharged."},

    .dateLabel = {"Datum: ", "Date: "},
    .todayLabel = {"Pasiente vir die dag = ", "Number of patients = "},
    .transferredLabel = {"Aantal oorgeplaas na waakeenheid = ", "Number of transfered to ICU = "},
    .dischargedLabel = {"Aantal ontslaan = ", "Number discharged = "},
    .incomeLabel = {"Totale inkomste = ", "Total income = "},

    .restoreDay = {"Die program het nie behoorlik geëindig nie. Herstel die register van %1 met %2 pasiënte?",
                   "The program did not end properly. Restore the register of %1 with %2 patients?"},
    // No lets the day go for good, so a hasty Enter keeps it.
    .restoreButtons = {{"&Ja", "&Nee", true}, {"&Yes", "&No", true}},
};

} // namespace ward
