// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid_delegate.h"

#include "result_model.h"

#include "platform/dispatch.h"

#include <QDate>
#include <QMetaProperty>

namespace natal {

// Passes a changed cell value to the model and fixes how dates are painted. Leaving an editor
// without a change writes nothing, as the value is first compared with the cell's edit value.
void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* result = dynamic_cast<ResultModel*>(model);
    if (result == nullptr)
        return;
    // The user property is the one a Qt editor marks as its value, such as a line edit's text.
    const QVariant edited = editor->metaObject()->userProperty().read(editor);
    if (edited == index.data(Qt::EditRole))
        return;
    platform::dispatch([result, index, edited] { result->writeCell(index, edited); });
}

// Dates in the grid read yyyy/mm/dd whatever the locale's short form.
QString GridDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    return QStyledItemDelegate::displayText(value, locale);
}

} // namespace natal
