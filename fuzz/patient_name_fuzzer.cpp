// SPDX-License-Identifier: GPL-3.0-or-later
// The patient record's name, typed or pasted: any Unicode of any length is
// stored as at most 30 Windows-1252 bytes without a control character; a name
// of up to 30 printable code-page characters is kept exactly.

#include "day/patient_record.h"
#include "fuzz_support.h"

#include "platform/text/cp1252.h"

using ward::PatientRecord;
using ward::TPatient;

namespace {

bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool isPlainCodePageText(const QString& name)
{
    return std::none_of(name.cbegin(), name.cend(), [](QChar c) { return isControl(c.unicode()); })
        && platform::cp1252::decode(platform::cp1252::encode(name)) == name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    const QString name = in.flag() ? QString::fromLatin1(in.rest()) : in.utf16(200);
    const TPatient patient(name, in.flag(), in.flag(), in.flag());
    const QString stored = patient.GetName();
    const QByteArray bytes = platform::cp1252::encode(stored);
    FUZZ_CHECK(platform::cp1252::decode(bytes) == stored, "the stored name is not Windows-1252", fuzz::visible(stored));
    FUZZ_CHECK(bytes.size() <= PatientRecord::kMaxNameLength, "the stored name is longer than 30 bytes",
               fuzz::visible(stored));
    FUZZ_CHECK(std::none_of(stored.cbegin(), stored.cend(), [](QChar c) { return isControl(c.unicode()); }),
               "the stored name holds a control character", fuzz::visible(name));
    if (isPlainCodePageText(name) && name.size() <= PatientRecord::kMaxNameLength)
        FUZZ_CHECK(stored == name, "a plain name is not kept", fuzz::visible(name));
    return 0;
}
