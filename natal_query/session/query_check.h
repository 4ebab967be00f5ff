// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/text/edition.h"

namespace natal {

// --check of the query program: the settings file and its connection string,
// the data folder, the edition's database file (readable and writable, a
// birth-records database) or the database server, and the locks across
// desks. Prints one line per point; the exit code is 0 when all hold.
int checkDesk(int argc, char** argv, platform::Edition edition);

} // namespace natal
