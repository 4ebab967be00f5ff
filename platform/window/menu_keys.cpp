// SPDX-License-Identifier: GPL-3.0-or-later
#include "menu_keys.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>

namespace platform {

namespace {

QMenuBar* menuBarOf(QObject* watched)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* main = widget ? qobject_cast<QMainWindow*>(widget->window()) : nullptr;
    auto* bar = main ? qobject_cast<QMenuBar*>(main->menuWidget()) : nullptr;
    return bar && bar->isVisible() ? bar : nullptr;
}

QList<QAction*> items(const QMenuBar* bar)
{
    QList<QAction*> usable;
    for (QAction* action : bar->actions())
        if (action->isVisible() && action->isEnabled() && !action->isSeparator())
            usable << action;
    return usable;
}

class MenuKeys : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // A key comes to the window's system window first, then to the
            // focused control and up through its parents: the controls'
            // deliveries are the ones that count.
            if (!watched->isWidgetType())
                return false;
            return keyEvent(watched, static_cast<QKeyEvent*>(event));
        case QEvent::MouseButtonPress:
        case QEvent::WindowDeactivate:
            FAltAlone = false;
            break;
        case QEvent::FocusOut:
            if (FOpen && watched == FOpen.data())
                leave(false);
            break;
        default:
            break;
        }
        return false;
    }

private:
    // A screen reader takes each key the filters before it pass on, and hands
    // it on again later; a key acted on here is taken, so that it is never
    // acted on twice.
    bool keyEvent(QObject* watched, QKeyEvent* event)
    {
        const bool press = event->type() == QEvent::KeyPress;
        if (event->key() == Qt::Key_Alt) {
            // Alt held down repeats its press; only a key between makes it
            // part of a chord.
            if (press && !event->isAutoRepeat())
                FAltAlone = event->modifiers() == Qt::AltModifier || event->modifiers() == Qt::NoModifier;
            if (press || !FAltAlone)
                return false;
            FAltAlone = false;
            return toggle(watched);
        }
        if (!press)
            return false;
        FAltAlone = false;
        if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::NoModifier)
            return toggle(watched);
        if (FOpen && watched == FOpen.data())
            return barKey(event);
        return false;
    }

    bool toggle(QObject* watched)
    {
        if (FOpen) {
            leave(true);
            return true;
        }
        QMenuBar* bar = menuBarOf(watched);
        if (!bar || items(bar).isEmpty() || QApplication::activePopupWidget() || QApplication::activeModalWidget())
            return false;
        enter(bar);
        return true;
    }

    void enter(QMenuBar* bar)
    {
        FReturnTo = QApplication::focusWidget();
        FOpen = bar;
        bar->setFocus(Qt::MenuBarFocusReason);
        choose(items(bar).first());
    }

    void choose(QAction* action)
    {
        FOpen->setActiveAction(action);
        FOpen->update();
        // The reader is told which item the keyboard is on, as for any focus.
        if (QAccessible::isActive()) {
            QAccessibleEvent focus(FOpen.data(), QAccessible::Focus);
            focus.setChild(int(FOpen->actions().indexOf(action)));
            QAccessible::updateAccessibility(&focus);
        }
    }

    // The bar lets go of its item as after Escape, which also ends its
    // pressed look; the focus goes back where it was when asked.
    void leave(bool giveBack)
    {
        QPointer<QMenuBar> bar = FOpen;
        FOpen = nullptr;
        if (bar) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(bar, &escape);
            bar->update();
        }
        if (giveBack && FReturnTo)
            FReturnTo->setFocus(Qt::MenuBarFocusReason);
        FReturnTo = nullptr;
    }

    bool barKey(const QKeyEvent* event)
    {
        const QList<QAction*> usable = items(FOpen);
        const qsizetype at = usable.indexOf(FOpen->activeAction());
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right: {
            const qsizetype step = (event->key() == Qt::Key_Right) != FOpen->isRightToLeft() ? 1 : -1;
            if (!usable.isEmpty())
                choose(usable.at((at + step + usable.size()) % usable.size()));
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            run(at >= 0 ? usable.at(at) : nullptr);
            return true;
        case Qt::Key_Escape:
            leave(true);
            return true;
        default:
            break;
        }
        for (QAction* action : usable) {
            const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
            if (!mnemonic.isEmpty() && int(mnemonic[0].key()) == event->key()) {
                run(action);
                return true;
            }
        }
        return false;
    }

    void run(QAction* action)
    {
        leave(true);
        if (action)
            action->trigger();
    }

    QPointer<QMenuBar> FOpen;
    QPointer<QWidget> FReturnTo;
    bool FAltAlone = false;
};

} // namespace

void menuBarTakesKeys()
{
    static QPointer<MenuKeys> keys;
    if (!keys) {
        keys = new MenuKeys(qApp);
        qApp->installEventFilter(keys);
    }
}

} // namespace platform
