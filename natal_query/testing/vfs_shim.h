// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

namespace platform::testing {
class CrashRecorder;
}

namespace natal::testing {

// A file system layer of our own over the engine's default one, made the
// default for every connection the process opens afterwards (the program's
// included), so that a test or benchmark can fail a commit's sync at will
// and see when the file's locks are taken and given back. Everything else
// is passed on unchanged.
class VfsShim
{
public:
    // The lock levels of the engine: 0 none, 1 shared (reading), 2 reserved,
    // 3 pending, 4 exclusive (writing).
    using LockWatcher = std::function<void(int level)>;
    // A file the engine takes away (its rollback journal after a commit),
    // and whether the folder is synced after, so that the name's going
    // survives a power cut.
    using DeleteWatcher = std::function<void(const char* path, bool syncsFolder)>;

    // Idempotent; before the first connection is opened.
    static void install();
    // While true, every sync fails as a disk that cannot keep its data does.
    static void setSyncFails(bool fails);
    // Told of every lock level a connection of this process reaches, on the
    // thread that took it; none when empty.
    static void setLockWatcher(LockWatcher watcher);
    // Told of every file a connection of this process deletes; none when empty.
    static void setDeleteWatcher(DeleteWatcher watcher);
    // Tells `recorder` every change the connections opened from now on make
    // to the files of `folder` (made, written, cut, synced, removed, the
    // folder synced), as the engine's unix layer makes them: it syncs the
    // folder itself at a new journal's first sync. None when null.
    static void setRecorder(platform::testing::CrashRecorder* recorder, const QString& folder);
};

} // namespace natal::testing
