// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/errors/leak_report.h"

#include <QString>
#include <array>
#include <cstdint>

namespace ward {

// One rehabilitation patient of the day. The name lives inside the record as
// Windows-1252 bytes behind a length byte, so a record owns no other memory;
// the fee rule fixes the balance once and the record never changes after.
//
// The two editions know the record by different class names, and the leak
// report names the class, so each edition has its own thin final class below.
// The window's table owns records through this base, hence the virtual destructor.
class PatientRecord
{
public:
    static constexpr int kMaxNameLength = 30;
    static constexpr double kPhysioFee = 325.0;
    static constexpr double kRadioFee = 423.0;
    static constexpr double kSpecialistFee = 876.0;

    PatientRecord(const PatientRecord&) = delete;
    PatientRecord& operator=(const PatientRecord&) = delete;
    virtual ~PatientRecord() = default;

    QString GetName() const;
    double GetBalance() const { return FBalance; }

protected:
    // A name longer than 30 bytes is cut, never refused; a character outside
    // Windows-1252 is stored as '?' and a control character (CR, LF, tab,
    // U+0000..U+001F, U+007F..U+009F) as a blank.
    PatientRecord(const QString& name, bool physio, bool radio, bool specialist);

private:
    std::uint8_t FNameLength = 0;
    std::array<char, kMaxNameLength> FName{};
    bool FPhysio;
    bool FRadio;
    bool FSpecialist;
    double FBalance;
};

// English edition
class TPatient final : public PatientRecord, private platform::Counted<TPatient>
{
public:
    TPatient(const QString& name, bool physio, bool radio, bool specialist)
        : PatientRecord(name, physio, radio, specialist)
    {
    }
};

// Afrikaans edition
class TPasient final : public PatientRecord, private platform::Counted<TPasient>
{
public:
    TPasient(const QString& name, bool physio, bool radio, bool specialist)
        : PatientRecord(name, physio, radio, specialist)
    {
    }
};

} // namespace ward
