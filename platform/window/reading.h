// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAbstractScrollArea;
class QString;
class QWidget;

namespace platform {

// A text view that the keyboard reaches with Tab or Shift+Tab puts its caret
// on its first line, so that a screen reader reads it from the top and Down
// goes on from there; a click keeps the caret where it falls. For a QTextEdit
// or a QPlainTextEdit.
void readFromTheTopWhenTabbedInto(QAbstractScrollArea* view);

// A field reached by the keyboard selects its text only after a screen reader
// has been told the field has the focus. Told the other way round (the
// selection first, as the field does it), a reader takes the field for the
// one it is in already and reads the selected text alone, or nothing, in place
// of the field's name. Application-wide, and only while a reader listens;
// every program window asks for it.
void fieldsTellTheirFocusFirst();

// Tells a screen reader that `page` is a page named `name` (its tab's
// caption), so that the reader says the name as the focus comes into the
// page from another, as it does for the pages of other desktop programs.
void nameAsPage(QWidget* page, const QString& name);

} // namespace platform
