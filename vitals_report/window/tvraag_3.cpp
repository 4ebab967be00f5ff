// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/tvraag_3.h"

namespace vitals {

TVRAAG_3::TVRAAG_3()
    : VitalsReportWindow(platform::Edition::Afrikaans)
{
}

} // namespace vitals
