// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/served_work.h"

namespace vitals {

namespace {
// A report has no limit of its own: only the close box ends it early.
constexpr std::chrono::hours kNoLimit{24 * 365};
} // namespace

ServedWork::ServedWork()
    : FWait(kNoLimit, platform::Wait::Close::EndsWait)
    , FLast(std::chrono::steady_clock::now())
{
}

void ServedWork::step()
{
    if (std::chrono::steady_clock::now() - FLast >= kInterval)
        serve(std::chrono::milliseconds(0));
}

void ServedWork::serve(std::chrono::milliseconds slice)
{
    FWait.pause(slice);
    FLast = std::chrono::steady_clock::now();
    stopWhenClosed();
}

void ServedWork::stopWhenClosed() const
{
    if (FWait.closeAsked())
        throw platform::ClosedDuringWait();
}

} // namespace vitals
