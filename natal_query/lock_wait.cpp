// SPDX-License-Identifier: GPL-3.0-or-later
#include "lock_wait.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>
#include <algorithm>

#include <sqlite3.h>

namespace natal {

namespace {
// The window repaints this often while a statement waits.
constexpr int kSliceMs = 10;

// Keeps a statement trying for a locked file while the window stays painted. SQLite calls retry at
// each busy meeting; it waits one slice and answers whether to go on. On the window's thread the
// first slice also sets the cursor and the input filter, which stay until stepEnded. Without
// startStatement before each statement, time already waited would count against the next.
bool onWindowThread()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        && QThread::currentThread() == QCoreApplication::instance()->thread();
}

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
} // namespace

LockWait::~LockWait()
{
    stepEnded();
}

// SQLite keeps the bare pointer, so this object must outlive the connection's use of it.
void LockWait::install(sqlite3* db)
{
    sqlite3_busy_handler(db, &LockWait::retry, this);
}

void LockWait::startStatement()
{
    FClock.invalidate();
}

void LockWait::stepEnded()
{
    if (!FShown)
        return;
    FShown = false;
    QCoreApplication::instance()->removeEventFilter(this);
    QGuiApplication::restoreOverrideCursor();
}

// Nonzero makes SQLite try the lock again; zero ends the wait with a busy error.
int LockWait::retry(void* self, int /*count*/)
{
    return static_cast<LockWait*>(self)->waitOnce() ? 1 : 0;
}

bool LockWait::waitOnce()
{
    if (!FClock.isValid())
        FClock.start();
    const qint64 left = FLimitMs - FClock.elapsed();
    if (left <= 0)
        return false;
    QElapsedTimer slice;
    slice.start();
    // The last slice is cut to the limit: with 4 ms left it is 4, not 10.
    const int sliceMs = int(std::min<qint64>(left, kSliceMs));
    serveWindow(sliceMs);
    // Event processing returns early when nothing is pending, so the rest is slept off; 3 ms spent
    // of 10 leaves 7. Without this the retries would spin.
    const qint64 rest = sliceMs - slice.elapsed();
    if (rest > 0)
        QThread::msleep(static_cast<unsigned long>(rest));
    return true;
}

void LockWait::serveWindow(int ms)
{
    if (!onWindowThread())
        return;
    showWaiting();
    QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
}

void LockWait::showWaiting()
{
    // Override cursors stack, so a second one would outlast the single restore in stepEnded.
    if (FShown)
        return;
    FShown = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::instance()->installEventFilter(this);
}

// A close refused here leaves the window open; other input is simply lost.
bool LockWait::eventFilter(QObject* /*watched*/, QEvent* event)
{
    if (!isInput(event->type()))
        return false;
    event->ignore();
    return true;
}

} // namespace natal
