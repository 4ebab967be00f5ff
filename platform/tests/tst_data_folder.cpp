// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/errors/app_error.h"
#include "platform/files/data_folder.h"
#include "platform/files/program_folder.h"
#include "platform/files/text_file.h"
#include "platform/files/whole_file_writer.h"
#include "platform/testing/error_message.h"
#include "platform/testing/file_bytes.h"
#include "platform/testing/scripted_dialogs.h"
#include "platform/window/application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace platform;
using platform::testing::ScriptedDialogsScope;

// QTest keeps data columns as QVariant values, which can hold an Edition only once it is a known
// metatype.
Q_DECLARE_METATYPE(platform::Edition)

using platform::testing::errorMessage;
using platform::testing::readBytes;
using platform::testing::writeBytes;

namespace {

const QByteArray kInfo = "AB12,Jan,van der Merwe,2024/03/15\r\n";
// The length is given in full: 17 characters of text, the two of the line end and the final 0x1a
// byte make 20. Comparing the copies with this shows that the last byte is kept too.
const QByteArray kReadings = QByteArray("08:00,AB12,T,36.6\r\n\x1a", 20);

// A process id no process has now: a child that has ended and been reaped.
qint64 deadPid()
{
    QProcess child;
    child.start(QStringLiteral("/bin/true"));
    child.waitForStarted();
    // The id is read before waitForFinished(), because QProcess reports 0 once the child has
    // ended. The fixed number is used if the child could not be started.
    const qint64 pid = child.processId();
    child.waitForFinished();
    return pid > 0 ? pid : 999999;
}

QStringList entries(const QString& folder)
{
    // Hidden names are listed so that a mark or scratch file left behind makes a comparison fail.
    // Sorting by name lets the tests compare with a fixed list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QString failureOf(const QString& folder, const QString& samples)
{
    // A start that succeeds gives an empty string, which the test of simultaneous starts relies
    // on.
    return errorMessage([&] { DataFolder::prepare(folder, samples); });
}

struct FileFacts
{
    // The zeros stand for a file that could not be examined, so a comparison with a real mode
    // fails instead of passing by chance.
    mode_t mode = 0;
    gid_t group = 0;
};

FileFacts factsOf(const QString& path)
{
    struct stat info
    {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    // The mask drops the file type and keeps the permission bits together with setuid, setgid and
    // sticky: 0100664 becomes 0664.
    return {info.st_mode & 07777, info.st_gid};
}

bool makeFolder(const QString& path, mode_t mode, gid_t group = gid_t(-1))
{
    const QByteArray name = QFile::encodeName(path);
    // The mode is set by chmod as the last step because the umask cuts the mode given to mkdir:
    // 02770 under a umask of 022 would lose its group write bit. An id of -1 leaves that owner or
    // group as it is. A folder that exists already makes this return false.
    return ::mkdir(name.constData(), 0700) == 0 && ::chown(name.constData(), uid_t(-1), group) == 0
        && ::chmod(name.constData(), mode) == 0;
}

class UmaskScope
{
public:
    // umask() sets the new mask and returns the former one in the same call, so saving and setting
    // are one step.
    explicit UmaskScope(mode_t mask)
        : FSaved(::umask(mask))
    {
    }
    // The mask belongs to the whole process, so it has to be put back even when a failed check
    // leaves the test early.
    ~UmaskScope() { ::umask(FSaved); }
    // A copy would put the saved mask back a second time, possibly while another scope is still in
    // force.
    UmaskScope(const UmaskScope&) = delete;
    UmaskScope& operator=(const UmaskScope&) = delete;

private:
    mode_t FSaved;
};

// What a user of the shared folder does, run as that user by the test:
// --as-desk append|save|prepare PATH TEXT; prints "ok" or the message.
int actAsDesk(const QStringList& args)
{
    // value() gives an empty string for an argument that is missing, where indexing would go out
    // of range.
    const QString action = args.value(0);
    const QString path = args.value(1);
    const QString text = args.value(2);
    try {
        if (action == QLatin1String("append")) {
            TextFileWriter writer(path, TextFileWriter::Mode::AppendOrCreate);
            writer.writeLine(text);
            writer.close();
        } else if (action == QLatin1String("save")) {
            WholeFileWriter::writeFile(path, text.toUtf8(), {});
        } else {
            // Any action other than the two above lands here. The third argument is then the
            // samples folder and not text to write.
            DataFolder::prepare(path, text);
        }
        // This is reached only when the work, including the closing of the writer, has returned
        // without throwing.
        std::printf("ok");
    } catch (const AppError& error) {
        std::printf("%s", qPrintable(error.message()));
    } catch (const WholeFileWriter::Failure& failure) {
        // This failure carries an errno value and not a finished message, so the system's wording
        // for it is printed.
        std::printf("%s", std::strerror(failure.error()));
    }
    // The exit code is 0 after a failure too, because asUser() passes on the printed text and does
    // not look at the code.
    return 0;
}

// Two throwaway users in a throwaway group, and a folder under /tmp that
// they can reach (a checkout under /root is not); all taken away again at the
// end, also when a check fails.
class TwoUsers
{
public:
    // Each step that succeeds is noted in a field before the next begins. An early return leaves
    // ready() false, and the destructor then undoes just the steps that were noted.
    TwoUsers()
    {
        // The process id in the names keeps two runs on one machine from taking each other's users
        // and group.
        const QString tag = QString::number(QCoreApplication::applicationPid());
        FGroup = QStringLiteral("hsg") + tag;
        FUsers = {QStringLiteral("hsa") + tag, QStringLiteral("hsb") + tag};
        if (::geteuid() != 0 || !run(QStringLiteral("groupadd"), {FGroup}))
            return;
        FGroupMade = true;
        for (const QString& user : FUsers) {
            // The users get no home (-M) and no group of their own name (-N), and they join the
            // test's group as an extra one (-G). A new file therefore does not take that group
            // from the user's login; it has to come from the folder's setgid bit.
            if (!run(QStringLiteral("useradd"),
                     {QStringLiteral("-M"), QStringLiteral("-N"), QStringLiteral("-G"), FGroup, QStringLiteral("-s"),
                      QStringLiteral("/usr/sbin/nologin"), user}))
                return;
            FUsersMade << user;
        }
        QByteArray stage = QByteArrayLiteral("/tmp/hospital-shared-XXXXXX");
        // mkdtemp() writes the chosen name into `stage` itself and makes the folder for its owner
        // alone, so 0755 is needed before the two users can enter it.
        if (!::mkdtemp(stage.data()) || ::chmod(stage.constData(), 0755) != 0)
            return;
        FStage = QFile::decodeName(stage);
        FProgram = FStage + QStringLiteral("/desk");
        // The desk is a copy of this test program, started again with --as-desk. The users are
        // neither its owner nor in its group, so they need the execute bit for others.
        FReady = QFile::copy(QCoreApplication::applicationFilePath(), FProgram)
            && QFile::setPermissions(FProgram, QFile::permissions(FProgram) | QFileDevice::ExeOther);
    }
    ~TwoUsers()
    {
        // An empty path means that no stage was made. The check matters because QDir takes an
        // empty path as the current folder, which would then be removed.
        if (!FStage.isEmpty())
            QDir(FStage).removeRecursively();
        // This goes through the users really added and not the names planned, so a half-finished
        // setup is taken down without touching an account it did not make.
        for (const QString& user : FUsersMade)
            run(QStringLiteral("userdel"), {user});
        if (FGroupMade)
            run(QStringLiteral("groupdel"), {FGroup});
    }
    // Two copies would both delete the same users, group and folder.
    TwoUsers(const TwoUsers&) = delete;
    TwoUsers& operator=(const TwoUsers&) = delete;

    bool ready() const { return FReady; }
    QString stage() const { return FStage; }
    QString user(int i) const { return FUsers[i]; }
    gid_t group() const
    {
        // getgrnam() returns null for an unknown group. The -1 given then is also the value that
        // tells chown to leave the group alone.
        const struct group* found = ::getgrnam(qPrintable(FGroup));
        return found ? found->gr_gid : gid_t(-1);
    }
    uid_t uid(int i) const
    {
        // The number comes from the `id` program: its output "1001\n" is trimmed and read as 1001.
        QProcess id;
        id.start(QStringLiteral("id"), {QStringLiteral("-u"), FUsers[i]});
        id.waitForFinished();
        return uid_t(id.readAll().trimmed().toUInt());
    }

    // What the user's desk printed.
    QString asUser(int i, const QStringList& args) const
    {
        QProcess desk;
        // The full command reads: runuser -u USER -- DESK --as-desk append PATH TEXT. The double
        // dash ends runuser's own options, so --as-desk reaches the desk.
        desk.start(
            QStringLiteral("runuser"),
            QStringList{QStringLiteral("-u"), FUsers[i], QStringLiteral("--"), FProgram, QStringLiteral("--as-desk")}
                + args);
        desk.waitForFinished(60000);
        // Error output is added to the normal output, so a desk that could not start shows its
        // reason in the failed comparison instead of an empty string.
        return QString::fromLocal8Bit(desk.readAllStandardOutput() + desk.readAllStandardError());
    }

private:
    static bool run(const QString& program, const QStringList& args)
    {
        QProcess process;
        process.start(program, args);
        // A program that is missing, runs past 60 seconds, crashes or exits with a code other than
        // 0 counts as failed.
        return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    }

    QString FGroup;
    QStringList FUsers;
    // This holds the users added so far. It can be shorter than FUsers when a useradd failed.
    QStringList FUsersMade;
    bool FGroupMade = false;
    QString FStage;
    QString FProgram;
    bool FReady = false;
};

} // namespace

// Most tests call DataFolder::prepare() directly on a folder of their own under FRoot and compare
// what it holds afterwards. Others go through Application::useDataFolder(), which shows the
// message in a dialog instead of throwing and also moves the process into the folder. Tests that
// need real users run this same program again under their accounts.
class TestDataFolder : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FRoot;
    // The tests share these samples and copy from them without changing them, so the order of the
    // tests does not matter to them.
    QString FSamples;
    // This is taken once, before any test can change the current folder, so that cleanup() has
    // somewhere to go back to.
    QString FStartFolder;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(FRoot.isValid());
        FSamples = FRoot.filePath(QStringLiteral("samples"));
        QVERIFY(QDir().mkpath(FSamples));
        QVERIFY(writeBytes(FSamples + QStringLiteral("/INFO.TXT"), kInfo));
        QVERIFY(writeBytes(FSamples + QStringLiteral("/ICU.txt"), kReadings));
        // The sample is made read-only for its owner and readable by others, so a copy that took
        // over its permissions would be neither writable nor private. The first test of the copies
        // checks for both.
        QFile::setPermissions(FSamples + QStringLiteral("/ICU.txt"), QFileDevice::ReadOwner | QFileDevice::ReadOther);
        FStartFolder = QDir::currentPath();
    }

    void cleanup()
    {
        // The program folder and the current folder belong to the process and not to a test, so
        // both are put back after each test and each data row.
        resetProgramFolder();
        QDir::setCurrent(FStartFolder);
    }

    void newFolderGetsPrivateWritableCopiesOfTheSamples_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("existsEmpty");
        QTest::newRow("missing") << "new" << false;
        QTest::newRow("missing with its parents") << "a/b/c/vitals_report" << false;
        QTest::newRow("there but empty") << "empty" << true;
    }

    void newFolderGetsPrivateWritableCopiesOfTheSamples()
    {
        QFETCH(QString, folder);
        QFETCH(bool, existsEmpty);
        const QString path = FRoot.filePath(folder);
        if (existsEmpty)
            QVERIFY(QDir().mkpath(path));
        DataFolder::prepare(path, FSamples);
        QCOMPARE(entries(path), (QStringList{QStringLiteral("ICU.txt"), QStringLiteral("INFO.TXT")}));
        QCOMPARE(readBytes(path + QStringLiteral("/INFO.TXT")), kInfo);
        QCOMPARE(readBytes(path + QStringLiteral("/ICU.txt")), kReadings);
        const auto privateToOwner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        // QFile also reports what the current user may do, in separate User flags. They are masked
        // out so that the comparison sees owner, group and others alone, which here must come to
        // 0600.
        QCOMPARE(QFile::permissions(path + QStringLiteral("/ICU.txt"))
                     & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 privateToOwner);
        // No half-made sibling is left beside it.
        QCOMPARE(entries(QFileInfo(path).absolutePath()).filter(QStringLiteral(".")).filter(QFileInfo(path).fileName()),
                 QStringList());
    }

    void folderWithoutSamplesIsMadeEmpty()
    {
        const QString path = FRoot.filePath(QStringLiteral("ward_register"));
        // A null samples path stands for a program that brings no samples, so the folder is made
        // and left empty without an error.
        DataFolder::prepare(path, QString());
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(entries(path), QStringList());
    }

    void folderInUseIsLeftAsItIs()
    {
        // The hospital's own INFO.TXT, and ICU.txt deliberately taken away.
        const QString path = FRoot.filePath(QStringLiteral("in use"));
        QVERIFY(QDir().mkpath(path));
        const QByteArray own = "ZZ99,Own,File,2020/01/01\r\n";
        QVERIFY(writeBytes(path + QStringLiteral("/INFO.TXT"), own));
        DataFolder::prepare(path, FSamples);
        // The second call shows that the first left nothing behind that would make a later start
        // take the folder for an unfinished one and add ICU.txt.
        DataFolder::prepare(path, FSamples);
        QCOMPARE(entries(path), QStringList{QStringLiteral("INFO.TXT")});
        QCOMPARE(readBytes(path + QStringLiteral("/INFO.TXT")), own);
    }

    void unusableFolderIsNamed_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("message");
        const QString file = FRoot.filePath(QStringLiteral("a file"));
        // The file is made while the rows are being built, because both of the first two rows need
        // it to stand in the way.
        QVERIFY(writeBytes(file, "x"));
        QTest::newRow("a file of its name")
            << file << DataFolder::cannotCreateText(file, QStringLiteral("File exists"));
        QTest::newRow("under a file") << file + QStringLiteral("/data")
                                      << DataFolder::cannotCreateText(file + QStringLiteral("/data"),
                                                                      QStringLiteral("Not a directory"));
        // Writing under /proc fails for every user, root included.
        QTest::newRow("cannot be made") << "/proc/self/fdinfo/data"
                                        << DataFolder::cannotCreateText(QStringLiteral("/proc/self/fdinfo/data"),
                                                                        QStringLiteral("No such file or directory"));
        QTest::newRow("cannot be written") << "/proc/self/fdinfo"
                                           << DataFolder::cannotWriteText(QStringLiteral("/proc/self/fdinfo"),
                                                                          QStringLiteral("No such file or directory"));
    }

    void unusableFolderIsNamed()
    {
        QFETCH(QString, folder);
        // QTEST compares with the value in the "message" column of the current row, so that column
        // needs no QFETCH.
        QTEST(failureOf(folder, FSamples), "message");
    }

    void failedCopyLeavesNothingSoTheNextStartTriesAgain()
    {
        const QString path = FRoot.filePath(QStringLiteral("retried"));
        const QString missing = FRoot.filePath(QStringLiteral("no samples"));
        // The samples path does not exist, so the copy fails after the place for the folder itself
        // has been found good.
        QCOMPARE(failureOf(path, missing),
                 DataFolder::cannotCopyText(missing, path, QStringLiteral("No such file or directory")));
        // The filter matches the folder's name anywhere in an entry, so it finds the folder itself
        // as well as a hidden scratch folder named after it.
        QCOMPARE(entries(FRoot.path()).filter(QStringLiteral("retried")), QStringList());
        DataFolder::prepare(path, FSamples);
        QCOMPARE(entries(path).size(), 2);
    }

    void firstStartsAtOnceAllFindTheFolderWhole()
    {
        // Both editions started together from the menu, many times over.
        for (int round = 0; round < 20; ++round) {
            const QString path = FRoot.filePath(QStringLiteral("together/%1").arg(round));
            // Each thread writes into its own element, and the vector does not grow while they
            // run, so no lock is needed.
            std::vector<QString> failures(4);
            std::vector<std::thread> starts;
            // `failure` is a reference to an element of the vector, so the lambda goes on writing
            // to that element after the loop has moved on.
            for (QString& failure : failures)
                starts.emplace_back([&] { failure = failureOf(path, FSamples); });
            for (std::thread& start : starts)
                start.join();
            // The comparison waits until the threads have been joined, as a failed check would
            // otherwise return while threads still use the vector. Four empty strings mean that
            // all four starts succeeded.
            QCOMPARE(failures, std::vector<QString>(4));
            QCOMPARE(entries(path), (QStringList{QStringLiteral("ICU.txt"), QStringLiteral("INFO.TXT")}));
            QCOMPARE(readBytes(path + QStringLiteral("/INFO.TXT")), kInfo);
        }
        // One entry for each round shows that starts which lost the race left no scratch folder
        // beside the finished ones.
        QCOMPARE(entries(FRoot.filePath(QStringLiteral("together"))).size(), 20);
    }

    void copyCutShortLeavesNoHalfFile_data()
    {
        QTest::addColumn<bool>("existsEmpty");
        QTest::newRow("new folder") << false;
        QTest::newRow("empty folder") << true;
    }

    void copyCutShortLeavesNoHalfFile()
    {
        // A file-size limit below the samples' size fails the writes as a full disk does.
        QFETCH(bool, existsEmpty);
        const QString path = FRoot.filePath(existsEmpty ? QStringLiteral("full empty") : QStringLiteral("full new"));
        if (existsEmpty)
            QVERIFY(QDir().mkpath(path));
        // Going over the limit raises SIGXFSZ, which would end the test program. With the signal
        // ignored, the write fails with an error that the code under test can report.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        // Only the soft limit is lowered, so the process may raise it again afterwards. 8 bytes is
        // less than the 20 of ICU.txt, so that copy is cut short.
        small.rlim_cur = 8;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const QString failure = failureOf(path, FSamples);
        // The limit covers every file this process writes. It is lifted before the first check of
        // the result, since a failed check returns at once and would leave later tests under it.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        // The beginning alone is compared, because the rest of the message is the system's own
        // reason.
        QVERIFY2(
            failure.startsWith(QStringLiteral("Cannot copy \"%1/ICU.txt\" into folder \"%2\". ").arg(FSamples, path)),
            qPrintable(failure));
        // A folder that prepare() made itself is gone after the failure, while one that was there
        // before stays.
        QCOMPARE(QFileInfo(path).isDir(), existsEmpty);
        // The folder is marked unfinished, so the next start finishes it.
        if (existsEmpty)
            QCOMPARE(entries(path), QStringList{QStringLiteral(".samples-unfinished")});
        QCOMPARE(entries(FRoot.path()).filter(QStringLiteral(".full")), QStringList());
        // With the limit lifted, the same call must now succeed from either state.
        DataFolder::prepare(path, FSamples);
        QCOMPARE(entries(path), (QStringList{QStringLiteral("ICU.txt"), QStringLiteral("INFO.TXT")}));
    }

    void copyCutShortIsFinishedByTheNextStart_data()
    {
        QTest::addColumn<QStringList>("left"); // what the start cut short left in the folder
        // The name has the form of a scratch file for ICU.txt: host, process id and a random
        // ending. A dead process id shows that its writer is gone, so the next start may remove
        // it.
        const QString scratch = QStringLiteral(".ICU.txt.%1.%2.AbC123")
                                    .arg(QString::fromLatin1(WholeFileWriter::scratchHost()))
                                    .arg(deadPid());
        QTest::newRow("marked only") << QStringList();
        QTest::newRow("one copy made") << QStringList{QStringLiteral("INFO.TXT")};
        QTest::newRow("one copy made, the next half") << QStringList{QStringLiteral("INFO.TXT"), scratch};
        QTest::newRow("all copies made") << QStringList{QStringLiteral("ICU.txt"), QStringLiteral("INFO.TXT")};
    }

    // A first start killed or cut off by a power cut in the middle of its copy
    // left the mark; the next start finishes the copy, keeps the whole copies
    // and sweeps the half one's scratch file.
    void copyCutShortIsFinishedByTheNextStart()
    {
        QFETCH(QStringList, left);
        // The row's name goes into the path, so one row does not find the folder another has
        // finished.
        const QString path = FRoot.filePath(QStringLiteral("cut %1").arg(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(path));
        QVERIFY(writeBytes(path + QStringLiteral("/.samples-unfinished"), {}));
        for (const QString& name : left)
            QVERIFY(QFile::copy(FSamples + u'/' + (name.startsWith(u'.') ? QStringLiteral("ICU.txt") : name),
                                path + u'/' + name));
        DataFolder::prepare(path, FSamples);
        QCOMPARE(entries(path), (QStringList{QStringLiteral("ICU.txt"), QStringLiteral("INFO.TXT")}));
        QCOMPARE(readBytes(path + QStringLiteral("/INFO.TXT")), kInfo);
        QCOMPARE(readBytes(path + QStringLiteral("/ICU.txt")), kReadings);
    }

    // The write test names no file a kill could leave; one left by an
    // earlier version is swept, and nothing else of the folder's is touched.
    void writeTestLeavesNothing()
    {
        const QString path = FRoot.filePath(QStringLiteral("tested"));
        QVERIFY(QDir().mkpath(path));
        QVERIFY(writeBytes(path + QStringLiteral("/.write-test-Ab12Cd"), {}));
        QVERIFY(writeBytes(path + QStringLiteral("/INFO.TXT"), kInfo));
        DataFolder::prepare(path, FSamples);
        // ICU.txt is absent as well: INFO.TXT marks the folder as in use, and the leftover test
        // file does not make prepare() copy samples.
        QCOMPARE(entries(path), QStringList{QStringLiteral("INFO.TXT")});
    }

    // The scratch folder of a first start killed before it was renamed into
    // place holds nothing of the user's: the next first start sweeps it.
    void scratchFolderOfAKilledStartIsSwept()
    {
        const QString path = FRoot.filePath(QStringLiteral("swept"));
        // The scratch folder lies beside the target and not in it, with the target's name after a
        // leading dot, followed by host, dead process id and a random ending.
        const QString stale = FRoot.filePath(QStringLiteral(".swept.%1.%2.XyZ789")
                                                 .arg(QString::fromLatin1(WholeFileWriter::scratchHost()))
                                                 .arg(deadPid()));
        QVERIFY(QDir().mkpath(stale));
        QVERIFY(writeBytes(stale + QStringLiteral("/INFO.TXT"), kInfo));
        DataFolder::prepare(path, FSamples);
        QCOMPARE(entries(FRoot.path()).filter(QStringLiteral(".swept")), QStringList());
        // Two entries show that the target was filled from the samples, and that the single file
        // in the old scratch folder was not taken for a finished copy.
        QCOMPARE(entries(path).size(), 2);
    }

    void emptySharedFolderGetsNoSamples_data()
    {
        QTest::addColumn<bool>("withSamples");
        QTest::newRow("a program on the hospital's files") << true;
        QTest::newRow("a program that makes its own (the ward register)") << false;
    }

    // A folder the hospital set up for a group holds its live files: the
    // first start puts no invented patients there and, where the program
    // needs the hospital's files, says why it is empty.
    void emptySharedFolderGetsNoSamples()
    {
        QFETCH(bool, withSamples);
        ScriptedDialogsScope dialogs;
        const QString path = FRoot.filePath(withSamples ? QStringLiteral("shared") : QStringLiteral("shared ward"));
        // The leading 2 is the setgid bit, and 770 gives the group the same rights as the owner.
        QVERIFY(makeFolder(path, 02770));
        Application::useDataFolder(path, withSamples ? FSamples : QString());
        // Without samples an empty folder is normal for the program, so no message may appear.
        // With them the user is told why nothing was copied.
        QCOMPARE(dialogs.errors(), withSamples ? QStringList{DataFolder::sharedEmptyText(path)} : QStringList());
        QCOMPARE(entries(path), QStringList());
        // The message is not a reason to stay out: the program still moves into the empty shared
        // folder.
        QCOMPARE(QDir::currentPath(), path);
    }

    void hospitalsFolderGetsNoSamplesWhateverItsMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("setgid, group-writable") << 02770;
        QTest::newRow("group-writable, not setgid") << 0770;
        QTest::newRow("private to its owner") << 0700;
    }

    // A folder that HOSPITAL_DATA_HOME names is the hospital's, shared by the
    // ward's users, whether or not its mode says so: its first start copies
    // nothing into it, where a user's own empty folder would get the samples.
    void hospitalsFolderGetsNoSamplesWhateverItsMode()
    {
        QFETCH(int, mode);
        ScriptedDialogsScope dialogs;
        // The mode is written in octal, so the row for 02770 gets "hospital 2770" and each row has
        // its own folder.
        const QString home = FRoot.filePath(QStringLiteral("hospital %1").arg(mode, 0, 8));
        const QString path = home + QStringLiteral("/vitals_report");
        QVERIFY(QDir().mkpath(home));
        // The folder is made in advance and left empty, so it is the variable and not the mode
        // that keeps the samples out in the 0700 row.
        QVERIFY(makeFolder(path, mode_t(mode)));
        qputenv("HOSPITAL_DATA_HOME", QFile::encodeName(home));
        Application::useDataFolder(path, FSamples);
        // The variable is removed before the comparisons, since a failed one returns at once and
        // would leave it set for the tests that follow.
        qunsetenv("HOSPITAL_DATA_HOME");
        QCOMPARE(dialogs.errors(), QStringList{DataFolder::sharedEmptyText(path)});
        QCOMPARE(entries(path), QStringList());
        QCOMPARE(QDir::currentPath(), path);
    }

    // Each message as the user of each edition reads it, written out.
    void messagesInTheEditionsLanguage_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message"); // %1 the test's folder, %2 the edition's row
        const QString missing = QStringLiteral("No such file or directory");
        // The language goes in front of the row's name, as in "af, cannot create", so that the two
        // editions of one message have different names.
        const auto row = [](const char* name, Edition edition, const char* fault, const QString& message) {
            QTest::addRow("%s, %s", edition == Edition::Afrikaans ? "af" : "en", name)
                << edition << QString::fromLatin1(fault) << message;
        };
        row("cannot create", Edition::Afrikaans, "create",
            QString::fromUtf8("Kan nie vouer \"/proc/self/fdinfo/data\" skep nie. ") + missing);
        row("cannot create", Edition::English, "create",
            QStringLiteral("Cannot create folder \"/proc/self/fdinfo/data\". ") + missing);
        row("cannot write", Edition::Afrikaans, "write",
            QStringLiteral("Kan nie in vouer \"/proc/self/fdinfo\" skryf nie. ") + missing);
        row("cannot write", Edition::English, "write",
            QStringLiteral("Cannot write in folder \"/proc/self/fdinfo\". ") + missing);
        row("shared and empty", Edition::Afrikaans, "shared",
            QString::fromUtf8("Gedeelde vouer \"%1/shared %2\" bevat geen lêers nie. Sit die hospitaal se lêers "
                              "daarin; geen voorbeelde word na 'n gedeelde vouer gekopieer nie."));
        row("shared and empty", Edition::English, "shared",
            QStringLiteral("Shared folder \"%1/shared %2\" holds no files. Put the hospital's files in it; no "
                           "samples are copied into a shared folder."));
        row("cannot copy", Edition::Afrikaans, "copy",
            QStringLiteral("Kan nie \"%1/no samples\" na vouer \"%1/copy %2\" kopieer nie. ") + missing);
        row("cannot copy", Edition::English, "copy",
            QStringLiteral("Cannot copy \"%1/no samples\" into folder \"%1/copy %2\". ") + missing);
        row("hospital's folder missing", Edition::Afrikaans, "given",
            QString::fromUtf8("Vouer \"%1/srv\" bestaan nie; HOSPITAL_DATA_HOME sê die data is daar. Maak die vouer "
                              "of koppel sy gedeelde skyf, of verbeter HOSPITAL_DATA_HOME."));
        row("hospital's folder missing", Edition::English, "given",
            QStringLiteral("Folder \"%1/srv\" does not exist; HOSPITAL_DATA_HOME says the data is there. Make the "
                           "folder or mount its share, or correct HOSPITAL_DATA_HOME."));
    }

    void messagesInTheEditionsLanguage()
    {
        QFETCH(Edition, edition);
        QFETCH(QString, fault);
        QFETCH(QString, message);
        const QString tag = edition == Edition::Afrikaans ? QStringLiteral("af") : QStringLiteral("en");
        // The tag keeps the two languages apart. makeFolder() fails on a folder that exists, so
        // the second row could not use the first one's name.
        const QString shared = FRoot.filePath(QStringLiteral("shared ") + tag);
        QString raised;
        if (fault == u"create") {
            raised = errorMessage(
                [&] { DataFolder::prepare(QStringLiteral("/proc/self/fdinfo/data"), FSamples, {}, edition); });
        } else if (fault == u"write") {
            raised = errorMessage(
                [&] { DataFolder::prepare(QStringLiteral("/proc/self/fdinfo"), FSamples, {}, edition); });
        } else if (fault == u"shared") {
            QVERIFY(makeFolder(shared, 02770));
            raised = errorMessage([&] { DataFolder::prepare(shared, FSamples, {}, edition); });
        } else if (fault == u"copy") {
            const QString folder = FRoot.filePath(QStringLiteral("copy ") + tag);
            raised = errorMessage(
                [&] { DataFolder::prepare(folder, FRoot.filePath(QStringLiteral("no samples")), {}, edition); });
        } else {
            raised = errorMessage([&] {
                // This message comes from requireGiven() and not from prepare(). It is given the
                // folder, which does not exist, and the name of the variable to mention.
                DataFolder::requireGiven({FRoot.filePath(QStringLiteral("srv"))}, QStringLiteral("HOSPITAL_DATA_HOME"),
                                         edition);
            });
        }
        // The placeholders are filled in here because the rows are written without the temporary
        // folder's path, which changes from run to run.
        QCOMPARE(raised, message.replace(QStringLiteral("%1"), FRoot.path()).replace(QStringLiteral("%2"), tag));
    }

    // The README's shared setup as two users of one group meet it, with the
    // default umask: each can append to the transfer file and replace a report
    // the other made; the private folder stays private.
    void sharedFolderServesEveryUserOfItsGroup()
    {
        // The object stands outside the checks, so its destructor removes the users, the group and
        // the folder when a failed check returns early.
        TwoUsers users;
        if (!users.ready()) {
            // On a developer's machine the test may be skipped, but in CI a skip would hide that
            // the shared setup was not tested at all.
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL("CI must be able to make two users and a group");
            QSKIP("two users and a group cannot be made here (needs root)");
        }
        // The desks are child processes and inherit this mask. It takes the group's write bit from
        // new files, so plain file creation would give 0644 and the second user could not append.
        const UmaskScope defaultMask(022);
        const QString home = users.stage() + QStringLiteral("/hospital");
        const QString samples = users.stage() + QStringLiteral("/samples");
        const QString ward = home + QStringLiteral("/ward_register");
        const QString vitals = home + QStringLiteral("/vitals_report");
        const QString ownFolder = users.stage() + QStringLiteral("/own/vitals_report");
        // The setgid bit passes the folder's group on to what is made inside, which is how both
        // users come to share the files.
        QVERIFY(makeFolder(home, 02770, users.group()) && makeFolder(ward, 02770, users.group())
                && makeFolder(vitals, 02770, users.group()));
        QVERIFY(QDir().mkpath(samples) && QFile::copy(FSamples + QStringLiteral("/INFO.TXT"), samples + "/INFO.TXT"));
        // prepare() will run as the first user and must make vitals_report in here, so that user
        // has to own the parent folder.
        QVERIFY(
            makeFolder(users.stage() + QStringLiteral("/own"), 0755)
            && ::chown(QFile::encodeName(users.stage() + QStringLiteral("/own")).constData(), users.uid(0), gid_t(-1))
                == 0);

        // The same action with the same samples is run on two folders: the shared one is refused
        // its samples with a message, and the user's own gets them.
        QCOMPARE(users.asUser(0, {QStringLiteral("prepare"), vitals, samples}), DataFolder::sharedEmptyText(vitals));
        QCOMPARE(entries(vitals), QStringList());
        QCOMPARE(users.asUser(0, {QStringLiteral("prepare"), ownFolder, samples}), QStringLiteral("ok"));
        // Under a mask of 022 a plain new folder would be 0755 and a file 0644, so 0700 and 0600
        // show that privacy does not depend on the user's mask.
        QCOMPARE(factsOf(ownFolder).mode, mode_t(0700));
        QCOMPARE(factsOf(ownFolder + QStringLiteral("/INFO.TXT")).mode, mode_t(0600));

        const QString transfers = ward + QStringLiteral("/ICUWARD.txt");
        QCOMPARE(users.asUser(0, {QStringLiteral("append"), transfers, QStringLiteral("Anna")}), QStringLiteral("ok"));
        QCOMPARE(users.asUser(1, {QStringLiteral("append"), transfers, QStringLiteral("Piet")}), QStringLiteral("ok"));
        QCOMPARE(readBytes(transfers), QByteArray("Anna\r\nPiet\r\n"));
        // 0664 despite the mask shows that the writer gave the group its write bit, without which
        // the second append would have failed.
        QCOMPARE(factsOf(transfers).mode, mode_t(0664));
        QCOMPARE(factsOf(transfers).group, users.group());

        const QString report = vitals + QStringLiteral("/Report.rtf");
        QCOMPARE(users.asUser(0, {QStringLiteral("save"), report, QStringLiteral("first")}), QStringLiteral("ok"));
        QCOMPARE(factsOf(report).mode, mode_t(0664));
        // The second user replaces the first one's report, and then the first replaces the
        // second's, so the rights must survive a change of writer in both directions.
        QCOMPARE(users.asUser(1, {QStringLiteral("save"), report, QStringLiteral("second")}), QStringLiteral("ok"));
        QCOMPARE(users.asUser(0, {QStringLiteral("save"), report, QStringLiteral("third")}), QStringLiteral("ok"));
        QCOMPARE(readBytes(report), QByteArray("third"));
        QCOMPARE(factsOf(report).mode, mode_t(0664));
        // The mode alone would not be enough: with another group on the file, 0664 would let the
        // wrong users write.
        QCOMPARE(factsOf(report).group, users.group());
    }

    void programWorksInItsDataFolder()
    {
        ScriptedDialogsScope dialogs;
        const QString path = FRoot.filePath(QStringLiteral("program"));
        Application::useDataFolder(path, FSamples);
        QCOMPARE(programFolder(), path + u'/');
        QCOMPARE(QDir::currentPath(), path);
        // The bare file name is found through the current folder, so this shows that relative
        // paths lead into the data folder.
        QCOMPARE(readBytes(QStringLiteral("INFO.TXT")), kInfo);
        QVERIFY(dialogs.shown.isEmpty());
    }

    void programStartsWhenItsDataFolderCannotBeMade()
    {
        ScriptedDialogsScope dialogs;
        const QString path = QStringLiteral("/proc/self/fdinfo/data");
        Application::useDataFolder(path, FSamples);
        // The reason ends in a full stop here, unlike the one in the text that prepare() raises,
        // because this is the message as the dialog shows it.
        QCOMPARE(dialogs.errors(),
                 QStringList{DataFolder::cannotCreateText(path, QStringLiteral("No such file or directory."))});
        // The process stays where it was, since there is no folder to move into.
        QCOMPARE(QDir::currentPath(), FStartFolder);
        // Nothing is found beside the program rather than files of another folder.
        QCOMPARE(programFolder(), path + u'/');
    }
};

int main(int argc, char** argv)
{
    // The arguments are read from argv directly, because they decide which kind of application
    // object is made.
    const QStringList args = [&] {
        QStringList all;
        for (int i = 1; i < argc; ++i)
            all << QString::fromLocal8Bit(argv[i]);
        return all;
    }();
    // The desk runs under another user's account and shows no window, so it gets an application
    // object without a GUI, and the test class is not made at all.
    if (args.value(0) == QLatin1String("--as-desk")) {
        QCoreApplication app(argc, argv);
        return actAsDesk(args.mid(1));
    }
    QApplication app(argc, argv);
    TestDataFolder test;
    // qExec() returns the number of failed tests, so the exit code is 0 when none failed.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_data_folder.moc"
