// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "../platform/dialogs.h"
#include "../platform/edition.h"

#include <QSize>

namespace vitals {

// A value that differs between the editions, Afrikaans first.
template <class T>
struct PerEdition
{
    T af;
    T en;

    const T& operator()(platform::Edition edition) const { return platform::byEdition(edition, af, en); }
};

// Everything in which the two editions of the report program differ: texts,
// control names, fonts, geometry and the print dialog's settings.
struct VitalsTexts
{
    platform::Bilingual windowCaption;
    PerEdition<QSize> clientSize;
    platform::Bilingual patientGroupCaption;
    platform::Bilingual numberFieldName;
    platform::Bilingual reportButtonName;
    platform::Bilingual reportButtonCaption;
    PerEdition<int> reportButtonTop;
    platform::Bilingual reportViewName;
    platform::Bilingual reportViewFont;
    PerEdition<int> closeButtonLeft;

    platform::Bilingual invalidNumber;
    platform::Bilingual accountLine;
    platform::Bilingual nameLine;
    platform::Bilingual birthLine;
    platform::Bilingual title;
    platform::Bilingual columnHeaders;
    platform::Bilingual units;

    platform::Bilingual printedTitle;
    PerEdition<platform::PrintRequest> printSettings;
    // %1: the file's full path.
    platform::Bilingual replaceQuestion;

    static const VitalsTexts& table();
};

} // namespace vitals
