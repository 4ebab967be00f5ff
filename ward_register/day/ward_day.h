// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "day/day_journal.h"
#include "day/patient_record.h"
#include "day/ward_lines.h"

#include "platform/regional/regional_settings.h"
#include "platform/text/edition.h"

#include <QString>
#include <array>
#include <memory>
#include <optional>

namespace ward {

// The day in the ward register, apart from any window: at most 50 patients in
// slots numbered from 1 in order of registration, the day's counters and its
// income. A patient's number is its slot, so the numbers behind a patient who
// leaves fall by one. The day owns its records: they are released whenever it
// ends, however the program closes.
class WardDay
{
public:
    static constexpr int kMaxPatients = 50;

    enum class Registration { Registered, TableFull, NoTreatment, NoName };

    explicit WardDay(platform::Edition edition);
    ~WardDay();
    WardDay(const WardDay&) = delete;
    WardDay& operator=(const WardDay&) = delete;

    // The checks run in this order, and a refusal changes nothing. Only the
    // name's length counts: a name of blanks is a name.
    Registration registerPatient(const QString& name, bool physio, bool radio, bool specialist);

    int count() const { return FCount; }
    bool isNumber(int number) const { return number >= 1 && number <= FCount; }
    // The record under `number`, 1 to count(); nullptr for an empty slot.
    const PatientRecord* patient(int number) const;

    // Both take patient `number` (isNumber() must hold) out of the day, close
    // up the numbers behind it and return the patient's name.
    //
    // The transfer appends the patient's line to the ward-transfer file in the
    // working directory before anything moves: a failure raises InOutError and
    // leaves the day, and the file, as they were.
    QString transfer(int number, const platform::RegionalSettings& rs);
    // The patient's balance goes to the day's income.
    QString discharge(int number);

    ward_lines::DayTotals totals() const;
    // Zeroes the counters and the income (the Afrikaans edition's creation
    // handler does so, though they start at zero).
    void resetCounters();
    // The day's end: every record still held is released.
    void releaseAll();

    // From now on each confirmed registration, transfer and discharge is kept
    // on the disk (DayJournal) until the day ends as it should. Offered
    // `leftBehind` (the day of a run that did not end so, and which the user
    // takes back), the day goes on from there.
    void keepJournal(const std::optional<DayJournal::Day>& leftBehind);
    // The day a run of this desk left behind without ending, if any.
    std::optional<DayJournal::Day> dayLeftBehind() const;
    // The number of patients `day` leaves in the register.
    static int patientsIn(platform::Edition edition, const DayJournal::Day& day);

private:
    void checkNumber(int number) const;
    void release(int number);
    // Takes `day`'s changes again, without writing the transfer file a second
    // time; stops at the first that does not fit (a journal damaged). Gives
    // the number taken.
    size_t replay(const DayJournal::Day& day);
    void journal(const DayJournal::Entry& entry);

    const platform::Edition FEdition;
    // Slot n is FPatients[n - 1]; slots 1..FCount are filled, the rest empty.
    std::array<std::unique_ptr<PatientRecord>, kMaxPatients> FPatients;
    int FCount = 0;
    int FPatientsToday = 0;
    int FTransferred = 0;
    int FDischarged = 0;
    double FIncome = 0.0;
    std::unique_ptr<DayJournal> FJournal;
};

} // namespace ward
