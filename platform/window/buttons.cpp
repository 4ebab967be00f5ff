// SPDX-License-Identifier: GPL-3.0-or-later
#include "buttons.h"

#include "standard_icons.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

namespace platform {

namespace {

// Enter in a control of `scope` that is not a push button clicks the default
// button while the button is shown, as a dialog's default button would; a main
// window has none of its own. A scope wider than the button's page (its page
// control, tab row included) lets Enter act from the tabs too.
class DefaultButtonFilter : public QObject
{
public:
    DefaultButtonFilter(QPushButton* button, QWidget* scope)
        : QObject(button)
        , FButton(button)
        , FScope(scope)
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // The key is taken at its first delivery, so a key that a control
        // ignores and passes on to its parents is never seen twice.
        auto* target = qobject_cast<QWidget*>(watched);
        if (!target || !FButton->isVisible() || !FScope->isAncestorOf(target))
            return false;
        if (qobject_cast<QPushButton*>(target))
            return false; // a focused push button takes Enter itself
        FButton->click();
        return true;
    }

private:
    QPushButton* FButton;
    QWidget* FScope;
};

// A focused push button takes Enter as it takes Space; Qt grants that only to
// buttons in dialogs, which keep their own rule.
class FocusedButtonEnter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* button = qobject_cast<QPushButton*>(watched);
        if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !button || !button->isEnabled()
            || qobject_cast<QDialog*>(button->window()))
            return false;
        button->click();
        return true;
    }
};

// One icon of each kind for the whole application: a fresh standard icon per
// button would leave a little memory behind for every window ever built.
// Parented to the application, so the icons go before the application does.
class SharedIcons : public QObject
{
public:
    static QIcon get(QStyle::StandardPixmap which)
    {
        static SharedIcons* instance = nullptr;
        if (!instance) {
            instance = new SharedIcons(qApp);
            QObject::connect(instance, &QObject::destroyed, qApp, [] { instance = nullptr; });
        }
        auto it = instance->FIcons.find(which);
        if (it == instance->FIcons.end())
            it = instance->FIcons.insert(which, standardIcon(which));
        return *it;
    }

private:
    using QObject::QObject;
    QHash<int, QIcon> FIcons;
};

} // namespace

void focusedButtonsTakeEnter()
{
    static QPointer<FocusedButtonEnter> filter;
    if (!filter) {
        filter = new FocusedButtonEnter(qApp);
        qApp->installEventFilter(filter);
    }
}

QPushButton* makeCloseButton(QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral("&Close"), parent);
    button->setIcon(SharedIcons::get(QStyle::SP_DialogCloseButton));
    QObject::connect(button, &QPushButton::clicked, button, [button] { button->window()->close(); });
    return button;
}

QPushButton* makeOkButton(QWidget* parent, const QString& caption, QWidget* scope)
{
    auto* button = new QPushButton(caption, parent);
    button->setIcon(SharedIcons::get(QStyle::SP_DialogOkButton));
    button->setDefault(true);
    focusedButtonsTakeEnter();
    new DefaultButtonFilter(button, scope);
    return button;
}

} // namespace platform
