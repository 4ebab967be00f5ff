// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/vitals_report_window.h"

namespace vitals {

// The English edition's window.
class TQUESTION3 : public VitalsReportWindow
{
public:
    TQUESTION3();
};

} // namespace vitals
