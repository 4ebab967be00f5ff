// SPDX-License-Identifier: GPL-3.0-or-later
#include "tquestion3.h"

namespace vitals {

TQUESTION3::TQUESTION3()
    : VitalsReportWindow(platform::Edition::English)
{
}

} // namespace vitals
