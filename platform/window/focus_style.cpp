// SPDX-License-Identifier: GPL-3.0-or-later
#include "focus_style.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTabBar>

namespace platform {

namespace {

// The desktop's style the ring is drawn over, taken once: later the
// application's style is this one.
QString& baseStyleKey()
{
    static QString key;
    if (key.isEmpty()) {
        key = QApplication::style() ? QApplication::style()->name() : QString();
        if (key.isEmpty())
            key = QStringLiteral("Fusion");
    }
    return key;
}

// Inside the rectangle, over the control's own edge: a ring drawn around a
// control would be cut off where the control meets its window's edge.
void drawRing(QPainter* painter, const QRect& rect, const QPalette& palette)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    QPen pen(palette.color(QPalette::WindowText), kFocusRingWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    const qreal inset = kFocusRingWidth / 2.0;
    painter->drawRect(QRectF(rect).adjusted(inset, inset, -inset, -inset));
    painter->restore();
}

bool focused(const QStyleOption* option)
{
    return option && (option->state & QStyle::State_HasFocus);
}

// Buttons and page tabs are ringed whole; the desktop's small ring around
// their caption would only crowd the text.
bool ringedWhole(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QTabBar*>(widget);
}

class FocusStyle : public QProxyStyle
{
public:
    explicit FocusStyle(const QString& baseKey)
        : QProxyStyle(baseKey)
    {
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_FrameFocusRect) {
            // A grid's current cell, and whatever else draws the desktop's
            // ring, whether or not the focus came by keyboard.
            if (!ringedWhole(widget))
                drawRing(painter, option->rect, option->palette);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element == PE_PanelLineEdit && focused(option))
            drawRing(painter, option->rect, option->palette);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_MenuBarItem) {
            drawMenuBarItem(option, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
        if (!focused(option))
            return;
        switch (element) {
        case CE_PushButton:
        case CE_CheckBox:
        case CE_RadioButton:
        case CE_TabBarTab:
            drawRing(painter, option->rect, option->palette);
            break;
        case CE_ShapedFrame:
            // Lists, grids and text views: the frame around their contents,
            // which shows even when they hold nothing.
            if (qobject_cast<const QAbstractScrollArea*>(widget))
                drawRing(painter, option->rect, option->palette);
            break;
        default:
            break;
        }
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        // The frame of a scrolled view is where its ring shows; its contents
        // would cover a narrower frame's inner half.
        if (metric == PM_DefaultFrameWidth && qobject_cast<const QAbstractScrollArea*>(widget)
            && widget->focusPolicy() != Qt::NoFocus)
            return std::max(value, kFocusRingWidth);
        return value;
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // The menu bar's keys are the window's own (menu_keys.h): they work
        // under a screen reader too, and show what they chose.
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    // While the keyboard is in the menu bar, its chosen item is drawn as
    // when pressed, and ringed.
    void drawMenuBarItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        const bool chosen = item && (item->state & State_Selected) && widget && widget->hasFocus();
        if (!chosen) {
            QProxyStyle::drawControl(CE_MenuBarItem, option, painter, widget);
            return;
        }
        QStyleOptionMenuItem shown(*item);
        shown.state |= State_Sunken;
        QProxyStyle::drawControl(CE_MenuBarItem, &shown, painter, widget);
        drawRing(painter, option->rect, option->palette);
    }
};

} // namespace

QStyle* makeWindowStyle()
{
    return new FocusStyle(baseStyleKey());
}

void useWindowStyle()
{
    static QPointer<QStyle> installed;
    if (installed && QApplication::style() == installed.data())
        return;
    baseStyleKey();
    installed = makeWindowStyle();
    QApplication::setStyle(installed);
}

} // namespace platform
