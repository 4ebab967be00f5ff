// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_engine/lock_wait.h"

#include <sqlite3.h>

namespace natal {

namespace {
// The window repaints this often while a statement waits.
constexpr std::chrono::milliseconds kSlice{10};
} // namespace

LockWait::LockWait(const WaitLimits& limits)
    : FLimits(limits)
{
}

void LockWait::install(sqlite3* db)
{
    sqlite3_busy_handler(db, &LockWait::retry, this);
}

void LockWait::startStatement()
{
    FWait.reset();
}

void LockWait::stepEnded()
{
    if (FWait)
        FWait->release();
}

int LockWait::retry(void* self, int /*count*/)
{
    return static_cast<LockWait*>(self)->waitOnce() ? 1 : 0;
}

bool LockWait::waitOnce()
{
    if (!FWait)
        FWait.emplace(std::chrono::milliseconds(FLimits.lockMs));
    return FWait->pause(kSlice);
}

} // namespace natal
