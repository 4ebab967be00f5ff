// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/files/file_io.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <sys/types.h>
#include <vector>

namespace platform::testing {

// The files of one folder as a power cut left them: name and bytes.
using FolderState = QMap<QString, QByteArray>;

// A state a write path can leave: the calls made before the cut, how many of
// the path's changes had been confirmed by then, and the folder.
struct CrashState
{
    int callsMade = 0;
    int confirmed = 0;
    QString how; // which unsynced writes and folder changes the cut kept
    FolderState files;
};

// Records, through the platform's file seam, every call a write path makes on
// the files of one flat folder (made, written, cut, synced, renamed, removed,
// the folder synced), and works out from them every state a power cut can
// leave after each prefix of those calls, as a file system that orders its
// metadata (ext4, data=ordered) does:
// - data written to a file since its last sync: dropped, kept, or kept up to
//   a 4 KiB block boundary inside the write;
// - names made, renamed or removed since the folder's last sync: undone, the
//   later ones first (a prefix of them kept).
// The kill of the process before each call is the state in which everything
// done so far is kept, among them.
class CrashRecorder
{
public:
    // Where the calls come from: the platform's file seam, or a writer that
    // tells them itself (the database engine's file layer in its tests).
    enum class Source { FileSeam, Told };
    // Takes the folder's files as they are as the state before the first call.
    explicit CrashRecorder(const QString& folder, Source source = Source::FileSeam);
    ~CrashRecorder();
    CrashRecorder(const CrashRecorder&) = delete;
    CrashRecorder& operator=(const CrashRecorder&) = delete;

    // The write path has told its user of one more change (its command returned).
    void confirm();
    // The calls as a writer of its own tells them (Source::Told); a file is
    // known by its inode, a folder entry by its name.
    void made(const QString& name, ino_t file);
    void wrote(ino_t file, qint64 offset, const QByteArray& bytes);
    void truncated(ino_t file, qint64 size);
    void synced(ino_t file);
    void folderSynced();
    void removed(const QString& name);
    int calls() const;
    // Every distinct state after every prefix of the recorded calls.
    std::vector<CrashState> states() const;
    // Empties `folder` and lays `state`'s files into it.
    static bool lay(const FolderState& state, const QString& folder);
    // The files of `folder` as they are now.
    static FolderState read(const QString& folder);
    // Lays each state into `folder` in turn and asks `check` what is wrong
    // with it: the first fault, named with the state it was found in, or an
    // empty text when every state holds.
    static QString firstFault(const std::vector<CrashState>& states, const QString& folder,
                              const std::function<QString(const CrashState&)>& check);

    struct Call;
    struct Model;

private:
    std::unique_ptr<Model> FModel;
    std::unique_ptr<FileIoScope> FScope;
};

} // namespace platform::testing
