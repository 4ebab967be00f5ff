// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/tquestion_1.h"

namespace natal {

TQUESTION_1::TQUESTION_1()
    : QueryWindow(platform::Edition::English)
{
}

} // namespace natal
