// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/file_io.h"
#include "platform/files/whole_file_writer.h"
#include "platform/testing/file_bytes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using platform::testing::readBytes;
using platform::testing::writeBytes;

namespace {

using Stage = WholeFileWriter::Stage;

// Hidden entries are included because scratch names begin with a dot, so a leftover one would
// otherwise escape the tests. The list comes sorted by name, ready to compare with an expected
// list.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The mask 07777 keeps the setuid, setgid and sticky bits along with the permissions. A failed
// stat gives 0, which no row of the permissions test expects.
mode_t modeOf(const QString& path)
{
    struct stat info
    {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Turns the writer's exception into a value that a test can compare: the stage that failed, or
// nullopt when the save went through. Exceptions of other types pass on to the caller.
std::optional<Stage> failureOf(const QString& path, const QByteArray& bytes, WholeFileWriter::Options options = {})
{
    try {
        WholeFileWriter::writeFile(path, bytes, options);
    } catch (const WholeFileWriter::Failure& failure) {
        return failure.stage();
    }
    return std::nullopt;
}

// Builds a name in the pattern of the writer's scratch files, with a fixed ending: "Report.rtf",
// "desk-7" and 4242 give ".Report.rtf.desk-7.4242.aB3dE9".
QString scratchOf(const QString& name, const QByteArray& host, qint64 pid)
{
    return QStringLiteral(".%1.%2.%3.aB3dE9").arg(name, QString::fromLatin1(host)).arg(pid);
}

// A save that a crash ends half way: the test kills it once its bytes are written.
int crashingSave(const QString& path)
{
    WholeFileWriter writer(path, {});
    writer.write("{\\rtf1 a patient's readings");
    // This byte tells the waiting test that write() has returned. It must be flushed, since stdout
    // into a pipe is buffered and the loop below never returns to flush it.
    std::printf("w");
    std::fflush(stdout);
    for (;;)
        ::pause();
}

} // namespace

// Most tests save through failureOf() and then compare the stage, the bytes under the final name
// and the folder's entries. To make a step fail or to record it, a test copies fileIo(), replaces
// one call in the copy and holds a FileIoScope on it during the save.
class TestWholeFileWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each case in a folder of its own, so that it sees only its own files.
    void init()
    {
        // Qt Test calls init() before each test function and each data row. Replacing the old
        // QTemporaryDir destroys it, which removes its folder with whatever the last case left
        // there.
        FDir.emplace();
        QVERIFY(FDir->isValid());
    }

    void newFileAppearsWholeAndOldFileIsReplaced()
    {
        const QString path = FDir->filePath(QStringLiteral("Report.rtf"));
        QCOMPARE(failureOf(path, "first"), std::nullopt);
        QCOMPARE(readBytes(path), QByteArray("first"));
        QCOMPARE(failureOf(path, "second"), std::nullopt);
        QCOMPARE(readBytes(path), QByteArray("second"));
        QCOMPARE(entries(FDir->path()), QStringList{QStringLiteral("Report.rtf")});
    }

    // A write or sync that fails keeps the old file whole, or leaves no file,
    // and never the scratch file with its patient data.
    void failedWriteLeavesTheFolderAsItWas_data()
    {
        QTest::addColumn<bool>("failSync");
        QTest::addColumn<QByteArray>("before");
        // "<missing>" stands for no file: the test then writes none beforehand, and expects the
        // same text from readBytes() afterwards.
        QTest::newRow("write fails, new file") << false << QByteArray("<missing>");
        QTest::newRow("write fails, old file") << false << QByteArray("old report");
        QTest::newRow("sync fails, new file") << true << QByteArray("<missing>");
        QTest::newRow("sync fails, old file") << true << QByteArray("old report");
    }

    void failedWriteLeavesTheFolderAsItWas()
    {
        QFETCH(bool, failSync);
        QFETCH(QByteArray, before);
        const QString path = FDir->filePath(QStringLiteral("Report.rtf"));
        QFile::remove(path);
        if (before != "<missing>")
            QVERIFY(writeBytes(path, before));
        FileIo io = fileIo();
        if (failSync)
            io.sync = [](int) {
                errno = EIO;
                return -1;
            };
        else
            io.write = [](int fd, const void* bytes, size_t size) -> ssize_t {
                // Half the bytes really go out before the error, so there is partly written data
                // to clean up. If the 33 bytes of the new report come in one call, 16 are written.
                if (::write(fd, bytes, size / 2) < 0)
                    return -1;
                errno = ENOSPC;
                return -1;
            };
        std::optional<Stage> failure;
        {
            const FileIoScope scope(io);
            failure = failureOf(path, "a new report, longer than the old");
        }
        // A failed sync of the file counts as the Write stage too, as the new bytes do not yet
        // have the final name.
        QCOMPARE(failure, std::optional(Stage::Write));
        QCOMPARE(readBytes(path), before);
        QCOMPARE(entries(FDir->path()), before == "<missing>" ? QStringList() : QStringList{"Report.rtf"});
    }

    // Synced before the rename, the bytes are safe; synced after it, the name.
    void folderIsSyncedOnceTheNameIsInPlace()
    {
        // Static, because the sync lambda below captures nothing and can still reach these.
        static QString path;
        static QStringList syncs;
        path = FDir->filePath(QStringLiteral("Report.rtf"));
        syncs.clear();
        FileIo io = fileIo();
        io.sync = [](int fd) {
            struct stat info
            {};
            ::fstat(fd, &info);
            // Reads the file under the final name, not the descriptor being synced, so each entry
            // shows whether the rename had happened by then.
            syncs << QStringLiteral("%1 with %2")
                         .arg(S_ISDIR(info.st_mode) ? "folder" : "file", QString::fromLatin1(readBytes(path)));
            return ::fsync(fd);
        };
        QVERIFY(writeBytes(path, "old"));
        const FileIoScope scope(io);
        QCOMPARE(failureOf(path, "new"), std::nullopt);
        QCOMPARE(syncs, (QStringList{"file with old", "folder with new"}));
    }

    // Once the new file has the name, a folder that cannot be synced is no
    // failed write: the file is in place, but may not survive a power cut.
    void folderSyncFailsWithTheNewFileInPlace()
    {
        const QString path = FDir->filePath(QStringLiteral("Report.rtf"));
        QVERIFY(writeBytes(path, "old"));
        FileIo io = fileIo();
        io.sync = [](int fd) {
            struct stat info
            {};
            // Fails the folder's sync alone; the file's own sync goes through, so the save gets as
            // far as the rename.
            if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
                errno = EIO;
                return -1;
            }
            return ::fsync(fd);
        };
        std::optional<Stage> failure;
        {
            const FileIoScope scope(io);
            failure = failureOf(path, "new");
        }
        QCOMPARE(failure, std::optional(Stage::FolderSync));
        QCOMPARE(readBytes(path), QByteArray("new"));
        QCOMPARE(entries(FDir->path()), QStringList{QStringLiteral("Report.rtf")});
    }

    void permissionsOfTheNewFile_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<int>("oldMode"); // 0: no old file
        QTest::addColumn<int>("asked");   // -1: none asked
        QTest::addColumn<int>("fileMode");
        // The test runs with umask 022, so a plain new file gets 0666 less 022, which is 0644. A
        // folder with both setgid and group write (02770) adds group write, 0664; 02750 lacks the
        // group's write bit and stays at 0644.
        QTest::newRow("new, private folder") << 0700 << 0 << -1 << 0644;
        QTest::newRow("new, group folder 2770") << 02770 << 0 << -1 << 0664;
        QTest::newRow("new, setgid but group may not write") << 02750 << 0 << -1 << 0644;
        QTest::newRow("replaced keeps its bits") << 02770 << 0600 << -1 << 0600;
        QTest::newRow("asked for a private copy") << 02770 << 0 << 0600 << 0600;
    }

    void permissionsOfTheNewFile()
    {
        QFETCH(int, folderMode);
        QFETCH(int, oldMode);
        QFETCH(int, asked);
        QFETCH(int, fileMode);
        const QString folder = FDir->filePath(QStringLiteral("modes"));
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkdir(folder));
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);
        const QString path = folder + QStringLiteral("/Report.rtf");
        if (oldMode != 0) {
            QVERIFY(writeBytes(path, "old"));
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(oldMode)), 0);
        }
        WholeFileWriter::Options options;
        if (asked >= 0)
            options.mode = mode_t(asked);
        // The umask belongs to the whole process and is put back before the checks, because a
        // failing QCOMPARE returns from the function at once.
        const mode_t saved = ::umask(022);
        const std::optional<Stage> failure = failureOf(path, "report", options);
        ::umask(saved);
        QCOMPARE(failure, std::nullopt);
        QCOMPARE(modeOf(path), mode_t(fileMode));
    }

    void fileThatMayNotBeReplacedStays()
    {
        const QString path = FDir->filePath(QStringLiteral("INFO.TXT"));
        QVERIFY(writeBytes(path, "the hospital's own"));
        WholeFileWriter::Options options;
        options.replace = false;
        // The refusal comes at the Create stage, and the entries below show that it leaves no
        // scratch file either.
        QCOMPARE(failureOf(path, "sample", options), std::optional(Stage::Create));
        QCOMPARE(readBytes(path), QByteArray("the hospital's own"));
        QCOMPARE(entries(FDir->path()), QStringList{QStringLiteral("INFO.TXT")});
    }

    // The next save into the folder takes away what a crashed save left:
    // from this host when its process is gone, from another after an hour.
    void staleScratchFilesAreRemovedByTheNextSave()
    {
        const QString folder = FDir->filePath(QStringLiteral("scratch"));
        QVERIFY(QDir().mkdir(folder));
        const QByteArray host = WholeFileWriter::scratchHost();

        QProcess crashed;
        // The child is this same test program; main() sends it to crashingSave() on seeing the
        // argument.
        crashed.setProgram(QCoreApplication::applicationFilePath());
        crashed.setArguments({QStringLiteral("--crashing-save"), folder + QStringLiteral("/Report.rtf")});
        crashed.start();
        QVERIFY(crashed.waitForReadyRead(60000));
        crashed.kill();
        // Besides waiting, this reaps the child. Until then its process id would still exist, and
        // the leftover could pass for a running save's.
        QVERIFY(crashed.waitForFinished(60000));
        const QStringList leftByCrash = entries(folder);
        QCOMPARE(leftByCrash.size(), 1);
        QVERIFY(leftByCrash[0].startsWith(QStringLiteral(".Report.rtf.%1.").arg(QString::fromLatin1(host))));

        const QDateTime twoHoursAgo = QDateTime::currentDateTime().addSecs(-2 * 3600);
        const auto make = [&](const QString& name, const QDateTime& time) {
            const QString path = folder + u'/' + name;
            QVERIFY(writeBytes(path, "patient data"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
        };
        // Bears the id of this running test, so it stays although it is two hours old: on the same
        // host the process decides, not the age.
        const QString live = scratchOf(QStringLiteral("Report.rtf"), host, QCoreApplication::applicationPid());
        const QString otherDeskNow = scratchOf(QStringLiteral("Report.rtf"), "desk-7", 4242);
        // Meant for another document than the one saved below, so its removal shows that the
        // clean-up covers the folder and not just one file name.
        const QString otherDeskOld = scratchOf(QStringLiteral("Verslag.rtf"), "desk-7", 4242);
        const QString notScratch = QStringLiteral(".notes.txt");
        make(live, twoHoursAgo);
        make(otherDeskNow, QDateTime::currentDateTime());
        make(otherDeskOld, twoHoursAgo);
        make(notScratch, twoHoursAgo);

        QCOMPARE(failureOf(folder + QStringLiteral("/Other.rtf"), "report"), std::nullopt);
        // The crashed save's file and the old one from desk-7 are missing here, as both must be
        // gone. Sorting matches the order that entries() gives.
        QStringList kept{live, otherDeskNow, notScratch, QStringLiteral("Other.rtf")};
        kept.sort();
        QCOMPARE(entries(folder), kept);
    }

private:
    std::optional<QTemporaryDir> FDir;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Checked before Qt Test sees the arguments, as it would reject an option it does not know.
    // Without arguments value(1) is an empty string and the tests run.
    if (args.value(1) == QLatin1String("--crashing-save"))
        return crashingSave(args.value(2));
    TestWholeFileWriter test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_whole_file_writer.moc"
