// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/query_window.h"

namespace natal {

// The query window of the Afrikaans edition.
class TVRAAG1 : public QueryWindow
{
public:
    TVRAAG1();
};

} // namespace natal
