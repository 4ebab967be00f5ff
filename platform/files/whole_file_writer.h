// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <exception>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

// Writes a whole file so that it appears whole or not at all: the bytes go to
// a scratch file in the same folder, are forced to disk, and only then take
// the file's name; the folder is synced after, so a power cut brings back
// neither the old file nor no file. The scratch name carries the host and the
// process id (".Report.rtf.<host>.<pid>.XXXXXX"), and each save removes the
// scratch files such a save left behind when its process ended without
// finishing (same host) or that are over an hour old (another host): they
// hold patients' data.
class WholeFileWriter
{
public:
    enum class Stage {
        Create,  // the scratch file could not be made
        Write,   // writing or syncing failed: nothing replaced
        Replace, // the finished file could not take the name
        // The new file is in place, but the folder could not be synced after
        // the rename: a power cut may yet bring back the old file or none.
        FolderSync,
    };
    class Failure : public std::exception
    {
    public:
        Failure(Stage stage, int error);
        Stage stage() const { return FStage; }
        int error() const { return FError; } // the errno
        const char* what() const noexcept override;

    private:
        Stage FStage;
        int FError;
    };

    struct Options
    {
        // false: a file of the name is never replaced (Stage::Create, or
        // Stage::Replace when it appears meanwhile, with EEXIST).
        bool replace = true;
        // Exact permission bits for the file. Otherwise a replaced file keeps
        // its owner and bits, and a new one is made 0666 under the umask (and
        // any default ACL), with group read and write in a group-shared folder.
        std::optional<mode_t> mode;
    };

    static constexpr int kForeignScratchAgeSeconds = 3600;

    // Starts a file; raises Failure.
    WholeFileWriter(const QString& fileName, Options options);
    // A file not committed leaves no trace.
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    void write(QByteArrayView bytes);
    // Puts the file in place; raises Failure.
    void commit();

    static void writeFile(const QString& fileName, QByteArrayView bytes, Options options);
    // The host as scratch names carry it.
    static QByteArray scratchHost();
    // ".<fileName>.<host>.<pid>.XXXXXX" with a random XXXXXX, cut to fit a
    // folder entry: a scratch name this process owns.
    static QByteArray scratchName(const QByteArray& fileName);
    // A scratch name whose process ended without finishing (same host), or
    // over an hour old (another host); `info` is the entry's.
    static bool isStaleScratch(QByteArrayView name, const struct stat& info);

private:
    void openScratch();
    void setPermissions();
    void putInPlace();
    void discard();

    QByteArray FPath;
    QByteArray FFolder;
    QByteArray FScratch;
    Options FOptions;
    int FFd = -1;
    bool FReplacing = false;
    uid_t FOldOwner = 0;
    gid_t FOldGroup = 0;
    mode_t FOldMode = 0;
};

} // namespace platform
