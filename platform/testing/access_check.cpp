// SPDX-License-Identifier: GPL-3.0-or-later
#include "access_check.h"

#include <QApplication>
#include <QColor>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QWidget>
#include <cmath>

namespace platform::testing {

namespace {

// Measures how a window serves people who work by keyboard or screen reader. The checks of names,
// focus rings and visibility walk the controls tabStops() finds and give back a label for each
// that fails. The ring and visibility checks move the real focus and run the event loop, so the
// window must be shown, and its focus is elsewhere afterwards. Accessibility events reach the
// AccessibleEvents object through one pointer, because Qt takes a plain function as its handler.
AccessibleEvents* recorder = nullptr;

double luminance(QRgb rgb)
{
    // Undoes the sRGB curve before the channels are weighed. The weights add up to 1, so black
    // gives 0 and white 1.
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

QString nameOf(QAccessibleInterface* object, int child)
{
    if (!object)
        return {};
    // A negative index means the event is about the object itself; an index that gives no child
    // falls back to the object's name too.
    if (child >= 0)
        if (QAccessibleInterface* inner = object->child(child))
            return inner->text(QAccessible::Name);
    return object->text(QAccessible::Name);
}

void record(QAccessibleEvent* event)
{
    if (!recorder)
        return;
    // The name is read now, as it may have changed by the time a test looks. The object is only
    // pointed to and may be gone by then.
    recorder->events.push_back({event->type(), event->object(),
                                nameOf(QAccessible::queryAccessibleInterface(event->object()), event->child())});
}

} // namespace

QList<QWidget*> tabStops(QWidget* window)
{
    // The order is that of the object tree, not of the Tab key. A widget with a focus proxy is
    // left out because the proxy takes the focus in its place.
    QList<QWidget*> stops;
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)
            && !widget->focusProxy())
            stops << widget;
    return stops;
}

Spoken spokenOnFocus(QWidget* control)
{
    QAccessibleInterface* object = QAccessible::queryAccessibleInterface(control);
    if (!object)
        return {};
    QAccessibleInterface* focused = object->focusChild();
    // Without a focused child, or when the object names itself, the control speaks for itself.
    QAccessibleInterface* told = focused && focused != object ? focused : object;
    return {told->role(), told->text(QAccessible::Name)};
}

double contrastRatio(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. White on
    // black gives 1.05 / 0.05 = 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

int contrastingPixels(const QImage& a, const QImage& b, double ratio)
{
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    // Pictures of different sizes cannot be compared; -1 is below any line length, so faintFocus()
    // reports the control.
    if (first.size() != second.size())
        return -1;
    int count = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            if (contrastRatio(first.pixel(x, y), second.pixel(x, y)) >= ratio)
                ++count;
    return count;
}

FocusPictures focusPictures(QWidget* control)
{
    FocusPictures pictures;
    // A control that already has the focus would show its ring in both pictures.
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    QApplication::processEvents();
    auto* tabs = qobject_cast<QTabBar*>(control);
    const QRect area = tabs ? tabs->tabRect(tabs->currentIndex()) : control->rect();
    pictures.without = control->grab(area).toImage();
    control->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    pictures.with = control->grab(area).toImage();
    return pictures;
}

namespace {
QString label(const QWidget* control)
{
    return control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className())
                                           : control->objectName();
}
} // namespace

QStringList unnamedStops(QWidget* window)
{
    QStringList failed;
    for (QWidget* control : tabStops(window)) {
        const Spoken spoken = spokenOnFocus(control);
        // Client is the role Qt gives a plain widget that states none, so it tells the listener
        // nothing.
        if (spoken.role == QAccessible::NoRole || spoken.role == QAccessible::Client || spoken.name.trimmed().isEmpty())
            failed << label(control);
    }
    return failed;
}

QStringList faintFocus(QWidget* window)
{
    QStringList failed;
    for (QWidget* control : tabStops(window)) {
        const FocusPictures pictures = focusPictures(control);
        const int changed = contrastingPixels(pictures.without, pictures.with);
        // The outline of the picture, one pixel wide: 100 by 30 pixels ask for 2 * (100 + 30) =
        // 260 changed ones.
        const int line = 2 * (pictures.with.width() + pictures.with.height());
        if (changed < line)
            failed << QStringLiteral("%1: %2 of %3 pixels").arg(label(control)).arg(changed).arg(line);
    }
    return failed;
}

QStringList outOfSight(QWidget* window)
{
    QStringList failed;
    for (QWidget* control : tabStops(window)) {
        control->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // Wholly in sight, or as much as the window holds of a large view.
        const QRect shown = control->visibleRegion().boundingRect();
        // A control 20 pixels high must show all 20, one 600 high at least 40.
        if (shown.height() < std::min(control->height(), 40) || shown.width() < std::min(control->width(), 40))
            failed << label(control);
    }
    return failed;
}

bool fitsItsScreen(QWidget* window)
{
    // The frame counts the title bar and borders, the smallest size does not.
    const QRect room = window->screen()->availableGeometry();
    const QSize smallest = window->minimumSize();
    const QSize frame = window->frameGeometry().size();
    return smallest.width() <= room.width() && smallest.height() <= room.height() && frame.width() <= room.width()
        && frame.height() <= room.height();
}

AccessibleEvents::AccessibleEvents()
{
    // Set before the handler that reads it. Pointer and handler serve the whole process, so one
    // recorder may live at a time.
    recorder = this;
    QAccessible::installUpdateHandler(record);
    QAccessible::setActive(true);
    // Run on the accessibility bus, a test that heard nothing would pass
    // without having listened.
    if (qEnvironmentVariableIsSet("HOSPITAL_ACCESSIBILITY_BUS") && !QAccessible::isActive())
        qFatal("the accessibility bus is not on");
}

AccessibleEvents::~AccessibleEvents()
{
    QAccessible::installUpdateHandler(nullptr);
    recorder = nullptr;
}

std::vector<AccessibleEvents::Event> AccessibleEvents::focusEvents() const
{
    std::vector<Event> focus;
    for (const Event& event : events)
        if (event.type == QAccessible::Focus)
            focus.push_back(event);
    return focus;
}

} // namespace platform::testing
