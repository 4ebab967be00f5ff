// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QStyle;

namespace platform {

// The look of every window: the desktop's own style, with a focus indicator
// that stands out at least 3:1 from the same control without the focus, on
// every control that takes the focus (the default button and an empty grid
// among them), and a menu bar item shown highlighted while the keyboard is
// in the menu bar. A ring of two pixels in the window's text colour is drawn
// over the control's edge, whether the focus came by keyboard or by mouse.

// A new instance of the style; the caller owns it (a widget's own style
// wraps one, so that the widget keeps the ring).
QStyle* makeWindowStyle();

// Makes the style the application's, once; every program window asks for it.
void useWindowStyle();

// The width of the ring in pixels.
inline constexpr int kFocusRingWidth = 2;

} // namespace platform
