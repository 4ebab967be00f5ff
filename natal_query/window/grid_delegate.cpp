// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/grid_delegate.h"

#include "records/result_column.h"

#include <QDate>
#include <QDateEdit>
#include <QKeyEvent>

namespace natal {

namespace {
// Supplies the one date format that both the cell text and the date editor use, so a date looks
// the same while shown and while edited. Other values keep the base delegate's handling.
QString dateFormat()
{
    return QString::fromLatin1(ResultColumn::kDateFormat);
}
} // namespace

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // The cast gives null for editors of other types, which stay as the base class made them.
    if (auto* dateEditor = qobject_cast<QDateTimeEdit*>(editor))
        dateEditor->setDisplayFormat(dateFormat());
    return editor;
}

QString GridDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(dateFormat());
    return QStyledItemDelegate::displayText(value, locale);
}

bool GridDelegate::eventFilter(QObject* editor, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The base filter would take Tab or Backtab as a commit and a move to a neighbouring cell.
        if ((key->modifiers() & Qt::ControlModifier) && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab))
            return false; // the editor ignores it, and the grid takes it
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}

} // namespace natal
