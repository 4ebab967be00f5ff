// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/tquestion3.h"

namespace vitals {

TQUESTION3::TQUESTION3()
    : VitalsReportWindow(platform::Edition::English)
{
}

} // namespace vitals
