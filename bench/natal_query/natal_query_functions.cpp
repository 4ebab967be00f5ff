// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded by the sqlite3 shell with ".load"; the shell and this module share
// the system's SQLite library, so the functions are registered directly.
#include "file_engine/sql_functions.h"

#include <sqlite3.h>

extern "C" int sqlite3_extension_init(sqlite3* db, char** message, const void*)
{
    if (natal::SqlFunctions::registerOn(db))
        return SQLITE_OK;
    *message = sqlite3_mprintf("cannot register the functions");
    return SQLITE_ERROR;
}
