// SPDX-License-Identifier: GPL-3.0-or-later
#include "vfs_shim.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include <sqlite3.h>

namespace natal::testing {

namespace {
sqlite3_vfs* gBase = nullptr;
sqlite3_vfs gShim;
// The files keep the base's own structure; only their methods table is
// ours, a copy of the base's with a few entries replaced. The base gives
// ordinary files one table; a file with another is left as it is.
const sqlite3_io_methods* gBaseMethods = nullptr;
sqlite3_io_methods gMethods;
std::atomic<bool> gSyncFails{false};
std::mutex gWatcherMutex;
VfsShim::LockWatcher gWatcher;
VfsShim::DeleteWatcher gDeleteWatcher;

void tell(int level)
{
    const std::lock_guard<std::mutex> lock(gWatcherMutex);
    if (gWatcher)
        gWatcher(level);
}

int shimSync(sqlite3_file* file, int flags)
{
    if (gSyncFails)
        return SQLITE_IOERR_FSYNC;
    return gBaseMethods->xSync(file, flags);
}

int shimLock(sqlite3_file* file, int level)
{
    const int rc = gBaseMethods->xLock(file, level);
    if (rc == SQLITE_OK)
        tell(level);
    return rc;
}

int shimUnlock(sqlite3_file* file, int level)
{
    const int rc = gBaseMethods->xUnlock(file, level);
    if (rc == SQLITE_OK)
        tell(level);
    return rc;
}

int shimDelete(sqlite3_vfs* /*vfs*/, const char* path, int syncDir)
{
    const int rc = gBase->xDelete(gBase, path, syncDir);
    const std::lock_guard<std::mutex> lock(gWatcherMutex);
    if (rc == SQLITE_OK && gDeleteWatcher)
        gDeleteWatcher(path, syncDir != 0);
    return rc;
}

int shimOpen(sqlite3_vfs* /*vfs*/, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    const int rc = gBase->xOpen(gBase, name, file, flags, outFlags);
    if (rc != SQLITE_OK || file->pMethods == nullptr)
        return rc;
    if (gBaseMethods == nullptr) {
        gBaseMethods = file->pMethods;
        gMethods = *gBaseMethods;
        gMethods.xSync = shimSync;
        gMethods.xLock = shimLock;
        gMethods.xUnlock = shimUnlock;
    }
    if (file->pMethods == gBaseMethods)
        file->pMethods = &gMethods;
    return rc;
}
} // namespace

void VfsShim::install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gBase = sqlite3_vfs_find(nullptr);
        std::memcpy(&gShim, gBase, sizeof gShim);
        gShim.zName = "natal_shim";
        gShim.pNext = nullptr;
        gShim.xOpen = shimOpen;
        gShim.xDelete = shimDelete;
        sqlite3_vfs_register(&gShim, 1);
    });
}

void VfsShim::setSyncFails(bool fails)
{
    gSyncFails = fails;
}

void VfsShim::setLockWatcher(LockWatcher watcher)
{
    const std::lock_guard<std::mutex> lock(gWatcherMutex);
    gWatcher = std::move(watcher);
}

void VfsShim::setDeleteWatcher(DeleteWatcher watcher)
{
    const std::lock_guard<std::mutex> lock(gWatcherMutex);
    gDeleteWatcher = std::move(watcher);
}

} // namespace natal::testing
