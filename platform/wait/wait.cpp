// SPDX-License-Identifier: GPL-3.0-or-later
#include "wait.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <thread>

namespace platform {

namespace {
// Runs limited waits that keep a window alive: a wait hands its idle time to the installed host,
// or merely sleeps or polls when there is none. The host is shared by all waits and looked up
// afresh at each step, while the time limit and the close rule belong to each wait. Once a wait
// has served the window, release() must follow to give back pointer and input; the destructor sees
// to it if the caller has not.
WaitHost* gHost = nullptr;

// A host serves only the thread its window lives on.
WaitHost* hostHere()
{
    // The application is tested for null before its thread is asked for, so a program without one
    // gets no host instead of a crash.
    if (gHost == nullptr || QCoreApplication::instance() == nullptr
        || QThread::currentThread() != QCoreApplication::instance()->thread())
        return nullptr;
    return gHost;
}

int milliseconds(std::chrono::milliseconds ms)
{
    // The lower bound matters because a negative timeout makes ::poll block without end: -5
    // becomes 0, which returns at once. The upper bound keeps the count within an int.
    return int(std::clamp<std::chrono::milliseconds::rep>(ms.count(), 0, 1000 * 1000));
}
} // namespace

void installWaitHost(WaitHost* host)
{
    gHost = host;
}

Wait::Wait(std::chrono::milliseconds limit, Close close)
    : FLimit(limit)
    , FClose(close)
    , FStart(std::chrono::steady_clock::now())
{
}

Wait::~Wait()
{
    release();
}

void Wait::release()
{
    if (!FServing)
        return;
    // Cleared before the host is told, so that release() followed by the destructor ends one
    // serving only once. A later slice sets it again.
    FServing = false;
    if (WaitHost* host = hostHere())
        host->end();
}

bool Wait::expired() const
{
    return remaining().count() <= 0;
}

std::chrono::milliseconds Wait::remaining() const
{
    // The steady clock is not moved by changes to the system's time. The cast drops fractions, so
    // 99.9 ms spent counts as 99 and the wait does not expire early.
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - FStart);
    // Goes below zero once the limit has passed: a limit of 500 ms with 620 spent gives -120,
    // which expired() takes as over and callers must clamp.
    return FLimit - spent;
}

void Wait::restart()
{
    FStart = std::chrono::steady_clock::now();
}

bool Wait::closeAsked() const
{
    WaitHost* host = hostHere();
    // A wait made with Close::Dropped answers false even when the host still holds a close request
    // from another wait.
    return FClose == Close::EndsWait && host != nullptr && host->closeAsked();
}

// Serves the window for up to `ms`; false when there is no window to serve.
bool Wait::served(int ms)
{
    WaitHost* host = hostHere();
    if (host == nullptr)
        return false;
    // Set before the host is called, so that the destructor still ends the serving if serve()
    // throws.
    FServing = true;
    host->serve(ms, FClose == Close::EndsWait);
    return true;
}

bool Wait::pause(std::chrono::milliseconds slice)
{
    if (expired() || closeAsked())
        return false;
    // Fixes the end of the slice before serving. With a slice of 50 ms and 20 ms left of the
    // limit, the pause lasts about 20 ms and then returns false.
    const auto until = std::chrono::steady_clock::now() + std::min(slice, remaining());
    served(milliseconds(std::min(slice, remaining())));
    // The window may have answered sooner than asked: the rest is slept.
    const auto now = std::chrono::steady_clock::now();
    // Without a host nothing has been waited yet, so the whole slice is slept here; this keeps a
    // caller's retry loop from spinning.
    if (now < until)
        std::this_thread::sleep_for(until - now);
    return !expired() && !closeAsked();
}

int Wait::poll(int fd, short events, std::chrono::milliseconds slice)
{
    pollfd socket{fd, events, 0};
    // An expired wait polls with a timeout of 0, so input that is already there is still found.
    const int ms = milliseconds(std::min(slice, std::max(remaining(), std::chrono::milliseconds(0))));
    const int ready = ::poll(&socket, 1, ms);
    if (ready < 0)
        return errno == EINTR ? 0 : -1;
    // May hold POLLERR, POLLHUP or POLLNVAL, which the system reports even if `events` did not ask
    // for them, so callers must test the bits.
    if (ready > 0)
        return socket.revents;
    served(ms);
    return 0;
}

ClosedDuringWait::ClosedDuringWait()
    : AppError(QStringLiteral("ClosedDuringWait"), QStringLiteral("The window was closed during a wait"))
{
}

// The host is looked up once and kept, so that showBusy() and endBusy() reach the same one even if
// another is installed in between. It must therefore outlive this object.
BusyPointer::BusyPointer()
    : FHost(hostHere())
{
    if (FHost != nullptr)
        FHost->showBusy();
}

BusyPointer::~BusyPointer()
{
    if (FHost != nullptr)
        FHost->endBusy();
}

} // namespace platform
