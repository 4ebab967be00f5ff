// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace platform::testing {

// The controls of `window` that Tab reaches as it stands: shown, enabled and
// taking the focus by Tab.
QList<QWidget*> tabStops(QWidget* window);

// What a screen reader is given when the focus comes to `control`: its role
// and name, or those of the child the control focuses (a page tab, a cell).
struct Spoken
{
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
};
Spoken spokenOnFocus(QWidget* control);

// The contrast ratio of two colours as WCAG 2 counts it (1 to 21).
double contrastRatio(QRgb a, QRgb b);

// How many pixels of two pictures of one size stand at least `ratio` apart.
int contrastingPixels(const QImage& a, const QImage& b, double ratio = 3.0);

// The control pictured without the focus and with it (the window active);
// of a tab bar, its current tab, which is what has the focus.
struct FocusPictures
{
    QImage without;
    QImage with;
};
FocusPictures focusPictures(QWidget* control);

// Of the controls Tab reaches in `window` as it stands, each one named (by
// its object name or class) that fails: told without a role or a name; a
// focus ring under 3:1 on less than a line of one pixel around it; or not
// brought into sight when it has the focus. Empty when all pass.
QStringList unnamedStops(QWidget* window);
QStringList faintFocus(QWidget* window);
QStringList outOfSight(QWidget* window);
// Whether the window and its smallest size fit its screen's free area.
bool fitsItsScreen(QWidget* window);

// Records what the widgets tell a screen reader, while it lives. Widgets tell
// only while the platform's accessibility is active: on a display whose
// accessibility bus is on, not on the offscreen one (active() says which).
class AccessibleEvents
{
public:
    AccessibleEvents();
    ~AccessibleEvents();
    AccessibleEvents(const AccessibleEvents&) = delete;
    AccessibleEvents& operator=(const AccessibleEvents&) = delete;

    struct Event
    {
        QAccessible::Event type;
        QObject* object;
        QString name; // of the object, or of its child the event names
    };
    std::vector<Event> events;

    bool active() const { return QAccessible::isActive(); }
    // The focus events, oldest first.
    std::vector<Event> focusEvents() const;
    void clear() { events.clear(); }
};

} // namespace platform::testing
