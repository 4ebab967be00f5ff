// SPDX-License-Identifier: GPL-3.0-or-later
#include "day/patient_record.h"

#include "platform/text/cp1252.h"

#include <algorithm>

namespace ward {

namespace {

// A name pasted from a spreadsheet cell brings its line break along, and a tab
// or line break in a stored name would split its line in the transfer file.
// Every control character becomes a blank, so the list, the transfer file and
// the messages all show the same name.
QString withoutControlCharacters(QString name)
{
    for (QChar& c : name)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    return name;
}

} // namespace

PatientRecord::PatientRecord(const QString& name, bool physio, bool radio, bool specialist)
    : FPhysio(physio)
    , FRadio(radio)
    , FSpecialist(specialist)
    , FBalance(0.0)
{
    const QByteArray bytes = platform::cp1252::encode(withoutControlCharacters(name));
    FNameLength = static_cast<std::uint8_t>(std::min<qsizetype>(bytes.size(), kMaxNameLength));
    std::copy_n(bytes.constData(), FNameLength, FName.begin());

    if (FPhysio)
        FBalance += kPhysioFee;
    if (FRadio)
        FBalance += kRadioFee;
    if (FSpecialist)
        FBalance += kSpecialistFee;
}

QString PatientRecord::GetName() const
{
    return platform::cp1252::decode(QByteArrayView(FName.data(), FNameLength));
}

} // namespace ward
