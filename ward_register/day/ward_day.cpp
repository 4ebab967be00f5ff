// SPDX-License-Identifier: GPL-3.0-or-later
#include "day/ward_day.h"

#include "day/ward_texts.h"

#include "platform/files/text_file.h"

#include <algorithm>
#include <stdexcept>

namespace ward {

namespace {

// Keeps the day's patients in a table whose first FCount slots are filled without gaps, so that
// patient number n sits in slot n - 1, with the day's counters beside it. Registration, transfer
// and discharge change the table and counters first and then hand the change to the journal, if
// one is attached. At a restart dayLeftBehind reads an unfinished day, and keepJournal replays it
// into the table before attaching the journal that goes on from it.
std::unique_ptr<PatientRecord> makeRecord(platform::Edition edition, const QString& name, bool physio, bool radio,
                                          bool specialist)
{
    if (edition == platform::Edition::Afrikaans)
        return std::make_unique<TPasient>(name, physio, radio, specialist);
    return std::make_unique<TPatient>(name, physio, radio, specialist);
}

} // namespace

WardDay::WardDay(platform::Edition edition)
    : FEdition(edition)
{
}

WardDay::~WardDay() = default;

WardDay::Registration WardDay::registerPatient(const QString& name, bool physio, bool radio, bool specialist)
{
    if (FCount == kMaxPatients)
        return Registration::TableFull;
    if (!physio && !radio && !specialist)
        return Registration::NoTreatment;
    if (name.isEmpty())
        return Registration::NoName;
    // The record is made before any counter moves, so a failure leaves the day as it was.
    FPatients[FCount] = makeRecord(FEdition, name, physio, radio, specialist);
    ++FCount;
    ++FPatientsToday;
    // The name goes in as stored, already cut to 30 bytes, so a replay makes the same record.
    journal({DayJournal::Entry::Kind::Register, FPatients[FCount - 1]->GetName(), physio, radio, specialist, 0});
    return Registration::Registered;
}

const PatientRecord* WardDay::patient(int number) const
{
    checkNumber(number);
    return FPatients[number - 1].get();
}

QString WardDay::transfer(int number, const platform::RegionalSettings& rs)
{
    checkNumber(number);
    const PatientRecord& leaving = *FPatients[number - 1];
    {
        // The line is written and the file closed before memory changes: an exception here leaves
        // the patient in the table and the counters unmoved.
        platform::TextFileWriter writer(kTexts.transferFile(FEdition), platform::TextFileWriter::Mode::AppendOrCreate);
        writer.writeLine(ward_lines::patientLine(leaving, rs));
        writer.close();
    }
    // Copied out first, since release destroys the record.
    const QString name = leaving.GetName();
    ++FTransferred;
    release(number);
    journal({DayJournal::Entry::Kind::Transfer, {}, false, false, false, number});
    return name;
}

QString WardDay::discharge(int number)
{
    checkNumber(number);
    const PatientRecord& leaving = *FPatients[number - 1];
    const QString name = leaving.GetName();
    ++FDischarged;
    FIncome = leaving.GetBalance() + FIncome;
    release(number);
    journal({DayJournal::Entry::Kind::Discharge, {}, false, false, false, number});
    return name;
}

ward_lines::DayTotals WardDay::totals() const
{
    return {FPatientsToday, FTransferred, FDischarged, FIncome};
}

void WardDay::resetCounters()
{
    FPatientsToday = 0;
    FTransferred = 0;
    FDischarged = 0;
    FIncome = 0.0;
}

void WardDay::releaseAll()
{
    for (std::unique_ptr<PatientRecord>& slot : FPatients)
        slot.reset();
    FCount = 0;
}

void WardDay::checkNumber(int number) const
{
    if (!isNumber(number))
        throw std::out_of_range("no patient under that number");
}

void WardDay::release(int number)
{
    auto slot = FPatients.begin() + (number - 1);
    slot->reset();
    // Later patients move down one number: with five patients, releasing 2 turns 3, 4 and 5 into
    // 2, 3 and 4. A journalled number therefore holds only at its place in the order.
    std::move(slot + 1, FPatients.begin() + FCount, slot);
    --FCount;
}

void WardDay::keepJournal(const std::optional<DayJournal::Day>& leftBehind)
{
    auto journal = std::make_unique<DayJournal>(FEdition);
    std::optional<DayJournal::Day> taken = leftBehind;
    // The journal goes on from the changes that fitted, so that it and the
    // day in memory stay one.
    if (taken)
        taken->entries.resize(replay(*taken));
    journal->begin(taken);
    // Attached last, so that on a first call the registrations made by replay are not recorded
    // again.
    FJournal = std::move(journal);
}

std::optional<DayJournal::Day> WardDay::dayLeftBehind() const
{
    // The temporary never opens the journal for writing, so its destructor leaves the file in
    // place.
    return DayJournal(FEdition).leftBehind();
}

int WardDay::patientsIn(platform::Edition edition, const DayJournal::Day& day)
{
    WardDay replayed(edition);
    replayed.replay(day);
    return replayed.count();
}

size_t WardDay::replay(const DayJournal::Day& day)
{
    using Kind = DayJournal::Entry::Kind;
    size_t taken = 0;
    for (const DayJournal::Entry& entry : day.entries) {
        // Counted before the entry is tried: if the third does not fit, taken - 1 gives 2, the
        // entries to keep.
        ++taken;
        if (entry.kind == Kind::Register) {
            if (registerPatient(entry.name, entry.physio, entry.radio, entry.specialist) != Registration::Registered)
                return taken - 1;
            continue;
        }
        if (!isNumber(entry.number))
            return taken - 1;
        // No line is written to the transfer file here; transfer wrote it before journalling the
        // entry.
        if (entry.kind == Kind::Transfer) {
            ++FTransferred;
        } else {
            ++FDischarged;
            FIncome = FPatients[entry.number - 1]->GetBalance() + FIncome;
        }
        release(entry.number);
    }
    return taken;
}

void WardDay::journal(const DayJournal::Entry& entry)
{
    if (FJournal)
        FJournal->record(entry);
}

} // namespace ward
