// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/vitals_report_window.h"

namespace vitals {

// The Afrikaans edition's window.
class TVRAAG_3 : public VitalsReportWindow
{
public:
    TVRAAG_3();
};

} // namespace vitals
