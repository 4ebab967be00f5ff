// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace natal {

// What a statement is run for: it says what was not done when it fails
// ("The result could not be read", "The change was not saved").
enum class Purpose { Read, Change };

} // namespace natal
