// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTableView>

namespace natal {

class ResultModel;

// The grid that shows the query's result: a title row, the indicator column,
// resizable columns and cell lines. Cells of a one-table result can be edited
// in place; Ctrl+Delete deletes the current row after confirmation. Both say
// so through the default error report when the result cannot be changed.
class ResultGrid : public QTableView
{
public:
    ResultGrid(QWidget* parent, ResultModel* model);

    // Pixel sizes of the cell and title fonts; 0 keeps the window's font.
    void setFonts(int cellPixels, int titlePixels);
    // Fits the columns to the rows read so far.
    void fitColumns();

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void standOnFirstRow();
    void deleteCurrentRow();

    ResultModel* FModel;
};

} // namespace natal
