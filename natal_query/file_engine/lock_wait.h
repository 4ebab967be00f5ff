// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/wait/wait.h"
#include "records/wait_limits.h"

#include <optional>

struct sqlite3;

namespace natal {

// What a file's connection does when a statement meets another program's
// lock on the database file: it tries again for up to the limits' lockMs,
// measured from the statement's first meeting with a lock, and then gives up
// (the statement fails as "in use by another program" and changes nothing).
// Meanwhile the window is served as every wait serves it (platform/wait/wait.h):
// it repaints with a busy pointer and takes no input.
class LockWait
{
public:
    explicit LockWait(const WaitLimits& limits);
    LockWait(const LockWait&) = delete;
    LockWait& operator=(const LockWait&) = delete;

    // Makes `db` wait through this object; replaces any busy timeout.
    void install(sqlite3* db);

    // A statement's wait starts afresh: the limit holds for each statement
    // as a whole, not for each of its steps.
    void startStatement();
    // A step has ended, with its lock or without: the window answers again.
    void stepEnded();

private:
    static int retry(void* self, int count);
    bool waitOnce();

    const WaitLimits& FLimits;
    std::optional<platform::Wait> FWait; // since the statement first met a lock
};

} // namespace natal
