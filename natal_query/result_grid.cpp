// SPDX-License-Identifier: GPL-3.0-or-later
#include "result_grid.h"

#include "grid_delegate.h"
#include "indicator_header.h"
#include "result_model.h"

#include "platform/anchor_layout.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/dispatch.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace natal {

namespace {
// Shows a result model in a table view and turns the user's keys and clicks into edits and
// deletions. The model decides whether the result may change and does the writing; the grid asks
// it first and passes its errors to dispatch(), because they arise inside Qt's event handlers.
// Each model reset puts the current cell back on the first row.
const QString kDeleteQuestion = QStringLiteral("Delete record?");
constexpr int kMaxColumnWidth = 300;
} // namespace

ResultGrid::ResultGrid(QWidget* parent, ResultModel* model)
    : QTableView(parent)
    , FModel(model)
{
    setVerticalHeader(new IndicatorHeader(this));
    setItemDelegate(new GridDelegate(this));
    setModel(model);
    setShowGrid(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(true);
    // edit() tests against this same set, so a trigger added here also brings the read-only
    // message.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    // After the view's own reset, which forgets the current cell.
    connect(model, &QAbstractItemModel::modelReset, this, &ResultGrid::standOnFirstRow);
}

void ResultGrid::setFonts(int cellPixels, int titlePixels)
{
    if (cellPixels > 0)
        platform::setPixelFont(this, QStringLiteral("Tahoma"), cellPixels);
    platform::setPixelFont(horizontalHeader(), QStringLiteral("Tahoma"), titlePixels);
    // The row height follows the cell font, so it is worked out after that font is set.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

void ResultGrid::fitColumns()
{
    resizeColumnsToContents();
    // Each column gets 8 pixels of room up to the limit: 100 becomes 108, while 295 would be 303
    // and is held at 300.
    for (int column = 0; column < model()->columnCount(); ++column)
        setColumnWidth(column, qMin(columnWidth(column) + 8, kMaxColumnWidth));
}

bool ResultGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Qt also calls this for plain clicks, with triggers that open no editor; without the test,
    // each click on a read-only result would raise the message. AllEditTriggers is what a call of
    // edit() from code passes.
    const bool wantsEditor = trigger == AllEditTriggers || (editTriggers() & trigger);
    if (wantsEditor && index.isValid() && !FModel->isEditable()) {
        // checkEditable() throws here, and the message it carries tells the user why no editor
        // opens.
        platform::dispatch([this] { FModel->checkEditable(); });
        return false;
    }
    return QTableView::edit(index, trigger, event);
}

void ResultGrid::keyPressEvent(QKeyEvent* event)
{
    // Only Ctrl alone counts: with Shift held as well, the key goes on to the view.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
        platform::dispatch([this] { deleteCurrentRow(); });
        return;
    }
    QTableView::keyPressEvent(event);
}

void ResultGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // The indicator is drawn in the row header, which must be repainted when the current row
    // moves.
    verticalHeader()->viewport()->update();
}

// An opened result stands on its first row, so the indicator marks it and the
// grid's keys act on it at once; the cell is not selected until the user acts.
void ResultGrid::standOnFirstRow()
{
    if (FModel->rowCount() > 0 && FModel->columnCount() > 0)
        selectionModel()->setCurrentIndex(FModel->index(0, 0), QItemSelectionModel::NoUpdate);
}

void ResultGrid::deleteCurrentRow()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    // Throws for a read-only result, so the user is not asked to confirm a deletion that cannot be
    // made.
    FModel->checkEditable();
    if (!platform::dialogs().confirm(platform::Application::title(), kDeleteQuestion))
        return;
    FModel->deleteRow(current.row());
}

} // namespace natal
