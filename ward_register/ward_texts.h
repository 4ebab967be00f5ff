// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/edition.h"

#include <QRect>
#include <QSize>

// Everything in which the two editions of the ward register differ, side by
// side, Afrikaans first: captions, messages, control names, file names and the
// few geometry values the designer changed between them.
namespace ward_texts {

using platform::Bilingual;
using platform::Edition;

template <class T>
struct Pair
{
    T af;
    T en;
    const T& operator()(Edition edition) const { return platform::byEdition(edition, af, en); }
};

// Window
inline constexpr Bilingual kCaption{"VRAAG 2 - {MEMORANDUM}", "QUESTION 2 - {your name}"};
inline constexpr Pair<QSize> kClientSize{{585, 549}, {585, 589}};
inline constexpr Bilingual kQuitItemName{"Verlaatprogram1", "mnuQuit"};
inline constexpr Bilingual kQuitItem{"Verlaat program", "QUIT"};

// Registration page; kPageSize is a page's client area in the designed window.
inline constexpr Pair<QSize> kPageSize{{577, 515}, {577, 555}};
inline constexpr Bilingual kRegistrationPageName{"tbsRegistrasie", "tbsRegistration"};
inline constexpr Bilingual kRegistrationPage{"Registrasie", "Registration"};
inline constexpr Bilingual kNameLabel{"Naam", "Name"};
inline constexpr Bilingual kNameFieldName{"edtNaam", "edtName"};
inline constexpr Bilingual kTreatmentBox{"Rehabilitasie ? ", "Rehabilitation ?"};
inline constexpr Bilingual kPhysioName{"chkFisio", "chkPhysio"};
inline constexpr Bilingual kPhysio{"Fisioterapie", "Physiotherapy"};
inline constexpr Bilingual kRadioName{"chkRadio", "chkRadio"};
inline constexpr Bilingual kRadio{"Radiografie", "Radiology"};
inline constexpr Bilingual kSpecialistName{"chkSpes", "chkSpec"};
inline constexpr Bilingual kSpecialist{"Spesialis", "Specialist"};
inline constexpr Bilingual kRegisterName{"bmbRegistreer", "bmbRegister"};
inline constexpr Bilingual kRegister{"&Registreer", "&Register"};
inline constexpr Pair<QRect> kRegisterRect{{95, 260, 137, 41}, {95, 300, 137, 41}};

// Discharge page
inline constexpr Bilingual kDischargePageName{"tbsOntslag", "tbsDischarge"};
inline constexpr Bilingual kDischargePage{"Ontslag", "Discharge"};
inline constexpr Bilingual kListName{"btnNaamlys", "btnReport"};
inline constexpr Bilingual kList{"Naamlys", "List of Names"};
inline constexpr Pair<QRect> kListRect{{3, 19, 105, 33}, {3, 16, 117, 33}};
inline constexpr Bilingual kCountLabelName{"lblAantal", "lblCount"};
inline constexpr Bilingual kCountUnknown{"Aantal = ? ", "Count = ?"};
inline constexpr Bilingual kCountPrefix{"Aantal = ", "Count = "};
inline constexpr Pair<QRect> kCountRect{{3, 69, 80, 19}, {3, 69, 72, 19}};
inline constexpr Bilingual kRemoveBox{"Wie moet oorgeplaas / ontslaan word na die ?",
                                      "Who is to be discharged / transferred to ..."};
inline constexpr Pair<QRect> kNumberRect{{50, 25, 79, 24}, {50, 25, 40, 24}};
inline constexpr Bilingual kRemoveName{"bmbVerwyder", "bmbRemove"};
inline constexpr Bilingual kRemove{"Verwyder", "Discharge"};
inline constexpr Bilingual kChoiceName{"rgpOntslaan", "rgpTransfer"};
inline constexpr Bilingual kTransferItem{"Waakeenheid", "ICU"};
inline constexpr Bilingual kDischargeItem{"Ontslaan", "Disharge"};
inline constexpr Pair<QRect> kChoiceRect{{152, 13, 129, 73}, {152, 25, 129, 73}};
inline constexpr Bilingual kReportName{"redNaamlys", "redReport"};
// What a screen reader says for the controls that carry no caption of their own.
inline constexpr Bilingual kNumberAccessible{"Pasientnommer", "Patient number"};
inline constexpr Bilingual kReportAccessible{"Pasientlys", "Patient list"};
inline constexpr Bilingual kReportFont{"Courier New", "Arial"};
inline constexpr Pair<int> kReportHeight{387, 427};

// Register command
inline constexpr Bilingual kTableFull{"Die maksimum aantal pasiente van 50 is bespreek.",
                                      "Maximum of 50 patients per day."};
inline constexpr Bilingual kNoTreatment{"Moetr vir tenminste EEN behandeling registreer!",
                                        "Must register for at least one treatment!"};
inline constexpr Bilingual kNoName{"Die naam van die pasient is nie ingevul nie.",
                                   "The name of the patient not filled in."};

// List command
inline constexpr Bilingual kListHeader{"Pasient\tBalans", "Patient\tBalance"};
inline constexpr Bilingual kNoObject{"Geen objeck", "No object"};

// Remove command
inline constexpr Bilingual kInvalidNumber{"Ongeldige toevoer: 1..", "Invalid Input: 1.."};
inline constexpr Bilingual kTransferFile{"WaakEenheid.txt", "ICUWARD.txt"};
inline constexpr Bilingual kTransferred{" is oorgeplaas na waakeenheid.", " is transfered to ICU."};
inline constexpr Bilingual kDischarged{" is ontslaan.", " is discharged."};

// Quit command
inline constexpr Bilingual kDateLabel{"Datum: ", "Date: "};
inline constexpr Bilingual kTodayLabel{"Pasiente vir die dag = ", "Number of patients = "};
inline constexpr Bilingual kTransferredLabel{"Aantal oorgeplaas na waakeenheid = ", "Number of transfered to ICU = "};
inline constexpr Bilingual kDischargedLabel{"Aantal ontslaan = ", "Number discharged = "};
inline constexpr Bilingual kIncomeLabel{"Totale inkomste = ", "Total income = "};

} // namespace ward_texts
