// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/tvraag1.h"

namespace natal {

TVRAAG1::TVRAAG1()
    : QueryWindow(platform::Edition::Afrikaans)
{
}

} // namespace natal
