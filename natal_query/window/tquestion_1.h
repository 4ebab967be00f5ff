// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/query_window.h"

namespace natal {

// The query window of the English edition.
class TQUESTION_1 : public QueryWindow
{
public:
    TQUESTION_1();
};

} // namespace natal
