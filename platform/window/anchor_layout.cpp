// SPDX-License-Identifier: GPL-3.0-or-later
#include "anchor_layout.h"

#include "focus_style.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTabWidget>
#include <QWidget>
#include <QWidgetItem>

namespace platform {

namespace {

// Places a page control's pages: the control keeps the windows' look
// (focus_style.h) and only the rectangle of its pages changes. The tab row stays where Qt puts it;
// the spare width is shared by both sides and the spare height left below.
class DesignedPagesStyle : public QProxyStyle
{
public:
    DesignedPagesStyle(QSize chrome, QObject* owner)
        : QProxyStyle(makeWindowStyle())
        , FChrome(chrome)
    {
        setParent(owner);
    }

    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override
    {
        QRect r = QProxyStyle::subElementRect(element, option, widget);
        if (element != SE_TabWidgetTabContents || !option)
            return r;
        const QSize designed = option->rect.size() - FChrome;
        if (designed.width() > 0 && designed.width() < r.width()) {
            r.translate((r.width() - designed.width()) / 2, 0);
            r.setWidth(designed.width());
        }
        if (designed.height() > 0 && designed.height() < r.height())
            r.setHeight(designed.height());
        return r;
    }

private:
    QSize FChrome;
};

} // namespace

void keepDesignedPageSize(QTabWidget* pages, QSize designedControl, QSize designedPage)
{
    pages->setStyle(new DesignedPagesStyle(designedControl - designedPage, pages));
}

AnchorLayout::AnchorLayout(QWidget* parent, QSize designedSize)
    : QLayout(parent)
    , FDesignedSize(designedSize)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

AnchorLayout::~AnchorLayout()
{
    for (const Entry& entry : std::as_const(FEntries))
        delete entry.item;
}

void AnchorLayout::place(QWidget* widget, QRect designed, Anchors anchors)
{
    addChildWidget(widget);
    FEntries.append({new QWidgetItem(widget), false, Dock::Fill, 0, designed, anchors});
    widget->setGeometry(designed);
    invalidate();
}

void AnchorLayout::dock(QWidget* widget, Dock dock, int extent)
{
    addChildWidget(widget);
    FEntries.append({new QWidgetItem(widget), true, dock, extent, QRect(), {}});
    invalidate();
}

void AnchorLayout::addItem(QLayoutItem* item)
{
    FEntries.append({item, false, Dock::Fill, 0, item->geometry(), Anchors(Anchor::Left) | Anchor::Top});
}

QLayoutItem* AnchorLayout::itemAt(int index) const
{
    return index >= 0 && index < FEntries.size() ? FEntries[index].item : nullptr;
}

QLayoutItem* AnchorLayout::takeAt(int index)
{
    if (index < 0 || index >= FEntries.size())
        return nullptr;
    return FEntries.takeAt(index).item;
}

int AnchorLayout::count() const
{
    return int(FEntries.size());
}

QSize AnchorLayout::sizeHint() const
{
    return FDesignedSize;
}

QSize AnchorLayout::minimumSize() const
{
    return QSize(0, 0);
}

QRect AnchorLayout::placedRect(const Entry& entry, QRect area) const
{
    const QRect d = entry.designed;
    const int dw = area.width() - FDesignedSize.width();
    const int dh = area.height() - FDesignedSize.height();
    int left = d.left();
    int width = d.width();
    if (entry.anchors.testFlag(Anchor::Right)) {
        if (entry.anchors.testFlag(Anchor::Left))
            width += dw;
        else
            left += dw;
    } else if (!entry.anchors.testFlag(Anchor::Left)) {
        left += dw / 2; // neither edge: keep the centre
    }
    int top = d.top();
    int height = d.height();
    if (entry.anchors.testFlag(Anchor::Bottom)) {
        if (entry.anchors.testFlag(Anchor::Top))
            height += dh;
        else
            top += dh;
    } else if (!entry.anchors.testFlag(Anchor::Top)) {
        top += dh / 2;
    }
    return QRect(area.left() + left, area.top() + top, std::max(width, 0), std::max(height, 0));
}

// The designed rectangle is the size: a widget is not shrunk to its size hint
// the way QWidgetItem would for a fixed size policy.
void AnchorLayout::apply(const Entry& entry, const QRect& rect)
{
    if (QWidget* widget = entry.item->widget())
        widget->setGeometry(rect);
    else
        entry.item->setGeometry(rect);
}

void AnchorLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    // Placed children are positioned from the parent's outer corner, as they
    // were designed, even where the parent keeps a frame or a group box
    // caption out of its contents; docked ones share the contents.
    const QRect placementArea = parentWidget() ? parentWidget()->rect() : rect;
    QRect free = rect;
    for (const Entry& entry : std::as_const(FEntries)) {
        if (!entry.docked)
            continue;
        QRect r;
        switch (entry.dock) {
        case Dock::Top:
            r = QRect(free.left(), free.top(), free.width(), entry.extent);
            free.setTop(free.top() + entry.extent);
            break;
        case Dock::Bottom:
            r = QRect(free.left(), free.bottom() + 1 - entry.extent, free.width(), entry.extent);
            free.setBottom(free.bottom() - entry.extent);
            break;
        case Dock::Left:
            r = QRect(free.left(), free.top(), entry.extent, free.height());
            free.setLeft(free.left() + entry.extent);
            break;
        case Dock::Right:
            r = QRect(free.right() + 1 - entry.extent, free.top(), entry.extent, free.height());
            free.setRight(free.right() - entry.extent);
            break;
        case Dock::Fill:
            continue;
        }
        apply(entry, r);
    }
    for (const Entry& entry : std::as_const(FEntries)) {
        if (entry.docked && entry.dock == Dock::Fill)
            apply(entry, free);
        else if (!entry.docked)
            apply(entry, placedRect(entry, placementArea));
    }
}

void setPixelFont(QWidget* widget, const QString& family, int pixelSize, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    widget->setFont(font);
}

} // namespace platform
