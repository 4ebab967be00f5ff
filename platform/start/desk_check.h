// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/files/data_folder.h"
#include "platform/text/edition.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// The data folder a program works in, as its start finds it: the launcher's
// (kDataFolderVariable), under the hospital's folder when kDataHomeVariable
// is set; without a launcher, the folder the program was started in.
struct DeskFolder
{
    QString path;         // absolute, cleaned
    QString hospitalHome; // the hospital's folder; empty: the user's own
    QString samples;      // the installed samples a new private folder gets

    bool isHospitals() const { return !hospitalHome.isEmpty(); }
    bool fromLauncher = false;

    static DeskFolder fromEnvironment();
};

// What a desk program checks with --check, without a display: one line per
// point, "ok" or what is wrong and the command that mends it, in the
// edition's language. The check uses the desk as the program does (the same
// folders, the same ways of making and locking files), so a point that holds
// here holds at work.
class DeskCheck
{
public:
    enum class Use { Read, ReadWrite };

    explicit DeskCheck(Edition edition);

    Edition edition() const { return FEdition; }
    void pass(const QString& point);
    // `mend` is a command, or a sentence where no command mends it; may be empty.
    void fail(const QString& point, const QString& problem, const QString& mend = {});
    bool holds() const;
    QStringList lines() const;
    // Writes the lines to standard output and gives the exit code: 0 when
    // every point holds, 1 otherwise.
    int print() const;

    // The data folder: there (a private one is made, with its samples, as
    // the start makes it), the user can create and replace files in it, and
    // a hospital's folder is shared through a group the user is in, setgid,
    // group-writable, its files writable by the group. True when the folder
    // is there to check further.
    bool dataFolder(const DeskFolder& folder, bool programHasSamples, const SampleTransform& transform = {});
    // One of the program's files. `needed`: the program cannot work without
    // it; otherwise it may be missing (the program makes it).
    void file(const QString& path, Use use, bool needed);
    // A lock taken by this process on a file in `folder` is seen by a second
    // process, which runs as `otherUser` when one is given (needs root).
    void locks(const QString& folder, const QString& otherUser);

private:
    struct Point
    {
        QString point;
        QString problem; // empty: ok
        QString mend;
    };
    void folderGroup(const QString& folder);
    void folderMode(const QString& folder);
    void groupFiles(const QString& folder);
    bool canCreateAndReplace(const QString& folder, bool hospitals);

    Edition FEdition;
    QList<Point> FPoints;
};

// What one program adds to the check.
struct DeskProgram
{
    bool hasSamples = false;                                       // a new private folder gets the installed samples
    SampleTransform transform = {};                                // as the start lays them
    std::function<void(DeskCheck&)> settings = {};                 // before the folder's points
    std::function<void(DeskCheck&, const DeskFolder&)> files = {}; // the program's files, in the folder
    std::function<void(DeskCheck&)> after = {};                    // what else it needs (a printer)
};

// --check, run by a program's main before any window: the settings, the data
// folder, the program's files, the locks (the second process runs as the
// user --as-user names), then what else the program needs. Prints a line per
// point and gives the exit code: 0 when every point holds.
int runDeskCheck(int argc, char** argv, Edition edition, const DeskProgram& program);

// `text` quoted for a shell command line.
QString shellQuoted(const QString& text);

} // namespace platform
