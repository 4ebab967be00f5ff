// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

namespace natal {

// Shows and edits dates in the grid's one form, whatever the locale's short
// form. What the user types reaches the model through setData.
class GridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QString displayText(const QVariant& value, const QLocale& locale) const override;

protected:
    // Ctrl+Tab leaves the grid rather than moving to the next cell.
    bool eventFilter(QObject* editor, QEvent* event) override;
};

} // namespace natal
