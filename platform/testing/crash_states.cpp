// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/testing/crash_states.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::testing {

namespace {
// Works out what a sudden stop of the machine could leave of a folder's files. The files found at
// the start count as durable; after that, calls are either caught by the record functions, which
// stand in for those of FileIo and do the real call first, or told by the test through made(),
// wrote() and the like. states() replays the list through Simulation, cutting before the first
// call and after each one, and firstFault() lays the states out in a folder for a check. The
// record functions share gModel, so one recorder at a time can catch calls.
constexpr qint64 kBlock = 4096;
} // namespace

// One step of the recording, with only the fields its kind needs filled in. Data calls name their
// file by inode, so a write stays with its file when the name changes.
struct CrashRecorder::Call
{
    enum class Kind { Create, Write, Truncate, Sync, SyncFolder, Rename, Unlink, Confirm };
    Call(Kind kind_, QString name_ = {}, QString to_ = {}, ino_t file_ = 0, qint64 offset_ = 0, QByteArray bytes_ = {})
        : kind(kind_)
        , name(std::move(name_))
        , to(std::move(to_))
        , file(file_)
        , offset(offset_)
        , bytes(std::move(bytes_))
    {
    }
    Kind kind;
    QString name; // Create, Rename (from), Unlink
    QString to;   // Rename
    ino_t file = 0;
    qint64 offset = 0; // Write: where; Truncate: the new size
    QByteArray bytes;  // Write
};

// What one recorder knows. `names` and `data` are the folder as found at the start and are not
// updated by later calls; `known` holds the inodes whose data calls are recorded; `system` holds
// the functions that do the real work.
struct CrashRecorder::Model
{
    QString folder;
    ino_t folderNode = 0;
    QMap<QString, ino_t> names;
    QMap<ino_t, QByteArray> data;
    QSet<ino_t> known;
    std::vector<Call> calls;
    FileIo system;

    // The folder entry `path` names, or an empty string outside the folder.
    QString entryOf(const char* path) const
    {
        // Only the parent is resolved, because the entry itself may be gone already, as after an
        // unlink or a rename.
        const QFileInfo info(QFile::decodeName(path));
        return QFileInfo(info.absolutePath()).canonicalFilePath() == folder ? info.fileName() : QString();
    }
    ino_t nodeOf(int fd) const
    {
        struct stat info
        {};
        return ::fstat(fd, &info) == 0 ? info.st_ino : 0;
    }
};

namespace {

CrashRecorder::Model* gModel = nullptr;

// The caller reads errno after the call; the recording must not change it.
class KeepErrno
{
public:
    KeepErrno() = default;
    // Locals declared after this object are destroyed before it, so their clean-up cannot disturb
    // errno either. take() must directly follow the real call, or the caller gets 0.
    ~KeepErrno() { errno = FSaved; }
    void take() { FSaved = errno; }
    KeepErrno(const KeepErrno&) = delete;
    KeepErrno& operator=(const KeepErrno&) = delete;

private:
    int FSaved = 0;
};
using Call = CrashRecorder::Call;
using Kind = Call::Kind;

ssize_t recordWrite(int fd, const void* bytes, size_t size)
{
    const ino_t node = gModel->nodeOf(fd);
    struct stat info
    {};
    // The place is asked for before the write, which moves it. With O_APPEND the bytes go to the
    // end of the file, wherever the position stands.
    const bool append = (::fcntl(fd, F_GETFL) & O_APPEND) != 0;
    const off_t offset = append ? (::fstat(fd, &info) == 0 ? info.st_size : 0) : ::lseek(fd, 0, SEEK_CUR);
    KeepErrno kept;
    const ssize_t wrote = gModel->system.write(fd, bytes, size);
    kept.take();
    // A short write counts with the bytes it really wrote: 5 of 8 are recorded as 5. A failed one
    // leaves no call.
    if (wrote > 0 && gModel->known.contains(node))
        gModel->calls.push_back(
            {Kind::Write, {}, {}, node, offset, QByteArray(static_cast<const char*>(bytes), qsizetype(wrote))});
    return wrote;
}

int recordSync(int fd)
{
    struct stat info
    {};
    KeepErrno kept;
    const int result = gModel->system.sync(fd);
    kept.take();
    // Syncing the folder makes its names durable, syncing a file its data. A failed sync promises
    // nothing and is not recorded.
    if (result == 0 && ::fstat(fd, &info) == 0) {
        if (S_ISDIR(info.st_mode) && info.st_ino == gModel->folderNode)
            gModel->calls.push_back({Kind::SyncFolder});
        else if (gModel->known.contains(info.st_ino))
            gModel->calls.push_back({Kind::Sync, {}, {}, info.st_ino});
    }
    return result;
}

int recordOpen(const char* path, int flags, mode_t mode)
{
    struct stat before
    {};
    // O_CREAT also opens a file that is there already, and after the open the two cases look the
    // same.
    const bool existed = ::lstat(path, &before) == 0;
    KeepErrno kept;
    const int fd = gModel->system.open(path, flags, mode);
    kept.take();
    const QString name = gModel->entryOf(path);
    if (fd >= 0 && !name.isEmpty() && (flags & O_CREAT) && !existed) {
        const ino_t node = gModel->nodeOf(fd);
        gModel->known.insert(node);
        gModel->calls.push_back({Kind::Create, name, {}, node});
    }
    return fd;
}

int recordRename(const char* from, const char* to, unsigned flags)
{
    KeepErrno kept;
    const int result = gModel->system.rename(from, to, flags);
    kept.take();
    const QString source = gModel->entryOf(from);
    const QString target = gModel->entryOf(to);
    // Recorded only when both names are in the folder; entryOf() gives an empty string for others.
    if (result == 0 && !source.isEmpty() && !target.isEmpty())
        gModel->calls.push_back({Kind::Rename, source, target});
    return result;
}

int recordUnlink(const char* path)
{
    KeepErrno kept;
    const int result = gModel->system.unlink(path);
    kept.take();
    const QString name = gModel->entryOf(path);
    // Only the name goes. The data stays with its inode, since a cut before the next folder sync
    // can bring the file back.
    if (result == 0 && !name.isEmpty())
        gModel->calls.push_back({Kind::Unlink, name});
    return result;
}

int recordTruncate(int fd, off_t size)
{
    const ino_t node = gModel->nodeOf(fd);
    KeepErrno kept;
    const int result = gModel->system.truncate(fd, size);
    kept.take();
    // The new size travels in the call's offset field.
    if (result == 0 && gModel->known.contains(node))
        gModel->calls.push_back({Kind::Truncate, {}, {}, node, size});
    return result;
}

QByteArray applied(QByteArray bytes, const Call& call)
{
    if (call.kind == Kind::Truncate) {
        bytes.resize(call.offset, '\0');
        return bytes;
    }
    // Bytes between the old end and the write read as zero: 3 bytes written at 10 in a file of 4
    // give 13 bytes, with 4 to 9 zero.
    if (bytes.size() < call.offset + call.bytes.size())
        bytes.resize(call.offset + call.bytes.size(), '\0');
    bytes.replace(call.offset, call.bytes.size(), call.bytes);
    return bytes;
}

// What a cut can leave of one file's data: the synced bytes, then each number
// of its later writes kept, the next one also cut at each block boundary.
std::vector<std::pair<QByteArray, QString>> dataVariants(const QByteArray& synced, const std::vector<Call>& pending)
{
    std::vector<std::pair<QByteArray, QString>> variants{{synced, QStringLiteral("0 writes")}};
    QByteArray bytes = synced;
    for (size_t k = 0; k < pending.size(); ++k) {
        const Call& call = pending[k];
        // A write of 10000 bytes at 1000 crosses block edges at 4096 and 8192, which gives parts
        // of 3096 and 7192 bytes. An edge just at the write's end is left out, as the whole write
        // is added below.
        if (call.kind == Kind::Write)
            for (qint64 edge = (call.offset / kBlock + 1) * kBlock; edge < call.offset + call.bytes.size();
                 edge += kBlock) {
                Call part = call;
                part.bytes = call.bytes.first(edge - call.offset);
                variants.emplace_back(applied(bytes, part),
                                      QStringLiteral("%1 writes and %2 bytes").arg(k).arg(edge - call.offset));
            }
        bytes = applied(bytes, call);
        variants.emplace_back(bytes, QStringLiteral("%1 writes").arg(k + 1));
    }
    return variants;
}

// The replay's view of the disk: what is durable, and what was called since and may be lost. Names
// and data wait apart, because a file's sync settles its bytes and the folder's sync its names.
struct Simulation
{
    QMap<QString, ino_t> namesSynced;
    std::vector<Call> namesPending;
    QMap<ino_t, QByteArray> dataSynced;
    QMap<ino_t, std::vector<Call>> dataPending;
    int callsMade = 0;
    int confirmed = 0;

    QMap<QString, ino_t> names(size_t kept) const
    {
        QMap<QString, ino_t> names = namesSynced;
        for (size_t i = 0; i < kept; ++i) {
            const Call& call = namesPending[i];
            if (call.kind == Kind::Create) {
                names[call.name] = call.file;
            } else if (call.kind == Kind::Rename) {
                // The target changes hands in one step, so there is no state without it: with a as
                // 1 and b as 2, renaming a to b leaves b as 1. A source that is not there leaves
                // the target alone.
                if (names.contains(call.name))
                    names[call.to] = names.take(call.name);
            } else {
                names.remove(call.name);
            }
        }
        return names;
    }

    // The file as a running program reads it: the durable bytes with every waiting call applied in
    // order.
    QByteArray current(ino_t file) const
    {
        QByteArray bytes = dataSynced.value(file);
        for (const Call& call : dataPending.value(file))
            bytes = applied(bytes, call);
        return bytes;
    }

    void take(const Call& call)
    {
        switch (call.kind) {
        case Kind::Confirm:
            // Returns before the count below, so that callsMade agrees with calls().
            ++confirmed;
            return;
        case Kind::Create:
            // Starts empty even when the system gives the inode number of a removed file to a new
            // one; without this the old bytes would show up in it.
            dataSynced[call.file] = QByteArray();
            dataPending.remove(call.file);
            namesPending.push_back(call);
            break;
        case Kind::Rename:
        case Kind::Unlink:
            namesPending.push_back(call);
            break;
        case Kind::Write:
        case Kind::Truncate:
            dataPending[call.file].push_back(call);
            break;
        case Kind::Sync:
            // The data is worked out before the waiting calls are dropped, as it is made from
            // them.
            dataSynced[call.file] = current(call.file);
            dataPending.remove(call.file);
            break;
        case Kind::SyncFolder:
            namesSynced = names(namesPending.size());
            namesPending.clear();
            break;
        }
        ++callsMade;
    }

    // Every state a cut now can leave: a prefix of the unsynced folder
    // changes, and for each file named then, one of its data variants.
    void cut(std::vector<CrashState>& states, std::set<std::pair<int, QByteArray>>& seen) const
    {
        // Runs up to and including the full number, so both none and all of the waiting changes
        // are tried. Changes are kept in call order, not picked singly.
        for (size_t kept = 0; kept <= namesPending.size(); ++kept) {
            const QMap<QString, ino_t> named = names(kept);
            std::vector<CrashState> partial{
                {callsMade,
                 confirmed,
                 QStringLiteral("%1 of %2 folder changes kept").arg(kept).arg(namesPending.size()),
                 {}}};
            for (auto it = named.begin(); it != named.end(); ++it) {
                std::vector<CrashState> next;
                // Joins each variant of this file to each state built so far: files with 2 and 3
                // variants make 6 states. The number grows as a product, so many unsynced writes
                // in several files make a long list.
                for (const auto& [bytes, how] : dataVariants(dataSynced.value(*it), dataPending.value(*it))) {
                    for (CrashState state : partial) {
                        state.files[it.key()] = bytes;
                        if (!dataPending.value(*it).empty())
                            state.how += QStringLiteral(", %1: %2").arg(it.key(), how);
                        next.push_back(std::move(state));
                    }
                }
                partial = std::move(next);
            }
            for (CrashState& state : partial) {
                QByteArray key;
                // The length before the bytes keeps files apart even when they hold zero bytes.
                // The confirmed count is part of the key, as the same files may be right before a
                // confirmation and wrong after it.
                for (auto it = state.files.begin(); it != state.files.end(); ++it)
                    key += it.key().toUtf8() + '\0' + QByteArray::number(it->size()) + '\0' + *it + '\0';
                if (seen.insert({state.confirmed, key}).second)
                    states.push_back(std::move(state));
            }
        }
    }
};

} // namespace

CrashRecorder::CrashRecorder(const QString& folder, Source source)
    : FModel(std::make_unique<Model>())
{
    // Resolved once, since entryOf() compares it with resolved parents.
    FModel->folder = QFileInfo(folder).canonicalFilePath();
    struct stat info
    {};
    if (::stat(QFile::encodeName(FModel->folder).constData(), &info) == 0)
        FModel->folderNode = info.st_ino;
    const QDir dir(FModel->folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        // stat follows links, so a link that leads nowhere is passed over.
        if (::stat(QFile::encodeName(dir.filePath(name)).constData(), &info) != 0)
            continue;
        FModel->names[name] = info.st_ino;
        FModel->known.insert(info.st_ino);
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            FModel->data[info.st_ino] = file.readAll();
    }
    if (source == Source::Told)
        return;
    // The functions in use are kept for the real calls, and the copy below changes only those to
    // be recorded. gModel must be set before the scope puts them in place, as they use it
    // unchecked.
    FModel->system = fileIo();
    gModel = FModel.get();
    FileIo io = FModel->system;
    io.write = recordWrite;
    io.sync = recordSync;
    io.open = recordOpen;
    io.rename = recordRename;
    io.unlink = recordUnlink;
    io.truncate = recordTruncate;
    FScope = std::make_unique<FileIoScope>(io);
}

CrashRecorder::~CrashRecorder()
{
    if (!FScope)
        return;
    // The scope goes before gModel is cleared, in the reverse of the constructor's order. A
    // recorder that was only told its calls has no scope and leaves gModel alone.
    FScope.reset();
    gModel = nullptr;
}

// Comes before wrote() for the same file, since replaying a Create empties its data. The test
// chooses the number and must use it for all of that file's calls.
void CrashRecorder::made(const QString& name, ino_t file)
{
    FModel->calls.push_back({Kind::Create, name, {}, file});
}

void CrashRecorder::wrote(ino_t file, qint64 offset, const QByteArray& bytes)
{
    FModel->calls.push_back({Kind::Write, {}, {}, file, offset, bytes});
}

void CrashRecorder::truncated(ino_t file, qint64 size)
{
    FModel->calls.push_back({Kind::Truncate, {}, {}, file, size});
}

void CrashRecorder::synced(ino_t file)
{
    FModel->calls.push_back({Kind::Sync, {}, {}, file});
}

void CrashRecorder::folderSynced()
{
    FModel->calls.push_back({Kind::SyncFolder});
}

void CrashRecorder::removed(const QString& name)
{
    FModel->calls.push_back({Kind::Unlink, name});
}

// Marks the point where the program has promised its work is kept. States cut from here on carry
// the higher count, so a check can ask more of them.
void CrashRecorder::confirm()
{
    FModel->calls.push_back({Kind::Confirm});
}

int CrashRecorder::calls() const
{
    int count = 0;
    for (const Call& call : FModel->calls)
        count += call.kind != Kind::Confirm;
    return count;
}

std::vector<CrashState> CrashRecorder::states() const
{
    Simulation simulation;
    simulation.namesSynced = FModel->names;
    simulation.dataSynced = FModel->data;
    std::vector<CrashState> states;
    std::set<std::pair<int, QByteArray>> seen;
    // The cut before any call gives the folder as it was found.
    simulation.cut(states, seen);
    for (const Call& call : FModel->calls) {
        simulation.take(call);
        simulation.cut(states, seen);
    }
    return states;
}

bool CrashRecorder::lay(const FolderState& state, const QString& folder)
{
    QDir dir(folder);
    // Empties the folder first, or files of the state laid before would mix with this one. Never
    // point it at a folder whose files are still needed.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (!dir.remove(name))
            return false;
    for (auto it = state.begin(); it != state.end(); ++it) {
        QFile file(dir.filePath(it.key()));
        if (!file.open(QIODevice::WriteOnly) || file.write(*it) != it->size())
            return false;
    }
    return true;
}

QString CrashRecorder::firstFault(const std::vector<CrashState>& states, const QString& folder,
                                  const std::function<QString(const CrashState&)>& check)
{
    for (const CrashState& state : states) {
        // An empty answer from `check` means the state is good. The search stops at the first bad
        // one, so the folder is left as that check left it.
        const QString fault = lay(state.files, folder) ? check(state) : QStringLiteral("the state cannot be laid");
        if (!fault.isEmpty())
            return QStringLiteral("after %1 calls, %2 confirmed (%3): %4")
                .arg(state.callsMade)
                .arg(state.confirmed)
                .arg(state.how, fault);
    }
    return {};
}

FolderState CrashRecorder::read(const QString& folder)
{
    FolderState state;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile file(dir.filePath(name));
        // A file that cannot be opened is left out of the result, not reported.
        if (file.open(QIODevice::ReadOnly))
            state[name] = file.readAll();
    }
    return state;
}

} // namespace platform::testing
