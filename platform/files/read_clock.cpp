// SPDX-License-Identifier: GPL-3.0-or-later
#include "read_clock.h"

#include "platform/wait/wait.h"

namespace platform {

namespace {

class SystemReadClock : public ReadClock
{
public:
    std::chrono::system_clock::time_point now() override { return std::chrono::system_clock::now(); }
    // A wait like every other: the window repaints meanwhile, its input
    // dropped, served a slice at a time so that a repaint asked for in the
    // middle of the pause is not kept waiting to its end.
    void wait(std::chrono::milliseconds duration) override
    {
        Wait pause(duration);
        while (pause.pause(kSlice)) {}
    }

private:
    static constexpr std::chrono::milliseconds kSlice{10};
};

ReadClock*& currentClock()
{
    static SystemReadClock real;
    static ReadClock* clock = &real;
    return clock;
}

} // namespace

ReadClock& readClock()
{
    return *currentClock();
}

ScopedReadClock::ScopedReadClock(ReadClock& clock)
    : FPrevious(currentClock())
{
    currentClock() = &clock;
}

ScopedReadClock::~ScopedReadClock()
{
    currentClock() = FPrevious;
}

} // namespace platform
