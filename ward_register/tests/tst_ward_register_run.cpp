// SPDX-License-Identifier: GPL-3.0-or-later
#include "testing/ward_test_support.h"

#include "day/day_journal.h"
#include "day/patient_record.h"

#include "platform/errors/leak_report.h"
#include "platform/files/program_folder.h"
#include "platform/regional/regional_settings.h"
#include "platform/testing/scripted_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <sys/stat.h>

using namespace ward;
using platform::Edition;
using Kind = platform::testing::ScriptedDialogs::Kind;

// The program's whole life as its main() runs it, leak report on: how the
// window closes decides what the user meets at exit.
class TestWardRegisterRun : public QObject
{
    Q_OBJECT

private:
    // Starts the program; `script` plays the user once the window is up.
    static int runProgram(Edition edition, const std::function<void(Ward&)>& script)
    {
        QTimer::singleShot(0, qApp, [edition, script] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* window = dynamic_cast<WardRegisterWindow*>(widget)) {
                    Ward ward(factsOf(edition), window);
                    script(ward);
                }
        });
        int argc = 1;
        char name[] = "ward_register";
        char* argv[] = {name, nullptr};
        return platform::Application::run(
            argc, argv, [edition] { return makeWardRegisterWindow(edition); },
            platform::StartOptions{.reportLeaks = true, .edition = edition});
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(FTemp.isValid());
        QVERIFY(QDir::setCurrent(FTemp.path()));
    }

    void cleanup() { QCOMPARE(platform::LiveObjects::total(), 0); }

    void ending_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("ending");
        for (const char* ending : {"close box", "quit", "record left alive"})
            addBothEditions(ending, [&](QTestData& row, const EditionFacts&) { row << QString::fromLatin1(ending); });
    }

    void ending()
    {
        QFETCH(Edition, edition);
        QFETCH(QString, ending);
        platform::testing::ScriptedDialogsScope dialogs;
        std::unique_ptr<PatientRecord> leaked;

        const int exitCode = runProgram(edition, [&](Ward& ward) {
            ward.registerNumbered(3);
            ward.remove(QStringLiteral("2"), false);
            QVERIFY(QFileInfo::exists(DayJournal::fileName(edition)));
            if (ending == u"quit") {
                ward.quit();
                return;
            }
            if (ending == u"record left alive") {
                if (edition == Edition::Afrikaans)
                    leaked = std::make_unique<TPasient>(QStringLiteral("Anna"), true, false, false);
                else
                    leaked = std::make_unique<TPatient>(QStringLiteral("Anna"), true, false, false);
            }
            ward.window()->close();
        });

        QCOMPARE(exitCode, 0);
        // The day ended as the program saw it: nothing is offered at the next start.
        QVERIFY(!QFileInfo::exists(DayJournal::fileName(edition)));
        QCOMPARE(dialogs.texts(Kind::Information).size(), ending == u"quit" ? 2 : 1);
        const QStringList errors = dialogs.errors();
        if (ending != u"record left alive") {
            QCOMPARE(errors, QStringList());
            return;
        }
        QCOMPARE(errors.size(), 1);
        QCOMPARE(dialogs.shown.last().caption, QStringLiteral("Unexpected Memory Leak"));
        QVERIFY(errors[0].startsWith(QStringLiteral("An unexpected memory leak has occurred.")));
        // Only the one record really left alive, not the two the window held.
        const QString className = edition == Edition::Afrikaans ? QStringLiteral("TPasient")
                                                                : QStringLiteral("TPatient");
        QVERIFY2(errors[0].contains(className + QStringLiteral(" x 1")), qPrintable(errors[0]));
        leaked.reset();
    }

    void emptySharedFolderIsNoFault_data()
    {
        QTest::addColumn<Edition>("edition");
        addBothEditions("a new folder of the hospital's", [](QTestData&, const EditionFacts&) {});
    }

    // The ward register makes its transfer file itself: the empty folder the
    // hospital set up for it, shared through its group, is ready as it is,
    // and the start says nothing of hospital files.
    void emptySharedFolderIsNoFault()
    {
        QFETCH(Edition, edition);
        platform::testing::ScriptedDialogsScope dialogs;
        const QString folder = FTemp.filePath(QStringLiteral("srv/ward_register"));
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 02770), 0);
        const QString start = QDir::currentPath();
        const auto back = qScopeGuard([&start] {
            for (const char* variable : {platform::kDataFolderVariable, platform::kSampleFolderVariable})
                qunsetenv(variable);
            QDir::setCurrent(start);
            platform::resetProgramFolder();
        });
        // As the launcher starts it: no samples of its own.
        qputenv(platform::kDataFolderVariable, QFile::encodeName(folder));
        qputenv(platform::kSampleFolderVariable, QByteArray());

        QString workedIn;
        const int exitCode = runProgram(edition, [&workedIn](Ward& ward) {
            workedIn = QDir::currentPath();
            ward.window()->close();
        });
        QCOMPARE(exitCode, 0);
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.value(0).text));
        QCOMPARE(workedIn, folder);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

private:
    QTemporaryDir FTemp;
};

QTEST_MAIN(TestWardRegisterRun)
#include "tst_ward_register_run.moc"
