// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/errors/app_error.h"
#include "platform/files/file_io.h"
#include "platform/files/line_appender.h"
#include "platform/files/text_file.h"
#include "platform/testing/error_message.h"
#include "platform/testing/file_bytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using platform::testing::errorMessage;
using platform::testing::readBytes;
using platform::testing::writeBytes;

// A second desk is this test program started again with "--desk": a real
// process on the same file. It reports over its standard output and waits on
// its standard input, so the test orders the two desks without sleeping.
namespace desk {

// Tells the test where this desk stands, at once.
void say(char what)
{
    if (::write(STDOUT_FILENO, &what, 1) != 1)
        std::_Exit(3);
}

void waitForGo()
{
    char go = 0;
    if (::read(STDIN_FILENO, &go, 1) != 1)
        std::_Exit(3);
}

// The failing desk: its line goes half or whole to the file, then it stops
// until told to fail, while the other desk tries its own append.
ssize_t halfThenFail(int fd, const void* bytes, size_t size)
{
    static bool wroteHalf = false;
    if (!wroteHalf) {
        wroteHalf = true;
        return ::write(fd, bytes, size / 2);
    }
    say('s');
    waitForGo();
    errno = ENOSPC;
    return -1;
}

int syncFails(int fd)
{
    static bool failed = false;
    if (failed)
        return ::fsync(fd);
    failed = true;
    say('s');
    waitForGo();
    errno = EIO;
    return -1;
}

// The waiting desk says when it first finds the lock taken.
int lockSaysWhenBusy(int fd, int command, struct flock* lock)
{
    static bool said = false;
    const int result = ::fcntl(fd, command, lock);
    if (result != 0 && (errno == EAGAIN || errno == EACCES) && !said) {
        const int error = errno;
        said = true;
        say('w');
        errno = error;
    }
    return result;
}

// One byte a call: without the lock two desks' lines would mix.
ssize_t byteByByte(int fd, const void* bytes, size_t size)
{
    return ::write(fd, bytes, size > 0 ? 1 : 0);
}

int append(const QString& file, const QString& line, TextFileWriter::Mode mode)
{
    try {
        TextFileWriter writer(file, mode);
        writer.writeLine(line);
        writer.close();
        std::printf("ok");
    } catch (const AppError& error) {
        std::printf("%s", qPrintable(error.message()));
    }
    return 0;
}

// --desk FAULT FILE LINE [COUNT]
int run(const QStringList& args)
{
    const QString fault = args.value(0);
    const QString file = args.value(1);
    const QString line = args.value(2);
    FileIo io = fileIo();
    if (fault == QLatin1String("hold")) {
        // Another desk in the middle of its append, holding the lock.
        const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY);
        struct flock lock
        {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (fd < 0 || ::fcntl(fd, F_SETLK, &lock) != 0)
            return 2;
        say('h');
        waitForGo();
        return 0;
    }
    if (fault == QLatin1String("write"))
        io.write = &halfThenFail;
    else if (fault == QLatin1String("sync"))
        io.sync = &syncFails;
    else if (fault == QLatin1String("wait") || fault == QLatin1String("create"))
        io.setLock = &lockSaysWhenBusy;
    else if (fault == QLatin1String("bytes"))
        io.write = &byteByByte;
    const FileIoScope scope(io);
    const auto mode = fault == QLatin1String("create") ? TextFileWriter::Mode::Create
                                                       : TextFileWriter::Mode::AppendOrCreate;
    const int count = qMax(1, args.value(3).toInt());
    for (int i = 0; i < count; ++i)
        append(file, count == 1 ? line : QStringLiteral("%1 %2 of a line long enough to be cut").arg(line).arg(i),
               mode);
    std::fflush(stdout);
    return 0;
}

} // namespace desk

namespace {

void startDesk(QProcess& process, const QStringList& args)
{
    process.setProgram(QCoreApplication::applicationFilePath());
    process.setArguments(QStringList{QStringLiteral("--desk")} + args);
    process.start();
    QVERIFY(process.waitForStarted());
}

// The next thing a desk says; empty when it ended first.
QByteArray heard(QProcess& process)
{
    if (process.bytesAvailable() == 0 && !process.waitForReadyRead(60000))
        return {};
    return process.read(1);
}

QString finalWord(QProcess& process)
{
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return QString::fromLocal8Bit(process.readAll());
}

mode_t modeOf(const QString& path)
{
    struct stat info
    {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

class TestLineAppender : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(FDir.isValid()); }

    // Desk B's append fails at its write or its sync after desk A has begun
    // its own; A's confirmed line must survive B taking its bytes back, also
    // when B's failed line was the first of a file it made and takes away.
    void failingDeskTakesBackOnlyItsOwnLine_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("failure");
        QTest::newRow("write fails half way") << "write" << QByteArray("Anna\tR  325,00\r\n") << "I/O error 112";
        QTest::newRow("sync fails") << "sync" << QByteArray("Anna\tR  325,00\r\n") << "I/O error 1117";
        QTest::newRow("new file, write fails") << "write" << QByteArray("<missing>") << "I/O error 112";
        QTest::newRow("new file, sync fails") << "sync" << QByteArray("<missing>") << "I/O error 1117";
    }

    void failingDeskTakesBackOnlyItsOwnLine()
    {
        QFETCH(QString, fault);
        QFETCH(QByteArray, before);
        QFETCH(QString, failure);
        const QString path = FDir.filePath(QStringLiteral("ICUWARD.txt"));
        QFile::remove(path);
        if (before != "<missing>")
            QVERIFY(writeBytes(path, before));

        QProcess failing;
        startDesk(failing, {fault, path, QStringLiteral("Desk B\tR  423,00")});
        QCOMPARE(heard(failing), QByteArray("s"));
        QProcess confirmed;
        startDesk(confirmed, {QStringLiteral("wait"), path, QStringLiteral("Desk A\tR  876,00")});
        QCOMPARE(heard(confirmed), QByteArray("w"));
        failing.write("g");
        QCOMPARE(finalWord(failing), failure);
        QCOMPARE(finalWord(confirmed), QStringLiteral("ok"));

        const QByteArray kept = before == "<missing>" ? QByteArray() : before;
        QCOMPARE(readBytes(path), kept + "Desk A\tR  876,00\r\n");
    }

    void linesOfTwoDesksNeverInterleave()
    {
        const QString path = FDir.filePath(QStringLiteral("both.txt"));
        QFile::remove(path);
        const int perDesk = 40;
        QProcess first;
        QProcess second;
        startDesk(first, {QStringLiteral("bytes"), path, QStringLiteral("first"), QString::number(perDesk)});
        startDesk(second, {QStringLiteral("bytes"), path, QStringLiteral("second"), QString::number(perDesk)});
        QCOMPARE(finalWord(first), QStringLiteral("ok").repeated(perDesk));
        QCOMPARE(finalWord(second), QStringLiteral("ok").repeated(perDesk));

        QStringList expected;
        for (const char* desk : {"first", "second"})
            for (int i = 0; i < perDesk; ++i)
                expected << QStringLiteral("%1 %2 of a line long enough to be cut").arg(QLatin1String(desk)).arg(i);
        QStringList lines = QString::fromLatin1(readBytes(path)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.takeLast(), QString());
        lines.sort();
        expected.sort();
        QCOMPARE(lines, expected);
    }

    void lockHeldTooLongChangesNothing()
    {
        const QString path = FDir.filePath(QStringLiteral("held.txt"));
        QVERIFY(writeBytes(path, "kept\r\n"));
        QProcess holder;
        startDesk(holder, {QStringLiteral("hold"), path});
        QCOMPARE(heard(holder), QByteArray("h"));
        const QString message = errorMessage<InOutError>([&] {
            TextFileWriter writer(path, TextFileWriter::Mode::AppendOrCreate, std::chrono::milliseconds(300));
            writer.writeLine(QStringLiteral("late"));
            writer.close();
        });
        holder.write("g");
        QCOMPARE(finalWord(holder), QString());
        QCOMPARE(message, QStringLiteral("I/O error 32"));
        QCOMPARE(readBytes(path), QByteArray("kept\r\n"));
    }

    // A desk that makes the file anew waits for the lock of a desk in the
    // middle of its append before it empties the file.
    void creatingWaitsForTheLockBeforeEmptying()
    {
        const QString path = FDir.filePath(QStringLiteral("made.txt"));
        QVERIFY(writeBytes(path, "kept\r\n"));
        QProcess holder;
        startDesk(holder, {QStringLiteral("hold"), path});
        QCOMPARE(heard(holder), QByteArray("h"));
        QProcess creating;
        startDesk(creating, {QStringLiteral("create"), path, QStringLiteral("new")});
        QCOMPARE(heard(creating), QByteArray("w"));
        QCOMPARE(readBytes(path), QByteArray("kept\r\n"));
        holder.write("g");
        QCOMPARE(finalWord(holder), QString());
        QCOMPARE(finalWord(creating), QStringLiteral("ok"));
        QCOMPARE(readBytes(path), QByteArray("new\r\n"));
    }

    // With the default umask 022 a file made in a folder shared through its
    // group must still be writable by the next user of the group.
    void newFileIsLeftToTheUmaskAndSharedWithTheFolderGroup_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<int>("umask");
        QTest::addColumn<int>("fileMode");
        QTest::newRow("private folder") << 0700 << 022 << 0644;
        QTest::newRow("group folder 2770") << 02770 << 022 << 0664;
        QTest::newRow("group folder 2770, umask 077") << 02770 << 077 << 0660;
        QTest::newRow("setgid, group may not write") << 02750 << 022 << 0644;
        QTest::newRow("group-writable without setgid") << 0770 << 022 << 0644;
        QTest::newRow("umask 002") << 0755 << 002 << 0664;
    }

    void newFileIsLeftToTheUmaskAndSharedWithTheFolderGroup()
    {
        QFETCH(int, folderMode);
        QFETCH(int, umask);
        QFETCH(int, fileMode);
        const QString folder = FDir.filePath(QStringLiteral("modes"));
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkdir(folder));
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);
        const mode_t saved = ::umask(mode_t(umask));
        for (const auto mode : {TextFileWriter::Mode::AppendOrCreate, TextFileWriter::Mode::Create}) {
            const QString path = folder + (mode == TextFileWriter::Mode::Create ? "/made.txt" : "/ICUWARD.txt");
            TextFileWriter writer(path, mode);
            writer.writeLine(QStringLiteral("x"));
            writer.close();
            QCOMPARE(modeOf(path), mode_t(fileMode));
        }
        ::umask(saved);
    }

    // Without it a power cut can leave the synced line in a file whose name
    // was never written down.
    void newFileHasItsFolderSynced()
    {
        static QList<bool> syncedFolder;
        syncedFolder.clear();
        FileIo io = fileIo();
        io.sync = [](int fd) {
            struct stat info
            {};
            syncedFolder << (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode));
            return ::fsync(fd);
        };
        const FileIoScope scope(io);
        const QString path = FDir.filePath(QStringLiteral("first.txt"));
        QFile::remove(path);
        for (int i = 0; i < 2; ++i) {
            TextFileWriter writer(path, TextFileWriter::Mode::AppendOrCreate);
            writer.writeLine(QStringLiteral("line"));
            writer.close();
        }
        QCOMPARE(syncedFolder, (QList<bool>{false, true, false}));
    }

    // A power cut kept part of the last line, without its line end. The next
    // transfer's line starts on a line of its own; the fragment's bytes stay
    // as they were, since the unit may have read them.
    void lineAfterACutShortLineStartsAfresh_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        const QByteArray whole = "Anna Smit\tR  325.00\r\n";
        const QByteArray next = "Piet Pompies\tR  325.00\r\n";
        QTest::newRow("cut in the line") << whole + "Anna Smit\tR" << whole + "Anna Smit\tR\r\n" + next;
        QTest::newRow("cut between CR and LF") << whole + "Anna Smit\tR  325.00\r" << whole + whole + next;
        QTest::newRow("the only line, cut") << QByteArray("Anna") << "Anna\r\n" + next;
        QTest::newRow("whole lines") << whole << whole + next;
        QTest::newRow("empty file") << QByteArray() << next;
    }

    void lineAfterACutShortLineStartsAfresh()
    {
        QFETCH(QByteArray, before);
        const QString path = FDir.filePath(QStringLiteral("ICUWARD.txt"));
        QVERIFY(writeBytes(path, before));
        TextFileWriter writer(path, TextFileWriter::Mode::AppendOrCreate);
        writer.writeLine(QStringLiteral("Piet Pompies\tR  325.00"));
        writer.close();
        QTEST(readBytes(path), "after");
    }

private:
    QTemporaryDir FDir;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.value(0) == QLatin1String("--desk"))
        return desk::run(args.mid(1));
    TestLineAppender test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_line_appender.moc"
