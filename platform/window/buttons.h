// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace platform {

// Makes a focused push button outside a dialog take Enter as it takes Space,
// application-wide; every program window asks for it.
void focusedButtonsTakeEnter();

// The close kind: caption "&Close", the style's close picture; a click closes
// the window that holds it.
QPushButton* makeCloseButton(QWidget* parent);

// The OK kind: the style's OK picture and the given caption. It is the default
// button of `scope` while it is shown: Enter pressed in a control inside `scope`
// that is not a push button clicks it (a focused push button takes Enter
// itself). On a page of a page control, give the page control as `scope`, so
// that Enter on the tab row counts while the button's page is shown.
QPushButton* makeOkButton(QWidget* parent, const QString& caption, QWidget* scope);

} // namespace platform
