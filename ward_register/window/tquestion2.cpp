// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/tquestion2.h"

namespace ward {

TQUESTION2::TQUESTION2()
    : WardRegisterWindow(platform::Edition::English)
{
}

} // namespace ward
