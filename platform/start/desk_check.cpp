// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk_check.h"

#include "platform/files/file_io.h"
#include "platform/files/program_folder.h"
#include "platform/files/whole_file_writer.h"
#include "platform/start/command_line.h"
#include "platform/text/platform_texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Tests whether a program could work in its data folder and prints one line for each point, with a
// command that mends it where one is known. runDeskCheck() drives it: the program's own settings,
// the data folder, the program's files, locking between processes, and last the program's closing
// checks. The DeskCheck methods record their findings through pass() and fail() in one list, from
// which print() makes both the output and the exit code. The lock test forks a second process,
// because a process is never told of a conflict with its own fcntl locks.
const CheckTexts& texts()
{
    return kPlatformTexts.check;
}

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString groupName(gid_t group)
{
    // A group without an entry is shown by its number, which chgrp accepts in place of a name.
    if (const struct group* entry = ::getgrgid(group))
        return QString::fromLocal8Bit(entry->gr_name);
    return QString::number(group);
}

QString userName(uid_t user)
{
    if (const struct passwd* entry = ::getpwuid(user))
        return QString::fromLocal8Bit(entry->pw_name);
    return QString::number(user);
}

bool inGroup(gid_t group)
{
    // Root passes whatever its groups are, since file permissions do not hold it back.
    if (::getegid() == group || ::geteuid() == 0)
        return true;
    // The first call only asks for the count and the second fills the list; if either fails, the
    // user counts as not in the group.
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(std::size_t(std::max(count, 0)));
    if (count > 0 && ::getgroups(count, groups.data()) == count)
        for (const gid_t member : groups)
            if (member == group)
                return true;
    return false;
}

// A user private group: named as a user whose own group it is, and no one else's.
bool isUsersOwnGroup(gid_t group)
{
    const struct group* entry = ::getgrgid(group);
    if (!entry)
        return false;
    const struct passwd* user = ::getpwnam(entry->gr_name);
    // gr_mem names only the additional members, not the user whose primary group this is, so an
    // empty list means that no one else was added.
    return user && user->pw_gid == group && (!entry->gr_mem || !entry->gr_mem[0]);
}

struct Status
{
    bool there = false;
    struct stat info = {};
};

Status statusOf(const QString& path)
{
    Status status;
    // stat follows symbolic links, so a link is judged by what it points to and a dangling one
    // counts as not there.
    status.there = ::stat(QFile::encodeName(path).constData(), &status.info) == 0;
    return status;
}

// What the second process found, sent back through a pipe.
struct LockProbe
{
    // An errno value, or 0 when the file could be opened. The struct crosses the pipe as raw
    // bytes, which works because both ends are the same program, so it must hold no pointers or Qt
    // types.
    int openError = 0;
    int seen = 0;
};

// The second process: opens the file as the programs open a file they
// append to and asks whether another process holds a lock on it. Runs in a
// child of fork(), so it only makes system calls.
[[noreturn]] void probeLock(const char* path, int answer, uid_t user, gid_t group, const std::vector<gid_t>& groups)
{
    LockProbe found;
    // A user of -1 keeps the identity of the caller. Otherwise the user must change last: once
    // root is given up, setgroups and setgid would be refused.
    if (user != uid_t(-1)
        && (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0)) {
        found.openError = errno;
    } else if (const int fd = ::open(path, O_WRONLY | O_APPEND | O_CLOEXEC); fd < 0) {
        found.openError = errno;
    } else {
        // Start and length stay 0, which means the whole file. F_GETLK sets no lock: it changes
        // l_type to F_UNLCK when the lock could be had, and otherwise describes the lock in the
        // way.
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        found.seen = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK ? 1 : 0;
        ::close(fd);
    }
    // If this write fails, the parent gets too few bytes and reports an error. _exit ends the
    // child without flushing the output buffers copied from the parent, which would print their
    // contents twice.
    [[maybe_unused]] const ssize_t sent = ::write(answer, &found, sizeof found);
    ::_exit(0);
}

// What lets the second process open the file: the folder set up for its
// group, or, where it is, the other user in that group.
QString openMend(const QString& folder, const QString& otherUser)
{
    const Status status = statusOf(folder);
    // The folder is ready for its group only with the setgid bit and all three group bits: mode
    // 2770 passes, but 2750 leaves 050 of the needed 070. Only then is it the other user's
    // membership that needs mending.
    if (!(status.info.st_mode & S_ISGID) || (status.info.st_mode & S_IRWXG) != S_IRWXG || otherUser.isEmpty())
        return DataFolder::shareCommand(folder);
    return QStringLiteral("sudo usermod -aG %1 %2").arg(groupName(status.info.st_gid), otherUser);
}

// A mount point as /proc/self/mountinfo writes it: blanks and the like as \ooo.
QString unescaped(const QByteArray& field)
{
    QByteArray name;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // "\040" is octal for 32, a blank, so "a\040b" becomes "a b". The skip of 3 and the loop's
        // own step pass the four characters together; a backslash not followed by an octal number
        // is kept as it is.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                name += char(code);
                i += 3;
                continue;
            }
        }
        name += field[i];
    }
    return QFile::decodeName(name);
}

// The options of the mount that holds `folder` (its own and its file
// system's), and the file system's type.
struct Mount
{
    QString type;
    QStringList options;
};

Mount mountOf(const QString& folder)
{
    // The mount table lists real paths, so symbolic links must be resolved first; the result is
    // empty when the folder does not exist.
    const QString real = QFileInfo(folder).canonicalFilePath();
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    Mount found;
    qsizetype longest = -1;
    if (real.isEmpty() || !table.open(QIODevice::ReadOnly))
        return found;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // A varying number of optional fields stands before the lone "-", so the type and the file
        // system's options can only be found by counting from it: one and three places on. The
        // mount point and its own options have fixed places, 4 and 5.
        const qsizetype dash = fields.indexOf("-");
        if (fields.size() < 6 || dash < 6 || dash + 3 >= fields.size())
            continue;
        const QString point = unescaped(fields[4]);
        // The added slash keeps a mount at /srv/data from claiming /srv/data2.
        const bool holds = point == u"/" || real == point || real.startsWith(point + u'/');
        // The longest mount point is the nearest one. One of equal length replaces the earlier
        // find, because a later mount on the same point covers the one before.
        if (!holds || point.size() < longest)
            continue;
        longest = point.size();
        found.type = QString::fromLatin1(fields[dash + 1]);
        found.options = QString::fromLatin1(fields[5] + ',' + fields[dash + 3]).split(u',');
    }
    return found;
}

// The option of a network mount that keeps locks on this machine, where the
// desks on other machines never see them; empty when there is none.
QString localLockOption(const QString& folder)
{
    const Mount mount = mountOf(folder);
    for (const QString& option : mount.options) {
        // The prefix takes in "nfs4" as well as "nfs".
        if (mount.type.startsWith(QLatin1String("nfs"))
            && (option == u"nolock"
                || (option.startsWith(QLatin1String("local_lock=")) && option != u"local_lock=none")))
            return option;
        if ((mount.type == u"cifs" || mount.type == u"smb3") && option == u"nobrl")
            return option;
    }
    return {};
}

} // namespace

QString shellQuoted(const QString& text)
{
    QString quoted = text;
    // Nothing can be escaped inside single quotes, so each quote closes the string, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

DeskFolder DeskFolder::fromEnvironment()
{
    DeskFolder folder;
    const QString given = qEnvironmentVariable(kDataFolderVariable);
    folder.fromLauncher = !given.isEmpty();
    // Made absolute at once, because runDeskCheck() later changes the working directory and a
    // relative path would then point elsewhere.
    folder.path = QDir::cleanPath(QDir(folder.fromLauncher ? given : QDir::currentPath()).absolutePath());
    folder.samples = qEnvironmentVariable(kSampleFolderVariable);
    // The home counts only together with a folder from the launcher; set on its own, the variable
    // is ignored.
    if (folder.fromLauncher && !qEnvironmentVariableIsEmpty(kDataHomeVariable))
        folder.hospitalHome = QDir::cleanPath(QDir(qEnvironmentVariable(kDataHomeVariable)).absolutePath());
    return folder;
}

DeskCheck::DeskCheck(Edition edition)
    : FEdition(edition)
{
}

void DeskCheck::pass(const QString& point)
{
    // An empty problem is what marks a point as passed, for holds() and lines() alike.
    FPoints.append({point, {}, {}});
}

void DeskCheck::fail(const QString& point, const QString& problem, const QString& mend)
{
    // `problem` must not be empty, or the point would count as passed; `mend` may be, and the line
    // then names no remedy.
    FPoints.append({point, problem, mend});
}

bool DeskCheck::holds() const
{
    for (const Point& point : FPoints)
        if (!point.problem.isEmpty())
            return false;
    return true;
}

QStringList DeskCheck::lines() const
{
    QStringList lines;
    for (const Point& point : FPoints) {
        // The wording follows from which fields are filled: none for a passed point, the problem
        // alone, or the problem with its remedy.
        if (point.problem.isEmpty())
            lines << texts().ok(FEdition).arg(point.point);
        else if (point.mend.isEmpty())
            lines << texts().mendLine(FEdition).arg(point.point, point.problem);
        else
            lines << texts().line(FEdition).arg(point.point, point.problem, point.mend);
    }
    return lines;
}

int DeskCheck::print() const
{
    for (const QString& line : lines()) {
        std::fputs(line.toLocal8Bit().constData(), stdout);
        std::fputc('\n', stdout);
    }
    // Output that could not be written makes the exit code 1 even when every point holds, so a
    // caller does not take a lost report for a good one.
    const bool written = std::fflush(stdout) == 0 && !std::ferror(stdout);
    return holds() && written ? 0 : 1;
}

bool DeskCheck::dataFolder(const DeskFolder& folder, bool programHasSamples, const SampleTransform& transform)
{
    const QString point = texts().dataFolder(FEdition).arg(shown(folder.path));
    if (folder.isHospitals()) {
        // The home is tested before the folder and only the first one missing is reported. The
        // command names the folder in both cases, since mkdir -p makes missing parents too.
        for (const QString& needed : {folder.hospitalHome, folder.path}) {
            if (!QFileInfo(needed).isDir()) {
                fail(point, DataFolder::missingText(needed, QString::fromLatin1(kDataHomeVariable), FEdition),
                     QStringLiteral("sudo mkdir -p %1").arg(shellQuoted(shown(folder.path))));
                return false;
            }
        }
    } else if (folder.fromLauncher) {
        // The user's own folder is made and filled by the start; so it is here.
        try {
            DataFolder::prepare(folder.path, folder.samples, transform, FEdition);
        } catch (const AppError& error) {
            fail(point, error.message(), {});
            return false;
        }
    } else if (!QFileInfo(folder.path).isDir()) {
        fail(point, texts().notThere(FEdition));
        return false;
    }
    // Subfolders do not count as contents, but hidden files do. A failure here does not end the
    // check: the points below are still tested.
    if (folder.isHospitals() && programHasSamples && QDir(folder.path).isEmpty(QDir::Files | QDir::Hidden))
        fail(point, DataFolder::sharedEmptyText(folder.path, FEdition));
    else
        pass(point);
    // This alone decides the result, which tells runDeskCheck() whether the lock test can make its
    // file; a wrong group or mode is reported without stopping that test.
    const bool writable = canCreateAndReplace(folder.path, folder.isHospitals());
    if (folder.isHospitals()) {
        folderGroup(folder.path);
        folderMode(folder.path);
        groupFiles(folder.path);
    }
    return writable;
}

bool DeskCheck::canCreateAndReplace(const QString& folder, bool hospitals)
{
    const QString point = texts().createReplace(FEdition).arg(shown(folder));
    // Host and process number keep checks that run at the same time on a shared folder apart. The
    // leading dot hides the file, so another desk's groupFiles() does not list it.
    const QString probe = folder + QStringLiteral("/.desk-check-") + QString::fromLatin1(WholeFileWriter::scratchHost())
        + u'.' + QString::number(::getpid());
    try {
        WholeFileWriter::Options create;
        // The first write must make a new file and the second goes over it, so both ways of
        // writing are tried.
        create.replace = false;
        WholeFileWriter::writeFile(probe, "made\n", create);
        WholeFileWriter::writeFile(probe, "replaced\n", {});
    } catch (const WholeFileWriter::Failure& failure) {
        // The second write may be the one that failed, leaving the file of the first behind.
        QFile::remove(probe);
        const Status status = statusOf(folder);
        const QString mend = hospitals ? QStringLiteral("sudo chmod g+rwxs %1").arg(shellQuoted(shown(folder)))
                                       : QStringLiteral("chmod u+rwx %1").arg(shellQuoted(shown(folder)));
        // For a hospital folder, a user outside its group is told to join it, since a wider group
        // mode would not help that user; in the other cases the mode is what to change.
        fail(point, texts().cannotMake(FEdition).arg(reason(failure.error())),
             status.there && hospitals && !inGroup(status.info.st_gid)
                 ? QStringLiteral("sudo usermod -aG %1 %2 %3")
                       .arg(groupName(status.info.st_gid), userName(::geteuid()), texts().logInAgain(FEdition))
                 : mend);
        return false;
    }
    QFile::remove(probe);
    pass(point);
    return true;
}

void DeskCheck::folderGroup(const QString& folder)
{
    const QString point = texts().folderGroup(FEdition).arg(shown(folder));
    const Status status = statusOf(folder);
    const QString group = groupName(status.info.st_gid);
    // Tested before membership, because the user whose own group it is would pass that test while
    // the other desks' users stay shut out.
    if (isUsersOwnGroup(status.info.st_gid))
        fail(point, texts().ownGroup(FEdition).arg(group),
             QStringLiteral("sudo chgrp -R <%1> %2")
                 .arg(FEdition == Edition::Afrikaans ? "groep" : "group", shellQuoted(shown(folder))));
    else if (!inGroup(status.info.st_gid))
        fail(point, texts().notInGroup(FEdition).arg(group, userName(::geteuid())),
             QStringLiteral("sudo usermod -aG %1 %2 %3")
                 .arg(group, userName(::geteuid()), texts().logInAgain(FEdition)));
    else
        pass(point);
}

void DeskCheck::folderMode(const QString& folder)
{
    const QString point = texts().folderMode(FEdition).arg(shown(folder));
    const Status status = statusOf(folder);
    // The setgid bit gives new files the folder's group, without which they would get the group of
    // whoever made them. The sticky bit, tested next, lets only a file's owner or the folder's
    // owner replace or delete it, so one desk could not replace another's file.
    if (!(status.info.st_mode & S_ISGID) || (status.info.st_mode & S_IRWXG) != S_IRWXG)
        fail(point, texts().notShared(FEdition), DataFolder::shareCommand(folder));
    else if (status.info.st_mode & S_ISVTX)
        fail(point, texts().sticky(FEdition), QStringLiteral("sudo chmod -t %1").arg(shellQuoted(shown(folder))));
    else
        pass(point);
}

void DeskCheck::groupFiles(const QString& folder)
{
    const QString point = texts().groupFiles(FEdition).arg(shown(folder));
    const Status status = statusOf(folder);
    QStringList strays;
    // Hidden files are one desk's own (the ward's day journal, a write's
    // scratch file), private on purpose: only the files the desks share count.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& file : files) {
        const Status entry = statusOf(file.filePath());
        // A file needs the folder's group and both group bits: mode 0640 has only 040 of 060 and
        // is a stray. A file that vanished since the listing is passed over.
        if (entry.there
            && (entry.info.st_gid != status.info.st_gid
                || (entry.info.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP)))
            strays << file.fileName();
    }
    if (strays.isEmpty()) {
        pass(point);
        return;
    }
    const QString quoted = shellQuoted(shown(folder));
    // The quoted folder fills both places marked %2. Giving both values in one arg() call keeps a
    // percent sign in the folder's name from being taken for a placeholder.
    fail(point, texts().filesNotShared(FEdition).arg(strays.join(QStringLiteral(", "))),
         QStringLiteral("sudo chgrp -R %1 %2 && sudo find %2 -type f -exec chmod g+rw {} +")
             .arg(groupName(status.info.st_gid), quoted));
}

void DeskCheck::file(const QString& path, Use use, bool needed)
{
    const QString point = texts().file(FEdition).arg(shown(path));
    const Status status = statusOf(path);
    if (!status.there) {
        // A file that is not needed may be missing, and the point then passes.
        if (needed)
            fail(point, texts().notThere(FEdition));
        else
            pass(point);
        return;
    }
    if (!S_ISREG(status.info.st_mode)) {
        fail(point, texts().notFile(FEdition));
        return;
    }
    const QByteArray name = QFile::encodeName(path);
    const QString chmod =
        QStringLiteral("chmod %1 %2").arg(use == Use::Read ? "u+r" : "u+rw", shellQuoted(shown(path)));
    // The owner can change the mode alone. For someone else's file the remedy goes through the
    // group of the folder that holds it.
    const QString mend = status.info.st_uid == ::geteuid()
        ? chmod
        : QStringLiteral("sudo chgrp %1 %2 && sudo chmod g+rw %2")
              .arg(groupName(statusOf(QFileInfo(path).absolutePath()).info.st_gid), shellQuoted(shown(path)));
    // The kernel is asked instead of the mode bits being read, so access lists and a file system
    // mounted read-only count too.
    if (::access(name.constData(), R_OK) != 0) {
        fail(point, texts().cannotRead(FEdition).arg(reason(errno)), mend);
        return;
    }
    if (use == Use::ReadWrite && ::access(name.constData(), W_OK) != 0) {
        fail(point, texts().cannotWrite(FEdition).arg(reason(errno)), mend);
        return;
    }
    pass(point);
}

void DeskCheck::locks(const QString& folder, const QString& otherUser)
{
    const QString point = otherUser.isEmpty() ? texts().locks(FEdition).arg(shown(folder))
                                              : texts().locksAs(FEdition).arg(shown(folder), otherUser);
    // These values tell probeLock() to keep the present identity; they stay when no other user is
    // named.
    uid_t user = uid_t(-1);
    gid_t group = gid_t(-1);
    std::vector<gid_t> groups;
    if (!otherUser.isEmpty()) {
        const QByteArray name = otherUser.toLocal8Bit();
        const struct passwd* entry = ::getpwnam(name.constData());
        if (!entry) {
            fail(point, texts().noSuchUser(FEdition).arg(otherUser));
            return;
        }
        // Only root may take on another user's identity, which the second process has to do.
        if (::geteuid() != 0) {
            fail(point, texts().needsRoot(FEdition),
                 QStringLiteral("sudo %1 --check --as-user %2")
                     .arg(QCoreApplication::applicationName(), shellQuoted(otherUser)));
            return;
        }
        // The entry lies in a buffer that later lookups may overwrite, so the numbers are copied
        // now. Looking them up before the fork also leaves the child with system calls only.
        user = entry->pw_uid;
        group = entry->pw_gid;
        int count = 64;
        groups.resize(std::size_t(count));
        // A list that is too short gives -1 and puts the size needed in `count`: with 80 groups
        // the first call fails, the list grows to 80 and the second call fills it.
        if (::getgrouplist(name.constData(), group, groups.data(), &count) < 0) {
            groups.resize(std::size_t(count));
            ::getgrouplist(name.constData(), group, groups.data(), &count);
        }
        // Cuts off the unused places. With 3 groups, the other 61 would still be 0, and setgroups
        // would give the second process root's group.
        groups.resize(std::size_t(std::max(count, 0)));
    }
    // Made as the programs make a file they append to, so that the second
    // process meets the owner, group and mode that the ward's files get.
    const QByteArray probe = QFile::encodeName(folder + QStringLiteral("/.lock-check-")
                                               + QString::fromLatin1(WholeFileWriter::scratchHost()) + u'.'
                                               + QString::number(::getpid()));
    // O_EXCL makes sure that the file is new, and a write lock needs a descriptor open for
    // writing.
    const int fd = ::open(probe.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        fail(point, texts().cannotMake(FEdition).arg(reason(errno)));
        return;
    }
    file_io::shareWithFolderGroup(fd, file_io::folderOf(probe));
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    int pipeEnds[2] = {-1, -1};
    LockProbe found;
    int failure = 0;
    // The lock must be held before the fork, or the child could look too early. When it fails no
    // pipe is made, and both ends keep the -1 that the cleanup skips.
    if (::fcntl(fd, F_SETLK, &lock) != 0 || ::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        failure = errno;
    } else if (const pid_t child = ::fork(); child < 0) {
        failure = errno;
    } else if (child == 0) {
        ::close(pipeEnds[0]);
        // Does not return, so the child never reaches the cleanup below, which belongs to the
        // parent.
        probeLock(probe.constData(), pipeEnds[1], user, group, groups);
    } else {
        ::close(pipeEnds[1]);
        // With its own write end closed, the parent's read ends even if the child dies without an
        // answer; otherwise it would wait for ever. The -1 keeps the cleanup from closing the end
        // twice.
        pipeEnds[1] = -1;
        ssize_t got = 0;
        do
            got = ::read(pipeEnds[0], &found, sizeof found);
        while (got < 0 && errno == EINTR);
        int status = 0;
        // Collects the child so that it does not stay behind as a zombie; its exit status is not
        // used, as the answer came through the pipe.
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
        // A short or empty answer means that the child did not finish, and EIO stands for that.
        if (got != ssize_t(sizeof found))
            failure = EIO;
    }
    // The lock goes when the process closes the file, so the cleanup must wait until the child has
    // answered.
    for (const int end : pipeEnds)
        if (end >= 0)
            ::close(end);
    ::close(fd);
    ::unlink(probe.constData());
    // The order goes from a test that could not be run to what it found. The mount options come
    // last because both processes run on this machine: they see each other's lock even where other
    // machines would not.
    if (failure != 0)
        fail(point, texts().cannotMake(FEdition).arg(reason(failure)));
    else if (found.openError != 0)
        fail(point, texts().secondCannotOpen(FEdition).arg(reason(found.openError)), openMend(folder, otherUser));
    else if (!found.seen)
        fail(point, texts().lockNotSeen(FEdition));
    else if (const QString option = localLockOption(folder); !option.isEmpty())
        fail(point, texts().locksKeptLocal(FEdition).arg(option), texts().remount(FEdition).arg(option));
    else
        pass(point);
}

int runDeskCheck(int argc, char** argv, Edition edition, const DeskProgram& program)
{
    // Needs no display, and must exist before locks() asks for the application's name.
    const QCoreApplication application(argc, argv);
    DeskCheck check(edition);
    if (program.settings)
        program.settings(check);
    const DeskFolder folder = DeskFolder::fromEnvironment();
    const bool usable = check.dataFolder(folder, program.hasSamples, program.transform);
    // Asked again because `usable` is also false for a folder that exists but cannot be written
    // to; the program's files are still worth checking there.
    if (QFileInfo(folder.path).isDir()) {
        // The program's files are looked for where the start puts the program.
        if (folder.fromLauncher)
            setProgramFolder(folder.path);
        if (::chdir(QFile::encodeName(folder.path).constData()) != 0) {
            // The folder's own points have said why.
        }
        if (program.files)
            program.files(check, folder);
        if (usable)
            check.locks(folder.path, CommandLine::value(argc, argv, "--as-user"));
    }
    // Runs even when the data folder is missing, so a closing check cannot count on the working
    // directory having been changed.
    if (program.after)
        program.after(check);
    return check.print();
}

} // namespace platform
