// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace natal {

// How long a connection's statements wait. The engines read these at every
// wait, so a change counts from the next statement.
struct WaitLimits
{
    static constexpr int kLockMs = 10000;

    // For another program's (or session's) lock on what a statement needs,
    // from the statement's first meeting with it; then the statement fails
    // as "in use by another program" and changes nothing.
    int lockMs = kLockMs;
};

} // namespace natal
