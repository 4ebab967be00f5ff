// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_wait.h"

#include "platform/wait/wait.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

namespace platform {

namespace {
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

class WindowWaitHost;
WindowWaitHost* gInstalled = nullptr;

class WindowWaitHost : public QObject, public WaitHost
{
public:
    ~WindowWaitHost() override
    {
        installWaitHost(nullptr);
        gInstalled = nullptr;
    }

    void serve(int ms, bool closeEnds) override
    {
        FCloseEnds = closeEnds;
        if (!FShown) {
            FShown = true;
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            QCoreApplication::instance()->installEventFilter(this);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
    }

    void end() override
    {
        if (!FShown)
            return;
        FShown = false;
        QCoreApplication::instance()->removeEventFilter(this);
        QGuiApplication::restoreOverrideCursor();
    }

    bool closeAsked() const override { return !FCloseTarget.isNull(); }

    void closeWhereAsked()
    {
        const QPointer<QWidget> target = FCloseTarget;
        FCloseTarget = nullptr;
        if (target)
            target->close();
    }

    void showBusy() override
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }

    void endBusy() override
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
            QGuiApplication::restoreOverrideCursor();
    }

protected:
    // A close refused here leaves the window open; other input is simply lost.
    // The close box reaches the window system's window first, which asks its
    // widget in turn: only the widget's close is refused, so that the widget
    // is the one kept as asked.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isInput(event->type()) || (event->type() == QEvent::Close && watched->isWindowType()))
            return false;
        if (event->type() == QEvent::Close && FCloseEnds && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isWindow())
            FCloseTarget = static_cast<QWidget*>(watched);
        event->ignore();
        return true;
    }

private:
    bool FShown = false;
    bool FCloseEnds = false;
    QPointer<QWidget> FCloseTarget; // the window whose close box ended a wait
};
} // namespace

void installWindowWait()
{
    if (gInstalled != nullptr || qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    // Lives as long as the application: waits may run until it goes.
    gInstalled = new WindowWaitHost;
    gInstalled->setParent(QCoreApplication::instance());
    installWaitHost(gInstalled);
}

void closeWhereAskedDuringWait()
{
    if (gInstalled != nullptr)
        gInstalled->closeWhereAsked();
}

} // namespace platform
