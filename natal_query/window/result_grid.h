// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTableView>

namespace natal {

class ResultModel;

// The grid that shows the query's result: a title row, the indicator column,
// resizable columns and cell lines. Cells of a one-table result can be edited
// in place; Ctrl+Delete deletes the current row after confirmation. Both say
// so through the default error report when the result cannot be changed.
// Tab moves between cells; Ctrl+Tab and Ctrl+Shift+Tab leave the grid for the
// next and previous control; Ctrl+C copies the selected cells as lines of
// tab-separated text; Ctrl+End reads the whole result and goes to its last row.
class ResultGrid : public QTableView
{
public:
    ResultGrid(QWidget* parent, ResultModel* model);

    // Pixel sizes of the cell and title fonts; 0 keeps the window's font.
    void setFonts(int cellPixels, int titlePixels);
    // Fits the columns to the rows read so far.
    void fitColumns();
    // Writes what is typed into an open cell editor, as leaving the cell does.
    void commitPendingEdit();
    // The selected cells (or the current one) as a spreadsheet pastes them.
    QString selectionText() const;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void standOnFirstRow();
    void tellCurrentCell();
    void deleteCurrentRow();
    void leaveGrid(bool forward);
    QString cellText(const QModelIndex& index) const;

    ResultModel* FModel;
};

} // namespace natal
