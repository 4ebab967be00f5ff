// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/wait/wait.h"

#include <chrono>
#include <future>
#include <utility>

namespace vitals {

// Keeps the window answering while a long report is made on its thread: the
// window is served (painted, under a busy pointer; its input dropped, the
// close box ending the work) at least every kInterval, and a step that cannot
// be cut up runs on a thread of its own meanwhile. Without a window nothing
// is served.
class ServedWork
{
public:
    static constexpr std::chrono::milliseconds kInterval{50};

    ServedWork();

    // Serves the window when kInterval has passed since it last was. Raises
    // platform::ClosedDuringWait once the close box was pressed.
    void step();

    // `work()` on another thread, the window served until it is done; its
    // result, or its error raised here. `work` must touch nothing of the
    // window's thread.
    template <class Work>
    auto offThread(Work&& work) -> decltype(work())
    {
        auto done = std::async(std::launch::async, std::forward<Work>(work));
        while (done.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            serve(kSlice);
        stopWhenClosed();
        return done.get();
    }

private:
    static constexpr std::chrono::milliseconds kSlice{2};

    void serve(std::chrono::milliseconds slice);
    void stopWhenClosed() const;

    platform::Wait FWait;
    std::chrono::steady_clock::time_point FLast;
};

} // namespace vitals
