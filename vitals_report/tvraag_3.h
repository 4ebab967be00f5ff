// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vitals_report_window.h"

// The Afrikaans edition's window.
class TVRAAG_3 : public VitalsReportWindow
{
public:
    TVRAAG_3() : VitalsReportWindow(platform::Edition::Afrikaans) { setObjectName(QStringLiteral("VRAAG_3")); }
};
