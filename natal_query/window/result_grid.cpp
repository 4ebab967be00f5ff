// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/result_grid.h"

#include "commands/selection_text.h"
#include "session/result_model.h"
#include "window/grid_delegate.h"
#include "window/indicator_header.h"

#include "platform/window/anchor_layout.h"
#include "platform/window/dialogs.h"
#include "platform/window/dispatch.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>

namespace natal {

namespace {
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
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setTabKeyNavigation(true);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    // After the view's own reset, which forgets the current cell.
    connect(model, &QAbstractItemModel::modelReset, this, &ResultGrid::standOnFirstRow);
    // Nobody bills from a result that is not complete: the grid shows that
    // reading goes on until the last row is in.
    connect(model, &ResultModel::readingChanged, this, [this](bool reading) {
        if (reading)
            viewport()->setCursor(Qt::BusyCursor);
        else
            viewport()->unsetCursor();
    });
}

void ResultGrid::setFonts(int cellPixels, int titlePixels)
{
    if (cellPixels > 0)
        platform::setPixelFont(this, QStringLiteral("Tahoma"), cellPixels);
    platform::setPixelFont(horizontalHeader(), QStringLiteral("Tahoma"), titlePixels);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

void ResultGrid::fitColumns()
{
    resizeColumnsToContents();
    for (int column = 0; column < model()->columnCount(); ++column)
        setColumnWidth(column, qMin(columnWidth(column) + 8, kMaxColumnWidth));
}

bool ResultGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool wantsEditor = trigger == AllEditTriggers || (editTriggers() & trigger);
    if (wantsEditor && index.isValid() && !FModel->isEditable()) {
        platform::dispatch([this] { FModel->checkEditable(); });
        return false;
    }
    return QTableView::edit(index, trigger, event);
}

void ResultGrid::keyPressEvent(QKeyEvent* event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
        platform::dispatch([this] { deleteCurrentRow(); });
        return;
    }
    // The grid takes Tab for itself, so Ctrl+Tab is the way out of it.
    if (control && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        leaveGrid(event->key() == Qt::Key_Tab && !shift);
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(selectionText());
        return;
    }
    if (control && event->key() == Qt::Key_End)
        platform::dispatch([this] { FModel->readToEnd(); });
    QTableView::keyPressEvent(event);
}

void ResultGrid::leaveGrid(bool forward)
{
    commitPendingEdit();
    // QTableView's own step would move between cells again.
    QWidget::focusNextPrevChild(forward);
}

void ResultGrid::commitPendingEdit()
{
    if (state() != EditingState)
        return;
    QWidget* editor = indexWidget(currentIndex());
    if (editor == nullptr)
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

QString ResultGrid::cellText(const QModelIndex& index) const
{
    const auto* delegate = static_cast<const QStyledItemDelegate*>(itemDelegateForIndex(index));
    return delegate->displayText(index.data(), locale());
}

QString ResultGrid::selectionText() const
{
    QList<ShownCell> selected;
    for (const QModelIndex& cell : selectionModel()->selectedIndexes())
        selected << ShownCell{cell.row(), cell.column(), cellText(cell)};
    std::optional<ShownCell> current;
    if (currentIndex().isValid())
        current = ShownCell{currentIndex().row(), currentIndex().column(), cellText(currentIndex())};
    return natal::selectionText(selected, current);
}

// A screen reader is told of a new current cell only while the grid has the
// focus: a result opened by a command button leaves the focus on the button,
// and the reader must not speak the grid as if the user were in it.
void ResultGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (hasFocus())
        QTableView::currentChanged(current, previous);
    else
        QAbstractItemView::currentChanged(current, previous);
    verticalHeader()->viewport()->update();
}

// Coming into the grid, the reader hears the cell the keys act on, after the
// grid itself, which is told once this event is handled.
void ResultGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    if (QAccessible::isActive())
        QMetaObject::invokeMethod(this, &ResultGrid::tellCurrentCell, Qt::QueuedConnection);
}

void ResultGrid::tellCurrentCell()
{
    if (!hasFocus() || !currentIndex().isValid())
        return;
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(this);
    QAccessibleTableInterface* cells = table ? table->tableInterface() : nullptr;
    QAccessibleInterface* cell = cells ? cells->cellAt(currentIndex().row(), currentIndex().column()) : nullptr;
    if (!cell)
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(table->indexOfChild(cell));
    QAccessible::updateAccessibility(&focus);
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
    FModel->checkEditable();
    if (!platform::askYesNo(kDeleteQuestion))
        return;
    FModel->deleteRow(current.row());
}

} // namespace natal
