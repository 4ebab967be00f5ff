// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/ward_register_window.h"

namespace ward {

// The ward register window of the English edition.
class TQUESTION2 : public WardRegisterWindow
{
public:
    TQUESTION2();
};

} // namespace ward
