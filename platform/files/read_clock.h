// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

namespace platform {

// The time and the waiting of a reader that gives another program a moment to
// finish the line it is writing (text_file.h). The real clock reads the wall
// clock and waits as a platform::Wait (wait.h), so that the window repaints
// meanwhile; a test installs a clock of its own, so that it needs no real
// pauses and can act while the reader waits.
class ReadClock
{
public:
    virtual ~ReadClock() = default;
    // The wall clock, the one file modification times are kept in.
    virtual std::chrono::system_clock::time_point now() = 0;
    virtual void wait(std::chrono::milliseconds duration) = 0;
};

ReadClock& readClock();

// Installs a clock for the lifetime of this object (tests), then restores the previous one.
class ScopedReadClock
{
public:
    explicit ScopedReadClock(ReadClock& clock);
    ~ScopedReadClock();
    ScopedReadClock(const ScopedReadClock&) = delete;
    ScopedReadClock& operator=(const ScopedReadClock&) = delete;

private:
    ReadClock* FPrevious;
};

} // namespace platform
