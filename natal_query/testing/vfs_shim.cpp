// SPDX-License-Identifier: GPL-3.0-or-later
#include "vfs_shim.h"

#include "platform/testing/crash_states.h"

#include <QFileInfo>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <sys/stat.h>

#include <sqlite3.h>

namespace natal::testing {

namespace {
// Set by install() before the shim is registered, so the functions below can count on it.
sqlite3_vfs* gBase = nullptr;
// SQLite keeps the address it is given at registration, so this has to live as long as the
// process.
sqlite3_vfs gShim;
// The files keep the base's own structure; only their methods table is
// ours, a copy of the base's with a few entries replaced. The base gives the
// database file one table, and its journal another (without locks); the
// journal's copy only records its changes.
const sqlite3_io_methods* gBaseMethods = nullptr;
sqlite3_io_methods gMethods;
const sqlite3_io_methods* gJournalBase = nullptr;
sqlite3_io_methods gJournalMethods;

// Tells the two kinds of file apart by the table they carry, so it is only for files shimOpen has
// given one of ours.
const sqlite3_io_methods* baseOf(const sqlite3_file* file)
{
    return file->pMethods == &gMethods ? gBaseMethods : gJournalBase;
}
// Read at each sync without a lock, while a test may change it from another thread.
std::atomic<bool> gSyncFails{false};
// Guards both watchers and is held while one runs: a watcher must not set a watcher or use a
// connection through the shim, or its thread would wait for itself.
std::mutex gWatcherMutex;
VfsShim::LockWatcher gWatcher;
VfsShim::DeleteWatcher gDeleteWatcher;

struct Recorded
{
    ino_t node = 0;
    bool newJournal = false; // its folder is synced at its first sync
};
// Guards the recorder, its folder and the map. It is never held together with gWatcherMutex.
std::mutex gRecorderMutex;
platform::testing::CrashRecorder* gRecorder = nullptr;
QString gRecordedFolder;
std::map<const sqlite3_file*, Recorded> gRecorded;

// The entry's name when `path` lies in the recorded folder.
QString recordedName(const char* path)
{
    if (!gRecorder || !path)
        return {};
    const QFileInfo info(QString::fromUtf8(path));
    return info.absolutePath() == gRecordedFolder ? info.fileName() : QString();
}

// The caller holds gRecorderMutex, and uses the pointer only while it does: a close on another
// thread may erase the entry.
const Recorded* recordedOf(const sqlite3_file* file)
{
    const auto it = gRecorded.find(file);
    return gRecorder && it != gRecorded.end() ? &it->second : nullptr;
}

// The base writes first, and only a write that succeeded is recorded. The bytes are copied, since
// the engine's buffer is its own again after the call.
int shimWrite(sqlite3_file* file, const void* bytes, int amount, sqlite3_int64 offset)
{
    const int rc = baseOf(file)->xWrite(file, bytes, amount, offset);
    const std::lock_guard<std::mutex> lock(gRecorderMutex);
    if (const Recorded* recorded = recordedOf(file); rc == SQLITE_OK && recorded)
        gRecorder->wrote(recorded->node, offset, QByteArray(static_cast<const char*>(bytes), amount));
    return rc;
}

int shimTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    const int rc = baseOf(file)->xTruncate(file, size);
    const std::lock_guard<std::mutex> lock(gRecorderMutex);
    if (const Recorded* recorded = recordedOf(file); rc == SQLITE_OK && recorded)
        gRecorder->truncated(recorded->node, size);
    return rc;
}

int shimClose(sqlite3_file* file)
{
    {
        // Forgotten before the close, because the engine may use the same address for its next
        // file, which must not inherit this entry.
        const std::lock_guard<std::mutex> lock(gRecorderMutex);
        gRecorded.erase(file);
    }
    return baseOf(file)->xClose(file);
}

void recordSync(sqlite3_file* file)
{
    const std::lock_guard<std::mutex> lock(gRecorderMutex);
    const auto it = gRecorded.find(file);
    if (!gRecorder || it == gRecorded.end())
        return;
    gRecorder->synced(it->second.node);
    if (it->second.newJournal)
        gRecorder->folderSynced();
    // Later syncs of the journal report the file alone.
    it->second.newJournal = false;
}

void recordOpen(const char* path, const sqlite3_file* file, int flags, bool existed)
{
    const std::lock_guard<std::mutex> lock(gRecorderMutex);
    const QString name = recordedName(path);
    struct stat info
    {};
    if (name.isEmpty() || ::stat(path, &info) != 0)
        return;
    // A journal left by an earlier run existed before the open, so it is neither reported as made
    // nor given a folder sync.
    const bool made = !existed && (flags & SQLITE_OPEN_CREATE);
    gRecorded[file] = {info.st_ino, made && (flags & SQLITE_OPEN_MAIN_JOURNAL)};
    if (made)
        gRecorder->made(name, info.st_ino);
}

void tell(int level)
{
    const std::lock_guard<std::mutex> lock(gWatcherMutex);
    if (gWatcher)
        gWatcher(level);
}

int shimSync(sqlite3_file* file, int flags)
{
    // Only the files with the database's table fail; the journal's syncs go through, so a commit
    // breaks at the database file itself. The base is not called and nothing is recorded as
    // synced.
    if (gSyncFails && file->pMethods == &gMethods)
        return SQLITE_IOERR_FSYNC;
    const int rc = baseOf(file)->xSync(file, flags);
    if (rc == SQLITE_OK)
        recordSync(file);
    return rc;
}

int shimLock(sqlite3_file* file, int level)
{
    const int rc = gBaseMethods->xLock(file, level);
    // A lock refused as busy changes no level that is reported, so the watcher hears nothing of
    // it.
    if (rc == SQLITE_OK)
        tell(level);
    return rc;
}

int shimUnlock(sqlite3_file* file, int level)
{
    const int rc = gBaseMethods->xUnlock(file, level);
    // The level told is the one kept: 1 when the connection goes on reading, 0 when it lets go.
    if (rc == SQLITE_OK)
        tell(level);
    return rc;
}

int shimDelete(sqlite3_vfs* /*vfs*/, const char* path, int syncDir)
{
    const int rc = gBase->xDelete(gBase, path, syncDir);
    if (rc == SQLITE_OK) {
        // The inner block ends, and gives this mutex back, before the watcher's is taken.
        const std::lock_guard<std::mutex> lock(gRecorderMutex);
        if (const QString name = recordedName(path); !name.isEmpty()) {
            gRecorder->removed(name);
            if (syncDir)
                gRecorder->folderSynced();
        }
    }
    const std::lock_guard<std::mutex> lock(gWatcherMutex);
    if (rc == SQLITE_OK && gDeleteWatcher)
        gDeleteWatcher(path, syncDir != 0);
    return rc;
}

int shimOpen(sqlite3_vfs* /*vfs*/, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    struct stat before
    {};
    // Asked before the open, which may create the file. The name is null for a temporary file.
    const bool existed = name && ::stat(name, &before) == 0;
    const int rc = gBase->xOpen(gBase, name, file, flags, outFlags);
    if (rc != SQLITE_OK || file->pMethods == nullptr)
        return rc;
    // The first file opened supplies the table taken for the database's. That holds when install()
    // came before the first connection, as a connection opens its database before its journal.
    if (gBaseMethods == nullptr) {
        gBaseMethods = file->pMethods;
        gMethods = *gBaseMethods;
        gMethods.xSync = shimSync;
        gMethods.xLock = shimLock;
        gMethods.xUnlock = shimUnlock;
        gMethods.xWrite = shimWrite;
        gMethods.xTruncate = shimTruncate;
        gMethods.xClose = shimClose;
    }
    if (file->pMethods == gBaseMethods) {
        file->pMethods = &gMethods;
        recordOpen(name, file, flags, existed);
        return rc;
    }
    // The journal's table is learned from the first rollback journal. Until then other files keep
    // the base's methods; afterwards any file with that same table is shimmed too.
    if (gJournalBase == nullptr && (flags & SQLITE_OPEN_MAIN_JOURNAL)) {
        gJournalBase = file->pMethods;
        gJournalMethods = *gJournalBase;
        gJournalMethods.xSync = shimSync;
        gJournalMethods.xWrite = shimWrite;
        gJournalMethods.xTruncate = shimTruncate;
        gJournalMethods.xClose = shimClose;
    }
    if (file->pMethods == gJournalBase) {
        file->pMethods = &gJournalMethods;
        recordOpen(name, file, flags, existed);
    }
    return rc;
}
} // namespace

void VfsShim::install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gBase = sqlite3_vfs_find(nullptr);
        // The copy keeps the base's file size and private data, which its own methods rely on;
        // only opening and deleting are replaced.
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

void VfsShim::setRecorder(platform::testing::CrashRecorder* recorder, const QString& folder)
{
    const std::lock_guard<std::mutex> lock(gRecorderMutex);
    gRecorder = recorder;
    // Made absolute to match recordedName: for /tmp/a, the file /tmp/a/x.db is recorded as x.db,
    // while /tmp/a/sub/x.db is not.
    gRecordedFolder = QFileInfo(folder).absoluteFilePath();
    // Files already open drop out, so the new recorder hears only of files opened from here on.
    // The recorder is not owned: set null before it goes.
    gRecorded.clear();
}

void VfsShim::setDeleteWatcher(DeleteWatcher watcher)
{
    const std::lock_guard<std::mutex> lock(gWatcherMutex);
    gDeleteWatcher = std::move(watcher);
}

} // namespace natal::testing
