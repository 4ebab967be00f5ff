// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/errors/app_error.h"

#include <chrono>

namespace platform {

// What the window does while the program waits below it for something
// outside it (another desk's lock, a database server's answer): the window
// installs one (installWindowWait()); without one (a command-line tool, a
// test without a window) a wait only waits. Called on the window's thread
// only.
class WaitHost
{
public:
    virtual ~WaitHost() = default;
    // Lets the window repaint for up to `ms` with a busy pointer while its
    // input is dropped; the close box is dropped too unless `closeEnds`, when
    // it is kept as closeAsked() instead.
    virtual void serve(int ms, bool closeEnds) = 0;
    // The wait is over: the pointer and the input are as they were.
    virtual void end() = 0;
    // The close box was pressed during a wait that it ends. It stays asked
    // until the window has closed (or is gone), so that no later wait of the
    // same handler keeps it open.
    virtual bool closeAsked() const = 0;
    // A busy pointer alone, for work that keeps the thread without waiting
    // (reading a large file).
    virtual void showBusy() = 0;
    virtual void endBusy() = 0;
};

// Installs `host` for every later wait; null takes it away. The host is not
// owned.
void installWaitHost(WaitHost* host);

// One wait with a limit, counted from its construction (or its last
// restart()). Every wait of the programs goes through this, so that they all
// keep the window painted and end the same way.
class Wait
{
public:
    enum class Close {
        Dropped, // the close box has no effect during the wait
        EndsWait // the close box ends the wait (closeAsked())
    };

    explicit Wait(std::chrono::milliseconds limit, Close close = Close::Dropped);
    ~Wait();
    Wait(const Wait&) = delete;
    Wait& operator=(const Wait&) = delete;

    bool expired() const;
    std::chrono::milliseconds remaining() const;
    std::chrono::milliseconds limit() const { return FLimit; }
    // The limit counts again from now: something came that the wait waits
    // on the silence of.
    void restart();
    // True when the close box ended the wait (or, asked during an earlier
    // wait of the same handler, ends this one at once).
    bool closeAsked() const;

    // Waits for up to `slice` (never past the limit) while the window is
    // served. False once the limit has passed or the close box ended it.
    bool pause(std::chrono::milliseconds slice);
    // Waits for up to `slice` (never past the limit) for `events` on `fd`,
    // serving the window meanwhile: the poll's revents, 0 when the slice ran
    // out, -1 with errno on a failure of the poll.
    int poll(int fd, short events, std::chrono::milliseconds slice);
    // The window answers again before the wait object goes (a statement's
    // step ended while the wait object lives on).
    void release();

private:
    bool served(int ms);

    std::chrono::milliseconds FLimit;
    Close FClose;
    std::chrono::steady_clock::time_point FStart;
    bool FServing = false;
};

// What gives up a wait that the close box ended when there is nothing to
// tell: the dispatch boundary shows no report for it, and the window closes
// once the handler has ended.
class ClosedDuringWait : public AppError
{
public:
    ClosedDuringWait();
};

// A busy pointer for the life of this object, where a window shows one.
class BusyPointer
{
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    WaitHost* FHost;
};

} // namespace platform
