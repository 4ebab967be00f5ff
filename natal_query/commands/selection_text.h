// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace natal {

// A cell of the grid as the user sees it: where it stands and its text.
struct ShownCell
{
    int row = 0;
    int column = 0;
    QString text;
};

// Cells as a spreadsheet pastes them: the rectangle around the `selected`
// cells (the `current` one alone when none is selected), one line per row,
// joined by "\n", and one field per column, joined by tabs. A cell of the
// rectangle that is neither selected nor current is an empty field. A text
// holding a tab, a line break or a double quote is put in double quotes,
// each of its double quotes doubled, so that it stays one field.
QString selectionText(const QList<ShownCell>& selected, const std::optional<ShownCell>& current);

} // namespace natal
