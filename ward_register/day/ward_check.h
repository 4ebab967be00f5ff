// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/text/edition.h"

namespace ward {

// --check of the ward register: the data folder, the edition's transfer file
// (made by the first transfer; once there, writable) and the locks that keep
// two desks' transfers apart. Prints one line per point; the exit code is 0
// when all hold.
int checkDesk(int argc, char** argv, platform::Edition edition);

} // namespace ward
