// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/edition.h"

#include <QRect>
#include <QSize>

namespace ward {

// Everything in which the two editions of the ward register differ, side by
// side, Afrikaans first: captions, messages, control names, file names and the
// few geometry values the designer changed between them.
namespace ward_texts {

using platform::Edition;
using platform::EditionText;
using platform::PerEdition;

// Window
inline constexpr EditionText kCaption{"VRAAG 2 - {MEMORANDUM}", "QUESTION 2 - {your name}"};
// Leaves the same margin around a page in both editions: 585 - 577 = 8 across, and 549 - 515 = 589
// - 555 = 34 down. A change here needs the matching change in kPageSize.
inline constexpr PerEdition<QSize> kClientSize{{585, 549}, {585, 589}};
// An object name, by which code and tests find the control; the user never reads it. The same
// holds for the other constants here that end in Name, apart from kNoName, which is a message.
inline constexpr EditionText kQuitItemName{"Verlaatprogram1", "mnuQuit"};
// Written without an ampersand because the window puts one in front, which underlines the first
// letter.
inline constexpr EditionText kQuitItem{"Verlaat program", "QUIT"};

// Registration page; kPageSize is a page's client area in the designed window.
inline constexpr PerEdition<QSize> kPageSize{{577, 515}, {577, 555}};
inline constexpr EditionText kRegistrationPageName{"tbsRegistrasie", "tbsRegistration"};
inline constexpr EditionText kRegistrationPage{"Registrasie", "Registration"};
// Serves twice: as the label's text and as the name field's accessible name.
inline constexpr EditionText kNameLabel{"Naam", "Name"};
inline constexpr EditionText kNameFieldName{"edtNaam", "edtName"};
inline constexpr EditionText kTreatmentBox{"Rehabilitasie ? ", "Rehabilitation ?"};
inline constexpr EditionText kPhysioName{"chkFisio", "chkPhysio"};
inline constexpr EditionText kPhysio{"Fisioterapie", "Physiotherapy"};
// The same in both editions, but still a pair so that it is read like the other names.
inline constexpr EditionText kRadioName{"chkRadio", "chkRadio"};
inline constexpr EditionText kRadio{"Radiografie", "Radiology"};
inline constexpr EditionText kSpecialistName{"chkSpes", "chkSpec"};
inline constexpr EditionText kSpecialist{"Spesialis", "Specialist"};
inline constexpr EditionText kRegisterName{"bmbRegistreer", "bmbRegister"};
// The ampersand makes R the shortcut letter in both editions.
inline constexpr EditionText kRegister{"&Registreer", "&Register"};
// Position, then size. The English button sits 40 pixels lower on a page 40 pixels taller, so both
// keep 214 pixels below them: 515 - 301 and 555 - 341.
inline constexpr PerEdition<QRect> kRegisterRect{{95, 260, 137, 41}, {95, 300, 137, 41}};

// Discharge page
inline constexpr EditionText kDischargePageName{"tbsOntslag", "tbsDischarge"};
inline constexpr EditionText kDischargePage{"Ontslag", "Discharge"};
inline constexpr EditionText kListName{"btnNaamlys", "btnReport"};
inline constexpr EditionText kList{"Naamlys", "List of Names"};
// The wider English button ends at 3 + 117 = 120, just short of the remove box, which starts at
// 126.
inline constexpr PerEdition<QRect> kListRect{{3, 19, 105, 33}, {3, 16, 117, 33}};
inline constexpr EditionText kCountLabelName{"lblAantal", "lblCount"};
// Stands in the label until the list is first shown; from then on kCountPrefix and a number
// replace it.
inline constexpr EditionText kCountUnknown{"Aantal = ? ", "Count = ?"};
// The trailing space separates the number that the window appends, as in "Count = 12".
inline constexpr EditionText kCountPrefix{"Aantal = ", "Count = "};
inline constexpr PerEdition<QRect> kCountRect{{3, 69, 80, 19}, {3, 69, 72, 19}};
inline constexpr EditionText kRemoveBox{"Wie moet oorgeplaas / ontslaan word na die ?",
                                        "Who is to be discharged / transferred to ..."};
// Measured from the corner of the remove box, not of the page. The Afrikaans field ends at 50 + 79
// = 129, level with the right edge of the button below it.
inline constexpr PerEdition<QRect> kNumberRect{{50, 25, 79, 24}, {50, 25, 40, 24}};
inline constexpr EditionText kRemoveName{"bmbVerwyder", "bmbRemove"};
inline constexpr EditionText kRemove{"Verwyder", "Discharge"};
inline constexpr EditionText kChoiceName{"rgpOntslaan", "rgpTransfer"};
inline constexpr EditionText kTransferItem{"Waakeenheid", "ICU"};
inline constexpr EditionText kDischargeItem{"Ontslaan", "Disharge"};
// Also measured inside the remove box, which is 105 high: the English choice ends at 25 + 73 = 98,
// so there is little room to move it down. Its size is also the design size of the layout inside
// it.
inline constexpr PerEdition<QRect> kChoiceRect{{152, 13, 129, 73}, {152, 25, 129, 73}};
inline constexpr EditionText kReportName{"redNaamlys", "redReport"};
// What a screen reader says for the controls that carry no caption of their own.
inline constexpr EditionText kNumberAccessible{"Pasientnommer", "Patient number"};
inline constexpr EditionText kReportAccessible{"Pasientlys", "Patient list"};
// Arial's letters differ in width, so the balance column lines up by the list's tab stop and not
// by counting characters.
inline constexpr EditionText kReportFont{"Courier New", "Arial"};
// Docked at the bottom of the page, the list starts at 128 in both editions (515 - 387 and 555 -
// 427), clear of the remove box, which ends at 108.
inline constexpr PerEdition<int> kReportHeight{387, 427};

// Register command
inline constexpr EditionText kTableFull{"Die maksimum aantal pasiente van 50 is bespreek.",
                                        "Maximum of 50 patients per day."};
// Shown when the day answers a registration with NoTreatment.
inline constexpr EditionText kNoTreatment{"Moetr vir tenminste EEN behandeling registreer!",
                                          "Must register for at least one treatment!"};
inline constexpr EditionText kNoName{"Die naam van die pasient is nie ingevul nie.",
                                     "The name of the patient not filled in."};

// List command
inline constexpr EditionText kListHeader{"Pasient\tBalans", "Patient\tBalance"};
inline constexpr EditionText kNoObject{"Geen objeck", "No object"};

// Remove command
inline constexpr EditionText kInvalidNumber{"Ongeldige toevoer: 1..", "Invalid Input: 1.."};
// A bare file name without a directory, different for each edition.
inline constexpr EditionText kTransferFile{"WaakEenheid.txt", "ICUWARD.txt"};
// This and the next text follow directly on what the day returns for the patient, hence the
// leading space.
inline constexpr EditionText kTransferred{" is oorgeplaas na waakeenheid.", " is transfered to ICU."};
inline constexpr EditionText kDischarged{" is ontslaan.", " is discharged."};

// Quit command
inline constexpr EditionText kDateLabel{"Datum: ", "Date: "};
// Like the other labels of the summary, ends in a space so that its value can follow at once.
inline constexpr EditionText kTodayLabel{"Pasiente vir die dag = ", "Number of patients = "};
inline constexpr EditionText kTransferredLabel{"Aantal oorgeplaas na waakeenheid = ", "Number of transfered to ICU = "};
inline constexpr EditionText kDischargedLabel{"Aantal ontslaan = ", "Number discharged = "};
inline constexpr EditionText kIncomeLabel{"Totale inkomste = ", "Total income = "};

} // namespace ward_texts

} // namespace ward
