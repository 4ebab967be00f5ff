// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// Makes every wait below the window serve it (platform/wait/wait.h): it repaints
// with a busy pointer and takes no input, keys, clicks and the close box
// dropped rather than kept for later, since what waits runs to its end
// before the window answers again. A wait that the close box ends keeps the
// close instead. A window calls this as it is built; calling it again does
// nothing.
void installWindowWait();

// Closes the window whose close box ended a wait (Wait::Close::EndsWait), as
// its own close would, once the handler that waited has ended and its error
// has been reported; the dispatch boundary calls this. Nothing when no close
// was asked.
void closeWhereAskedDuringWait();

} // namespace platform
