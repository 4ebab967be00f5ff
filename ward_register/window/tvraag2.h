// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/ward_register_window.h"

namespace ward {

// The ward register window of the Afrikaans edition.
class TVRAAG2 : public WardRegisterWindow
{
public:
    TVRAAG2();
    void created() override;
};

} // namespace ward
