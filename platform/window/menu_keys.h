// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// The keyboard's way into a window's menu bar, the same with a screen reader
// running as without: F10, or Alt pressed and let go alone, puts the keyboard
// on the bar's first item, shown chosen (focus_style.h) and told to a screen
// reader as the focused item. Left and Right move along the bar; Enter, Return
// or Space runs the chosen item, and an item's underlined letter runs that
// item; Escape, F10 or a lone Alt again, a click or leaving the window gives
// the keyboard back to the control that had it, with nothing run.
//
// Only the key events themselves are read, never the shortcut pass that comes
// before them: a screen reader holds each key back and hands it on later
// without that pass.
void menuBarTakesKeys();

} // namespace platform
