// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace natal {

// What a statement is run for: it says what was not done when it fails
// (notDoneText in database_error.h).
enum class Purpose { Read, Change };

} // namespace natal
