// SPDX-License-Identifier: GPL-3.0-or-later
#include "day/ward_lines.h"

#include "day/patient_record.h"
#include "day/ward_texts.h"

#include "platform/regional/formats.h"

namespace ward {

namespace ward_lines {

using platform::Edition;

// Builds the register's texts from kTexts and the caller's regional settings, and keeps no state.
// The transfer file and the tail of each list line share patientLine, so a change there alters
// both the screen and the file.
QString patientLine(const PatientRecord& patient, const platform::RegionalSettings& rs)
{
    return patient.GetName() + u'\t' + u'R' + platform::formatFloat8_2(patient.GetBalance(), rs);
}

QString listLine(Edition edition, int number, const PatientRecord* patient, const platform::RegionalSettings& rs)
{
    // Tested first because patientLine takes a reference. The text follows the number with no
    // separator, while a filled slot gets a full stop and a blank.
    if (!patient)
        return QString::number(number) + kTexts.noObject(edition);
    return QString::number(number) + QStringLiteral(". ") + patientLine(*patient, rs);
}

QString daySummary(Edition edition, const QDate& today, const DayTotals& totals, const platform::RegionalSettings& rs)
{
    const QString separator = QStringLiteral("\r\r");
    return kTexts.dateLabel(edition) + platform::formatDateDdMmmYyyy(today, rs) + separator + kTexts.todayLabel(edition)
        + QString::number(totals.patientsToday) + separator + kTexts.transferredLabel(edition)
        + QString::number(totals.transferred) + separator + kTexts.dischargedLabel(edition)
        + QString::number(totals.discharged) + separator + kTexts.incomeLabel(edition)
        + platform::formatCurrency(totals.income, 8, 2, rs);
}

} // namespace ward_lines

} // namespace ward
