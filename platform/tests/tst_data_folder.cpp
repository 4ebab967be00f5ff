// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/app_error.h"
#include "platform/application.h"
#include "platform/data_folder.h"
#include "platform/testing/error_message.h"
#include "platform/testing/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <thread>
#include <vector>

using namespace platform;
using platform::testing::ScriptedDialogsScope;

using platform::testing::errorMessage;

namespace {

const QByteArray kInfo = "AB12,Jan,van der Merwe,2024/03/15\r\n";
const QByteArray kReadings = QByteArray("08:00,AB12,T,36.6\r\n\x1a", 20);

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QString failureOf(const QString& folder, const QString& samples)
{
    return errorMessage([&] { DataFolder::prepare(folder, samples); });
}

} // namespace

class TestDataFolder : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FRoot;
    QString FSamples;
    QString FStartFolder;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(FRoot.isValid());
        FSamples = FRoot.filePath(QStringLiteral("samples"));
        QVERIFY(QDir().mkpath(FSamples));
        writeFile(FSamples + QStringLiteral("/INFO.TXT"), kInfo);
        writeFile(FSamples + QStringLiteral("/ICU.txt"), kReadings);
        QFile::setPermissions(FSamples + QStringLiteral("/ICU.txt"), QFileDevice::ReadOwner | QFileDevice::ReadOther);
        FStartFolder = QDir::currentPath();
    }

    void cleanup()
    {
        Application::resetProgramFolder();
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
        QCOMPARE(readFile(path + QStringLiteral("/INFO.TXT")), kInfo);
        QCOMPARE(readFile(path + QStringLiteral("/ICU.txt")), kReadings);
        const auto privateToOwner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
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
        writeFile(path + QStringLiteral("/INFO.TXT"), own);
        DataFolder::prepare(path, FSamples);
        DataFolder::prepare(path, FSamples);
        QCOMPARE(entries(path), QStringList{QStringLiteral("INFO.TXT")});
        QCOMPARE(readFile(path + QStringLiteral("/INFO.TXT")), own);
    }

    void unusableFolderIsNamed_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("message");
        const QString file = FRoot.filePath(QStringLiteral("a file"));
        writeFile(file, "x");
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
        QTEST(failureOf(folder, FSamples), "message");
    }

    void failedCopyLeavesNothingSoTheNextStartTriesAgain()
    {
        const QString path = FRoot.filePath(QStringLiteral("retried"));
        const QString missing = FRoot.filePath(QStringLiteral("no samples"));
        QCOMPARE(failureOf(path, missing),
                 DataFolder::cannotCopyText(missing, path, QStringLiteral("No such file or directory")));
        QCOMPARE(entries(FRoot.path()).filter(QStringLiteral("retried")), QStringList());
        DataFolder::prepare(path, FSamples);
        QCOMPARE(entries(path).size(), 2);
    }

    void firstStartsAtOnceAllFindTheFolderWhole()
    {
        // Both editions started together from the menu, many times over.
        for (int round = 0; round < 20; ++round) {
            const QString path = FRoot.filePath(QStringLiteral("together/%1").arg(round));
            std::vector<QString> failures(4);
            std::vector<std::thread> starts;
            for (QString& failure : failures)
                starts.emplace_back([&] { failure = failureOf(path, FSamples); });
            for (std::thread& start : starts)
                start.join();
            QCOMPARE(failures, std::vector<QString>(4));
            QCOMPARE(entries(path), (QStringList{QStringLiteral("ICU.txt"), QStringLiteral("INFO.TXT")}));
            QCOMPARE(readFile(path + QStringLiteral("/INFO.TXT")), kInfo);
        }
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
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        small.rlim_cur = 8;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const QString failure = failureOf(path, FSamples);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        QVERIFY2(
            failure.startsWith(QStringLiteral("Cannot copy \"%1/ICU.txt\" into folder \"%2\". ").arg(FSamples, path)),
            qPrintable(failure));
        QCOMPARE(QFileInfo(path).isDir(), existsEmpty);
        if (existsEmpty)
            QCOMPARE(entries(path), QStringList());
        QCOMPARE(entries(FRoot.path()).filter(QStringLiteral(".full")), QStringList());
    }

    void programWorksInItsDataFolder()
    {
        ScriptedDialogsScope dialogs;
        const QString path = FRoot.filePath(QStringLiteral("program"));
        Application::useDataFolder(path, FSamples);
        QCOMPARE(Application::programFolder(), path + u'/');
        QCOMPARE(QDir::currentPath(), path);
        QCOMPARE(readFile(QStringLiteral("INFO.TXT")), kInfo);
        QVERIFY(dialogs.shown.isEmpty());
    }

    void programStartsWhenItsDataFolderCannotBeMade()
    {
        ScriptedDialogsScope dialogs;
        const QString path = QStringLiteral("/proc/self/fdinfo/data");
        Application::useDataFolder(path, FSamples);
        QCOMPARE(dialogs.errors(),
                 QStringList{DataFolder::cannotCreateText(path, QStringLiteral("No such file or directory."))});
        QCOMPARE(QDir::currentPath(), FStartFolder);
        // Nothing is found beside the program rather than files of another folder.
        QCOMPARE(Application::programFolder(), path + u'/');
    }
};

QTEST_MAIN(TestDataFolder)
#include "tst_data_folder.moc"
