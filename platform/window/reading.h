// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAbstractScrollArea;

namespace platform {

// A text view that the keyboard reaches with Tab or Shift+Tab puts its caret
// on its first line, so that a screen reader reads it from the top and Down
// goes on from there; a click keeps the caret where it falls. For a QTextEdit
// or a QPlainTextEdit.
void readFromTheTopWhenTabbedInto(QAbstractScrollArea* view);

} // namespace platform
