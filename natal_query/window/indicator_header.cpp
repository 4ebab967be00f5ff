// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/indicator_header.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPolygon>

namespace natal {

namespace {
// Paints a fixed, unclickable strip of row headers and draws a small arrow in the section of the
// view's current row. The row is read from the parent view at each paint, so the header must be
// repainted when the current cell changes.
constexpr int kWidth = 12;
}

IndicatorHeader::IndicatorHeader(QWidget* parent)
    : QHeaderView(Qt::Vertical, parent)
{
    setSectionResizeMode(QHeaderView::Fixed);
    setFixedWidth(kWidth);
    setSectionsClickable(false);
}

void IndicatorHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    QHeaderView::paintSection(painter, rect, logicalIndex);
    const auto* view = qobject_cast<const QAbstractItemView*>(parentWidget());
    // With no current cell the row is -1, which matches no section, so no arrow appears.
    if (view == nullptr || view->currentIndex().row() != logicalIndex)
        return;
    const QPoint centre = rect.center();
    // Points right: a centre of (6, 10) gives corners (4, 6), (8, 10) and (4, 14).
    const QPolygon arrow({QPoint(centre.x() - 2, centre.y() - 4), QPoint(centre.x() + 2, centre.y()),
                          QPoint(centre.x() - 2, centre.y() + 4)});
    painter->save();
    // The section's own painting leaves an empty clip behind.
    painter->setClipRect(rect);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette().color(QPalette::WindowText));
    painter->drawPolygon(arrow);
    painter->restore();
}

} // namespace natal
