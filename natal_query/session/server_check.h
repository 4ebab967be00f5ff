// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/start/desk_check.h"
#include "platform/text/edition.h"

#include <QString>

#include <optional>

namespace natal {

// The database server's points of --check, through the program's own
// connection: the server is reached as the window reaches it, over TCP with
// TLS and the server's certificate verified, and the desk's role holds every
// right on the edition's tables that the commands and the grid's edits use.
// The points are told in `edition`'s language; the tables are those of
// `tablesEdition`, or, without one (the copy tool, which serves either),
// those the server holds.
void checkServer(platform::DeskCheck& check, const QString& connectionString, platform::Edition edition,
                 std::optional<platform::Edition> tablesEdition);

} // namespace natal
