// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/start/desk_check.h"
#include "platform/text/edition.h"

namespace vitals {

// What the report program's --check asks of its data folder: INFO.TXT and
// ICU.txt there and readable, the samples laid as a first start lays them.
// The window's side adds the default printer.
platform::DeskProgram deskProgram(platform::Edition edition);

} // namespace vitals
