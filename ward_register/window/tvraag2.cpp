// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/tvraag2.h"

namespace ward {

TVRAAG2::TVRAAG2()
    : WardRegisterWindow(platform::Edition::Afrikaans)
{
}

// Only this edition has a creation handler.
void TVRAAG2::created()
{
    FormCreate();
    WardRegisterWindow::created();
}

} // namespace ward
