// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/selection_text.h"

#include <QHash>
#include <QStringList>

namespace natal {

namespace {
// A field holding a tab, line break or quote is wrapped in quotes with inner quotes doubled, so
// a"b becomes "a""b" and cannot split a cell.
QString field(QString text)
{
    if (text.contains(u'\t') || text.contains(u'\n') || text.contains(u'\r') || text.contains(u'"'))
        text = u'"' + text.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    return text;
}

// The row fills the upper 32 bits and the column the lower; the unsigned cast keeps a negative
// column from overwriting the row.
qint64 keyOf(int row, int column)
{
    return (qint64(row) << 32) | quint32(column);
}
} // namespace

QString selectionText(const QList<ShownCell>& selected, const std::optional<ShownCell>& current)
{
    QList<ShownCell> cells = selected;
    if (cells.isEmpty() && current)
        cells << *current;
    if (cells.isEmpty())
        return {};
    int top = cells.first().row, bottom = top, left = cells.first().column, right = left;
    QHash<qint64, QString> texts;
    for (const ShownCell& cell : std::as_const(cells)) {
        top = qMin(top, cell.row);
        bottom = qMax(bottom, cell.row);
        left = qMin(left, cell.column);
        right = qMax(right, cell.column);
        texts.insert(keyOf(cell.row, cell.column), cell.text);
    }
    // Replaces the text of a selected cell but does not widen the rectangle, so a current cell
    // outside it is not copied.
    if (current)
        texts.insert(keyOf(current->row, current->column), current->text);
    QStringList lines;
    for (int row = top; row <= bottom; ++row) {
        QStringList fields;
        // Unselected cells inside the rectangle give empty fields: selecting (0,0) and (1,2)
        // yields two lines of three fields.
        for (int column = left; column <= right; ++column)
            fields << field(texts.value(keyOf(row, column)));
        lines << fields.join(u'\t');
    }
    return lines.join(u'\n');
}

} // namespace natal
