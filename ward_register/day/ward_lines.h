// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/regional/regional_settings.h"
#include "platform/text/edition.h"

#include <QDate>
#include <QString>

namespace ward {

class PatientRecord;

// The texts the ward register writes: list lines, transfer-file lines and the
// day's summary. Pure functions of their arguments, so the window only
// coordinates.
namespace ward_lines {

// Name, a tab, "R" and the balance as "%8.2f": the transfer file's line and the
// tail of a list line.
QString patientLine(const PatientRecord& patient, const platform::RegionalSettings& rs);

// "<number>. <patient line>", or "<number>" and the edition's no-object text
// for an empty slot.
QString listLine(platform::Edition edition, int number, const PatientRecord* patient,
                 const platform::RegionalSettings& rs);

struct DayTotals
{
    int patientsToday = 0;
    int transferred = 0;
    int discharged = 0;
    double income = 0.0;
};

// Five "label value" items separated by two carriage returns, which the
// information dialog shows as one blank line between them.
QString daySummary(platform::Edition edition, const QDate& today, const DayTotals& totals,
                   const platform::RegionalSettings& rs);

} // namespace ward_lines

} // namespace ward
