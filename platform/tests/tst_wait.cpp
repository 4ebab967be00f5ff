// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/text_file.h"
#include "platform/wait/wait.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <unistd.h>

using namespace platform;
using namespace std::chrono_literals;

namespace {

// A window's side of the waits, kept as a record of what the waits asked of
// it; the close box is pressed by setting `closePressed`.
class RecordingHost : public WaitHost
{
public:
    void serve(int ms, bool closeEnds) override
    {
        ++served;
        lastMs = ms;
        lastCloseEnds = closeEnds;
        if (onServe)
            onServe();
    }
    void end() override { ++ended; }
    bool closeAsked() const override { return closePressed; }
    void showBusy() override { ++busy; }
    void endBusy() override { --busy; }

    int served = 0;
    int ended = 0;
    int lastMs = -1;
    bool lastCloseEnds = false;
    bool closePressed = false;
    int busy = 0;
    // What the window does in its turn (another program finishing a line).
    std::function<void()> onServe;
};

// Installs a host for one test and takes it away after, so that no test
// leaves a window behind for the next.
class InstalledHost
{
public:
    InstalledHost() { installWaitHost(&host); }
    ~InstalledHost() { installWaitHost(nullptr); }
    RecordingHost host;
};

struct Pipe
{
    Pipe()
    {
        if (::pipe2(fds, O_CLOEXEC) != 0)
            qFatal("pipe2 failed");
    }
    ~Pipe()
    {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    int fds[2];
};

} // namespace

class TestWait : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aWaitEndsAtItsLimitAndNotBefore();
    void restartCountsTheLimitFromNow();
    void theCloseBoxEndsOnlyAWaitItMayEnd_data();
    void theCloseBoxEndsOnlyAWaitItMayEnd();
    void theWindowIsServedAndGivenBackOnce();
    void aWaitOffTheWindowsThreadLeavesTheWindowAlone();
    void pollAnswersAtOnceWhenTheFileIsReady();
    void pollServesTheWindowWhileNothingComes();
    void aBusyPointerLastsAsLongAsItsObject();
    void theReadersPauseForALineServesTheWindow();
};

void TestWait::aWaitEndsAtItsLimitAndNotBefore()
{
    Wait wait(200ms);
    QVERIFY(!wait.expired());
    QVERIFY(wait.remaining() <= 200ms);
    // A slice longer than the limit is cut at the limit: the pause ends with
    // the wait, not with the slice.
    const auto start = std::chrono::steady_clock::now();
    QVERIFY(!wait.pause(10s));
    const auto spent = std::chrono::steady_clock::now() - start;
    QVERIFY(spent >= 200ms);
    QVERIFY(spent < 5s);
    QVERIFY(wait.expired());
    QVERIFY(!wait.pause(10ms));
}

void TestWait::restartCountsTheLimitFromNow()
{
    Wait wait(300ms);
    QVERIFY(wait.pause(200ms));
    QVERIFY(wait.remaining() <= 100ms);
    wait.restart();
    QVERIFY(wait.remaining() > 200ms);
    QVERIFY(wait.pause(200ms));
    QVERIFY(!wait.expired());
}

void TestWait::theCloseBoxEndsOnlyAWaitItMayEnd_data()
{
    QTest::addColumn<bool>("ended");
    QTest::newRow("a wait the close box ends") << true;
    QTest::newRow("a wait that drops the close box") << false;
}

void TestWait::theCloseBoxEndsOnlyAWaitItMayEnd()
{
    QFETCH(bool, ended);
    InstalledHost window;
    Wait wait(10s, ended ? Wait::Close::EndsWait : Wait::Close::Dropped);
    QVERIFY(wait.pause(1ms));
    QCOMPARE(window.host.lastCloseEnds, ended);
    window.host.closePressed = true;
    QCOMPARE(wait.closeAsked(), ended);
    QCOMPARE(wait.pause(1ms), !ended);
    QVERIFY(!wait.expired());
}

void TestWait::theWindowIsServedAndGivenBackOnce()
{
    InstalledHost window;
    {
        Wait unused(1s);
    }
    QCOMPARE(window.host.ended, 0);
    {
        Wait wait(1s);
        QVERIFY(wait.pause(20ms));
        QVERIFY(window.host.served >= 1);
        QVERIFY(window.host.lastMs > 0 && window.host.lastMs <= 20);
        wait.release();
        QCOMPARE(window.host.ended, 1);
        // Served again after a release, and given back again at its end.
        QVERIFY(wait.pause(1ms));
    }
    QCOMPARE(window.host.ended, 2);
}

void TestWait::aWaitOffTheWindowsThreadLeavesTheWindowAlone()
{
    InstalledHost window;
    bool paused = false;
    QThread* worker = QThread::create([&paused] {
        Wait wait(1s, Wait::Close::EndsWait);
        paused = wait.pause(5ms);
    });
    worker->start();
    QVERIFY(worker->wait(5000));
    delete worker;
    QVERIFY(paused);
    QCOMPARE(window.host.served, 0);
    QCOMPARE(window.host.ended, 0);
}

void TestWait::pollAnswersAtOnceWhenTheFileIsReady()
{
    InstalledHost window;
    Pipe pipe;
    QCOMPARE(::write(pipe.fds[1], "x", 1), ssize_t(1));
    Wait wait(1s);
    QVERIFY(wait.poll(pipe.fds[0], POLLIN, 500ms) & POLLIN);
    QCOMPARE(window.host.served, 0);
}

void TestWait::pollServesTheWindowWhileNothingComes()
{
    InstalledHost window;
    Pipe pipe;
    Wait wait(100ms);
    int polls = 0;
    while (!wait.expired() && polls < 1000) {
        QCOMPARE(wait.poll(pipe.fds[0], POLLIN, 30ms), 0);
        ++polls;
    }
    QVERIFY(wait.expired());
    QVERIFY(window.host.served >= 1);
    // A poll past the limit does not wait on.
    const auto start = std::chrono::steady_clock::now();
    QCOMPARE(wait.poll(pipe.fds[0], POLLIN, 5s), 0);
    QVERIFY(std::chrono::steady_clock::now() - start < 2s);
}

void TestWait::aBusyPointerLastsAsLongAsItsObject()
{
    InstalledHost window;
    {
        BusyPointer busy;
        QCOMPARE(window.host.busy, 1);
    }
    QCOMPARE(window.host.busy, 0);
    installWaitHost(nullptr);
    BusyPointer withoutWindow;
    QCOMPARE(window.host.busy, 0);
}

// The text reader's pause for a line that another program is still writing
// is a wait like the others: the window is served during it, and a line
// finished meanwhile is read whole.
void TestWait::theReadersPauseForALineServesTheWindow()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ICU.txt"));
    const QByteArray written("08:00,AB12,T,36.5\r\n09:00,AB12,T,3");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(written), written.size());
    // Changed later than now: still being written, however slowly this runs.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
    file.close();

    InstalledHost window;
    window.host.onServe = [&path, &written] {
        QFile writer(path);
        if (writer.size() == written.size() && writer.open(QIODevice::Append))
            writer.write("7.25\r\n");
    };
    TextFileReader reader(path, TextFileReader::LastLine::WaitWhileWritten);
    QStringList lines;
    QString line;
    while (reader.readLine(line))
        lines.append(line);
    reader.close();
    QCOMPARE(lines, (QStringList{"08:00,AB12,T,36.5", "09:00,AB12,T,37.25"}));
    QVERIFY(!reader.lastLineLeftOut());
    QVERIFY(window.host.served >= 1);
    QCOMPARE(window.host.ended, 1); // given back when the pause ended
    QCOMPARE(window.host.busy, 0);
}

QTEST_GUILESS_MAIN(TestWait)
#include "tst_wait.moc"
