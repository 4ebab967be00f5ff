// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/errors/app_error.h"
#include "platform/errors/leak_report.h"
#include "platform/files/data_folder.h"
#include "platform/files/program_folder.h"
#include "platform/testing/file_bytes.h"
#include "platform/testing/scripted_dialogs.h"
#include "platform/window/application.h"
#include "platform/window/dialogs.h"
#include "platform/window/dispatch.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <sys/stat.h>

using namespace platform;
using platform::testing::ScriptedDialogs;

// Makes Edition known to Qt's meta-type system, so that it can be a data column of
// hospitalFolderMustBeThere. The macro has to stand outside any namespace, hence the qualified
// name.
Q_DECLARE_METATYPE(platform::Edition)
using platform::testing::ScriptedDialogsScope;

using platform::testing::readBytes;
using platform::testing::writeBytes;

namespace {

// An error of a kind that only these tests raise.
class ProbeError : public AppError
{
public:
    // The kind is the name that the startup box prints after "Exception", so a test can raise a
    // "PrinterError" without the printing code.
    ProbeError(QString kind, QString message)
        : AppError(std::move(kind), std::move(message))
    {
    }
};

// The leak report prints this type's name and size, and leakReportSpeaksOnlyOfLiveRecords looks
// for both; a new name here must be changed there too.
struct Record : Counted<Record>
{
    char payload[40] = {};
};

// Notes in public fields when its handlers ran, for the tests to read. Under Application::run the
// window belongs to run, so the tests copy the fields in a timer callback before they quit the
// loop.
class ProbeWindow : public Window
{
public:
    explicit ProbeWindow(bool failInCreated)
        : FFailInCreated(failInCreated)
    {
        button = new QPushButton(QStringLiteral("go"), this);
        setCentralWidget(button);
        // Connected through onEvent and not through connect, because buttonClick throws: the error
        // has to be caught and reported before it reaches Qt's event code.
        onEvent(button, &QPushButton::clicked, this, &ProbeWindow::buttonClick);
    }

    void created() override
    {
        // Counted ahead of the throw below, so a creation that fails still counts as a run.
        ++createdRuns;
        // windowHandle() is null until the native window exists, so the test for it comes first;
        // without a native window the answer is false.
        exposedWhenCreated = windowHandle() && windowHandle()->isExposed();
        createdBeforeShown = !isVisible();
        if (FFailInCreated)
            throw ProbeError(QStringLiteral("AppError"), QStringLiteral("creation failed"));
    }

    void buttonClick()
    {
        // Has to look at createdRuns at the moment of the click, since afterwards the order of the
        // two handlers could no longer be told.
        if (createdRuns == 0)
            clickedBeforeCreated = true;
        // Counted before the throw, so the number of clicks can be compared with the number of
        // errors shown.
        ++clicks;
        throw InOutError(5);
    }

    QPushButton* button;
    bool createdBeforeShown = false;
    int createdRuns = 0;
    bool exposedWhenCreated = false;
    bool clickedBeforeCreated = false;
    int clicks = 0;

private:
    bool FFailInCreated;
};

} // namespace

// QTEST_MAIN has made the QApplication before a test starts, so a test can queue a zero timer on
// qApp and then call Application::run, which blocks. The callback fires once run's event loop
// turns; it looks at the window and quits. A ScriptedDialogsScope stands in for the dialog host,
// because a real message box would wait for a user.
class TestApplication : public QObject
{
    Q_OBJECT

    // Runs the application on a probe window that does not fail, pointing
    // `built` at it, until something quits it.
    static void runProbe(ProbeWindow*& built, const StartOptions& options = {})
    {
        int argc = 1;
        // A writable array, since argv is made of char* and a string literal is const. The arrays
        // live on this stack frame, which outlasts the blocking run call.
        char name[] = "probe";
        char* argv[] = {name, nullptr};
        Application::run(
            argc, argv,
            [&] {
                auto window = std::make_unique<ProbeWindow>(false);
                // The plain pointer is taken before ownership moves to run with the return value.
                // It is good for use inside the event loop, not after run has come back.
                built = window.get();
                return window;
            },
            options);
    }

private Q_SLOTS:
    void titleComesFromTheExecutable_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "/opt/suite/natal_query_af"
                               << "natal_query_af";
        // The folder goes, the name is cut at the first dot to "Natal_Query_AF", and what follows
        // its first character is lowered: "Natal_query_af".
        QTest::newRow("cut at first dot") << "C:/x/Natal_Query_AF.exe"
                                          << "Natal_query_af";
        // Tells the first dot from the last: a cut at the last one would leave "Ward.register".
        QTest::newRow("two dots") << "/bin/Ward.Register.exe"
                                  << "Ward";
        QTest::newRow("first kept, rest lowered") << "VITALS_REPORT_EN"
                                                  << "Vitals_report_en";
    }

    void titleComesFromTheExecutable()
    {
        QFETCH(QString, path);
        QTEST(Application::titleFromPath(path), "title");
    }

    void errorReportAddsAFullStopAfterLettersAndDigits_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        QTest::newRow("letter") << "File not found"
                                << "File not found.";
        QTest::newRow("digit") << "I/O error 112"
                               << "I/O error 112.";
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        QTest::newRow("bang") << "Oops!"
                              << "Oops!";
        QTest::newRow("parenthesis") << "(x)"
                                     << "(x)";
        // The last character decides, not the first: this text opens with a quote but ends in the
        // letter "e", so it gets its full stop.
        QTest::newRow("quote") << "'1a' is not a valid integer value"
                               << "'1a' is not a valid integer value.";
        QTest::newRow("quote last") << "bad 'x'"
                                    << "bad 'x'";
        // The blank counts as the last character; the text is not trimmed to find the "g" before
        // it.
        QTest::newRow("blank last") << "trailing "
                                    << "trailing ";
        // There is no last character to look at, and the text must stay empty instead of becoming
        // a lone full stop.
        QTest::newRow("empty") << ""
                               << "";
    }

    void errorReportAddsAFullStopAfterLettersAndDigits()
    {
        QFETCH(QString, message);
        QTEST(errorReportText(message), "text");
    }

    void handlerErrorsReachTheDefaultReportAndTheProgramGoesOn()
    {
        ScriptedDialogsScope dialogs;
        // The default report takes its caption from this title, so it is set to a known text
        // before the first error.
        Application::setTitle(QStringLiteral("ward_register_en"));
        ProbeWindow window(false);
        // click() emits its signal at once, so no event loop is needed. The second click shows
        // that the error thrown in the first one left the button working.
        window.button->click();
        window.button->click();
        QCOMPARE(window.clicks, 2);
        QCOMPARE(dialogs.shown.size(), 2);
        QCOMPARE(dialogs.shown[0].kind, ScriptedDialogs::Kind::Error);
        QCOMPARE(dialogs.shown[0].caption, QStringLiteral("ward_register_en"));
        // The button throws InOutError(5), whose message is "File access denied"; the full stop
        // comes from the report, by the rule tested above.
        QCOMPARE(dialogs.shown[0].text, QStringLiteral("File access denied."));
    }

    void focusedButtonTakesEnter()
    {
        ScriptedDialogsScope dialogs;
        ProbeWindow window(false);
        window.show();
        // Return is the key of the main keyboard and Enter that of the keypad. Qt gives them
        // different codes, so both are sent.
        QTest::keyClick(window.button, Qt::Key_Return);
        QTest::keyClick(window.button, Qt::Key_Enter);
        QCOMPARE(window.clicks, 2);
        QCOMPARE(dialogs.errors().size(), 2); // each click went through the dispatch boundary
    }

    void creationErrorIsReportedAndTheWindowStillOpens()
    {
        ScriptedDialogsScope dialogs;
        ProbeWindow* built = nullptr;
        bool shownAfterwards = false;
        // Queued before run and fired inside its loop. Should the factory not have run, built is
        // still null and shownAfterwards stays false, so the test fails instead of crashing.
        QTimer::singleShot(0, qApp, [&] {
            shownAfterwards = built && built->isVisible();
            QApplication::quit();
        });
        int argc = 1;
        char name[] = "probe";
        char* argv[] = {name, nullptr};
        const int code = Application::run(argc, argv, [&] {
            auto window = std::make_unique<ProbeWindow>(true);
            built = window.get();
            return window;
        });
        // The code is that of the quit() above, 0: an error in created() does not become the exit
        // code, unlike an error thrown while the window is built.
        QCOMPARE(code, 0);
        QVERIFY(shownAfterwards);
        QCOMPARE(dialogs.errors(), QStringList{QStringLiteral("creation failed.")});
    }

    void layoutErrorShowsTheStartupBoxAndExitsWithOne_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shownMessage");
        // The probe throws this message without a full stop, and the box is expected to add it.
        QTest::newRow("printer") << 0 << "PrinterError"
                                 << "There is no default printer currently selected.";
        // Every input/output error goes by one name, whichever layer raised it.
        QTest::newRow("text file") << 1 << "InOutError"
                                   << "File access denied.";
        // A FolderError is expected under the name InOutError. Its text already ends in a full
        // stop, and no second one may follow.
        QTest::newRow("data folder") << 2 << "InOutError"
                                     << "Cannot create folder \"/x\". No such file or directory.";
    }

    void layoutErrorShowsTheStartupBoxAndExitsWithOne()
    {
        QFETCH(int, which);
        QFETCH(QString, kind);
        QFETCH(QString, shownMessage);
        ScriptedDialogsScope dialogs;
        int argc = 1;
        char name[] = "probe";
        char* argv[] = {name, nullptr};
        // The return type is written out because no branch returns a window: deduced, it would be
        // void, which does not fit a window factory. No quit timer is queued either, as run has to
        // come back by itself.
        const int code = Application::run(argc, argv, [which]() -> std::unique_ptr<Window> {
            if (which == 1)
                throw InOutError(5);
            if (which == 2)
                throw FolderError(
                    DataFolder::cannotCreateText(QStringLiteral("/x"), QStringLiteral("No such file or directory.")));
            throw ProbeError(QStringLiteral("PrinterError"),
                             QStringLiteral("There is no default printer currently selected"));
        });
        QCOMPARE(code, 1);
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].caption, QStringLiteral("Application Error"));
        const QString text = dialogs.shown[0].text;
        const QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        // The whole text has the form "Exception PrinterError in module NAME at ADDRESS.", a line
        // break, the message and another line break. It is checked from both ends because the
        // address differs from run to run.
        QVERIFY2(text.startsWith(QStringLiteral("Exception %1 in module %2 at ").arg(kind, module)), qPrintable(text));
        // The leading full stop belongs to the address line, so this also shows that nothing
        // stands between that line and the message.
        QVERIFY2(text.endsWith(QStringLiteral(".\r\n") + shownMessage + QStringLiteral("\r\n")), qPrintable(text));
        const auto match = QRegularExpression(QStringLiteral(" at ([0-9A-F]+)\\.\\r\\n")).match(text);
        QVERIFY(match.hasMatch());
        // Two hexadecimal digits for each byte of a pointer: with 8-byte pointers the address has
        // to be padded to 16 digits.
        QCOMPARE(match.captured(1).size(), qsizetype(sizeof(void*) * 2));
    }

    void creationHandlerRunsBeforeTheWindowIsShown()
    {
        ScriptedDialogsScope dialogs;
        ProbeWindow* built = nullptr;
        bool ranBeforeShown = false;
        QTimer::singleShot(0, qApp, [&] {
            // Joins two moments: createdBeforeShown was noted inside created(), while isVisible()
            // is asked now. Together they say that the handler saw a hidden window which was shown
            // afterwards.
            ranBeforeShown = built && built->createdBeforeShown && built->isVisible();
            QApplication::quit();
        });
        runProbe(built);
        QVERIFY(ranBeforeShown);
        QVERIFY(dialogs.shown.isEmpty());
    }

    void programIconIsOnTheWindowOnceItIsShown()
    {
        ScriptedDialogsScope dialogs;
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("program.svg"));
        // A square of one colour, so the pixel read below does not depend on how its edges are
        // drawn.
        QVERIFY(writeBytes(path,
                           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
                           "<rect width=\"16\" height=\"16\" fill=\"#c00000\"/></svg>"));
        // The application's icon outlives the window, so it is taken off again for the tests that
        // follow, also when a check below returns early.
        const auto noIcon = qScopeGuard([] { QApplication::setWindowIcon(QIcon()); });
        ProbeWindow* built = nullptr;
        QRgb shown = 0;
        QTimer::singleShot(0, qApp, [&] {
            // The icon may come later than the first turn of the loop, so this keeps serving
            // events until it is there. If the wait runs out, shown stays 0, which cannot equal
            // the opaque red expected below.
            if (QTest::qWaitFor([&] { return built && !built->windowIcon().isNull(); }))
                shown = built->windowIcon().pixmap(16).toImage().pixel(8, 8);
            QApplication::quit();
        });
        runProbe(built, StartOptions{.windowIcon = path});
        QCOMPARE(shown, qRgb(0xc0, 0, 0));
        QVERIFY(dialogs.shown.isEmpty());
    }

    void creationHandlerCanComeRightAfterTheFirstPaint_data()
    {
        QTest::addColumn<bool>("inputAtOnce");
        QTest::newRow("no input") << false;
        QTest::newRow("a key pressed at once") << true;
    }

    // It comes once, after the window is painted, and before any input the
    // window takes, however soon that comes.
    void creationHandlerCanComeRightAfterTheFirstPaint()
    {
        QFETCH(bool, inputAtOnce);
        ScriptedDialogsScope dialogs;
        ProbeWindow* built = nullptr;
        int runs = 0;
        bool exposed = false;
        // Starts with the failing value: if the callback did not run, the check below would fail
        // and not pass by default.
        bool clickedBefore = true;
        QTimer::singleShot(0, qApp, [&] {
            // Sent in the first callback, before any wait for created(), so the key may arrive
            // while creation is still owed. Space clicks the button, and clickedBeforeCreated
            // notes a wrong order.
            if (inputAtOnce)
                QTest::keyClick(built->button, Qt::Key_Space);
            // The result of the wait is dropped on purpose: when it times out, runs is 0 and the
            // comparison after run reports it.
            static_cast<void>(QTest::qWaitFor([&] { return built->createdRuns > 0; }));
            // Leaves time for a wrongly repeated creation to show up; reading at once would see
            // the count at 1 and miss a second run.
            QTest::qWait(20);
            runs = built->createdRuns;
            exposed = built->exposedWhenCreated;
            clickedBefore = built->clickedBeforeCreated;
            QApplication::quit();
        });
        runProbe(built, StartOptions{.createdAfterFirstPaint = true});
        QCOMPARE(runs, 1);
        QVERIFY(!clickedBefore);
        // A key pressed at once may force creation before the window is exposed, so exposure is
        // asked for only in the row without input.
        if (!inputAtOnce)
            QVERIFY(exposed);
        QCOMPARE(dialogs.errors().size(), inputAtOnce ? 1 : 0); // the click's own error
    }

    // A new data folder gets each sample as the program lays it; a folder
    // that holds the user's files keeps them as they are.
    void firstStartLaysTheSamplesAsTheProgramGivesThem()
    {
        ScriptedDialogsScope dialogs;
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString samples = root.filePath(QStringLiteral("samples"));
        QVERIFY(QDir().mkdir(samples));
        const QByteArray info = "AB12,Jan,van der Merwe,2024/03/15\r\n";
        const QByteArray readings = "06:00,AB12,T,36.9\r\n";
        QVERIFY(writeBytes(samples + QStringLiteral("/INFO.TXT"), info));
        QVERIFY(writeBytes(samples + QStringLiteral("/ICU.txt"), readings));
        // Changes the readings file alone: 36.9 becomes 36,9 in ICU.txt, while INFO.TXT passes
        // through as it is. The bytes are copied first because replace works in place on what is a
        // const argument.
        const SampleTransform decimalComma = [](const QString& fileName, const QByteArray& bytes) {
            return fileName == u"ICU.txt" ? QByteArray(bytes).replace('.', ',') : bytes;
        };
        const QString start = QDir::currentPath();
        // The working folder and the program folder are shared by the whole process. The guard is
        // declared after root, so it runs before root is deleted, and the process is not left
        // standing in a removed folder.
        const auto back = qScopeGuard([&start] {
            QDir::setCurrent(start);
            resetProgramFolder();
        });

        // Neither "home" nor "vitals_report" exists yet, so both levels have to be made.
        const QString fresh = root.filePath(QStringLiteral("home/vitals_report"));
        Application::useDataFolder(fresh, samples, decimalComma);
        QCOMPARE(readBytes(fresh + QStringLiteral("/ICU.txt")), QByteArray("06:00,AB12,T,36,9\r\n"));
        QCOMPARE(readBytes(fresh + QStringLiteral("/INFO.TXT")), info);
        // The transform works on the copy; the sample itself must still hold the decimal point.
        QCOMPARE(readBytes(samples + QStringLiteral("/ICU.txt")), readings);
        // Hidden entries are listed too, so a temporary or lock file left behind by the copying
        // would fail the test.
        QCOMPARE(QDir(fresh).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({QStringLiteral("ICU.txt"), QStringLiteral("INFO.TXT")}));

        // This folder holds one of the two sample files. The other must not be added: one file of
        // the user's is enough to keep the samples out, and the decimal point in his ICU.txt
        // stays.
        const QString used = root.filePath(QStringLiteral("used"));
        QVERIFY(QDir().mkdir(used));
        QVERIFY(writeBytes(used + QStringLiteral("/ICU.txt"), readings));
        Application::useDataFolder(used, samples, decimalComma);
        QCOMPARE(readBytes(used + QStringLiteral("/ICU.txt")), readings);
        QVERIFY(!QFileInfo::exists(used + QStringLiteral("/INFO.TXT")));
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.errors().join(u'\n')));
    }

    // Qt's own options with their values, and arguments that are not options,
    // start the program as they always did (an unknown option does not:
    // tst_command_line).
    void otherArgumentsStartTheProgram()
    {
        ScriptedDialogsScope dialogs;
        bool built = false;
        QTimer::singleShot(0, qApp, [] { QApplication::quit(); });
        // Counts the name, the option, its value and the plain file name; the closing null is not
        // counted.
        int argc = 4;
        char name[] = "probe";
        char style[] = "-style";
        char fusion[] = "fusion";
        char file[] = "INFO.TXT";
        char* argv[] = {name, style, fusion, file, nullptr};
        const int code = Application::run(argc, argv, [&] {
            built = true;
            return std::make_unique<ProbeWindow>(false);
        });
        QCOMPARE(code, 0);
        QVERIFY(built);
        QVERIFY(dialogs.shown.isEmpty());
    }

    void hospitalFolderMustBeThere_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("home");     // HOSPITAL_DATA_HOME under the test's folder; empty: unset
        QTest::addColumn<QString>("existing"); // made before the start
        QTest::addColumn<QString>("missing");  // named in the message; empty: the program starts
        for (const Edition edition : {Edition::Afrikaans, Edition::English}) {
            const char* tag = edition == Edition::Afrikaans ? "af" : "en";
            // The whole hospital folder is absent, so the message names "srv" itself and not the
            // program's folder inside it.
            QTest::addRow("%s: no hospital folder", tag) << edition << "srv"
                                                         << ""
                                                         << "srv";
            // Here "srv" exists, so the message has to go one level deeper and name
            // "srv/vitals_report".
            QTest::addRow("%s: no folder of its own in it", tag) << edition << "srv"
                                                                 << "srv"
                                                                 << "srv/vitals_report";
        }
        QTest::newRow("the user's own folder is made") << Edition::English << ""
                                                       << ""
                                                       << "";
        QTest::newRow("the hospital's folders are there") << Edition::English << "srv"
                                                          << "srv/vitals_report"
                                                          << "";
        // There, but its files would be the first user's alone.
        for (const Edition edition : {Edition::Afrikaans, Edition::English})
            QTest::addRow("%s: its folder not setgid", edition == Edition::Afrikaans ? "af" : "en")
                << edition << "srv"
                << "srv/vitals_report"
                << "srv/vitals_report";
    }

    // A folder the hospital gives that is not there is a share not mounted
    // yet or a typed name: the error box names it and the variable, and
    // nothing is made, least of all a folder of invented patients. One that
    // is there but not set up for its group is named with its chmod.
    void hospitalFolderMustBeThere()
    {
        QFETCH(Edition, edition);
        QFETCH(QString, home);
        QFETCH(QString, existing);
        QFETCH(QString, missing);
        ScriptedDialogsScope dialogs;
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString samples = root.filePath(QStringLiteral("samples"));
        QVERIFY(QDir().mkdir(samples) && writeBytes(samples + QStringLiteral("/INFO.TXT"), "AB12,Invented\r\n"));
        // With no hospital folder the program's folder is "own/vitals_report" under the root;
        // otherwise it is "srv/vitals_report".
        const QString folder = root.filePath((home.isEmpty() ? QStringLiteral("own") : home)
                                             + QStringLiteral("/vitals_report"));
        const QByteArray hospitals = "AB12,The hospital's own\r\n";
        if (!existing.isEmpty())
            QVERIFY(QDir().mkpath(root.filePath(existing)));
        // A row that names the same folder as existing and as missing means one that is there but
        // wrongly set up. With existing "srv" and missing "srv/vitals_report" the folder is really
        // absent, and this is false.
        const bool stranding = !missing.isEmpty() && missing == existing;
        // The mode is set outright because the one mkpath leaves depends on the umask. The leading
        // 2 in 02770 is the setgid bit, by which new files take the folder's group; 0770 lacks it,
        // and that is the fault the row needs.
        if (existing.endsWith(QLatin1String("vitals_report")))
            QVERIFY(::chmod(QFile::encodeName(root.filePath(existing)).constData(), stranding ? 0770 : 02770) == 0);
        // The text differs from the sample's, so a sample laid over the hospital's file would
        // show.
        if (QFileInfo(folder).isDir())
            QVERIFY(writeBytes(folder + QStringLiteral("/INFO.TXT"), hospitals));
        const QString start = QDir::currentPath();
        // Environment and working folder reach beyond this row: a variable left set would steer
        // the next one. A failed check returns from the method early, and the guard covers that
        // way out too.
        const auto back = qScopeGuard([&start] {
            for (const char* variable : {kDataHomeVariable, kDataFolderVariable, kSampleFolderVariable})
                qunsetenv(variable);
            QDir::setCurrent(start);
            resetProgramFolder();
        });
        // An empty home leaves the variable unset, which is how the row of the user's own folder
        // is told from the hospital rows.
        if (!home.isEmpty())
            qputenv(kDataHomeVariable, QFile::encodeName(root.filePath(home)));
        qputenv(kDataFolderVariable, QFile::encodeName(folder));
        qputenv(kSampleFolderVariable, QFile::encodeName(samples));
        bool built = false;
        QTimer::singleShot(0, qApp, [] { QApplication::quit(); });
        int argc = 1;
        char name[] = "vitals_report";
        char* argv[] = {name, nullptr};
        const int code = Application::run(
            argc, argv,
            [&] {
                built = true;
                return std::make_unique<ProbeWindow>(false);
            },
            StartOptions{.edition = edition});

        if (missing.isEmpty()) {
            QCOMPARE(code, 0);
            QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.errors().join(u'\n')));
            // The user's own new folder receives the sample; a folder of the hospital's keeps the
            // text written above.
            QCOMPARE(readBytes(folder + QStringLiteral("/INFO.TXT")),
                     home.isEmpty() ? QByteArray("AB12,Invented\r\n") : hospitals);
            return;
        }
        QCOMPARE(code, 1);
        // The folder is judged before the window is built, so the factory must not have been
        // called.
        QVERIFY(!built);
        QCOMPARE(dialogs.shown.size(), 1);
        // The program's own error box, as for every other error it reports.
        QCOMPARE(dialogs.shown[0].caption, Application::title());
        // Two choices nested: first whether the folder is wrongly set up or absent, then the
        // language of the edition. The texts are compared in full, so a change of wording has to
        // be made here as well.
        const QString text = stranding ? edition == Edition::Afrikaans
                ? QString::fromUtf8("Gedeelde vouer \"%1\" is nie setgid en vir sy groep skryfbaar nie, dus sou die "
                                    "lêers wat een gebruiker daar maak, die volgende uitsluit. Herstel dit met: sudo "
                                    "chmod g+rwxs '%1'")
                : QStringLiteral("Shared folder \"%1\" is not setgid and writable by its group, so the files one "
                                 "user made there would shut out the next. Mend it with: sudo chmod g+rwxs '%1'")
            : edition == Edition::Afrikaans
            ? QString::fromUtf8("Vouer \"%1\" bestaan nie; HOSPITAL_DATA_HOME sê die data is daar. Maak die vouer of "
                                "koppel sy gedeelde skyf, of verbeter HOSPITAL_DATA_HOME.")
            : QStringLiteral("Folder \"%1\" does not exist; HOSPITAL_DATA_HOME says the data is there. Make the "
                             "folder or mount its share, or correct HOSPITAL_DATA_HOME.");
        // arg() fills each place marked %1, so the setgid text gets the path twice: in the
        // sentence and in the chmod command.
        QCOMPARE(dialogs.shown[0].text, text.arg(root.filePath(missing)));
        // Shows that the refused start made nothing: "srv" may be there only in the rows that made
        // it beforehand.
        QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 existing.isEmpty() ? QStringList{QStringLiteral("samples")}
                                    : QStringList({QStringLiteral("samples"), QStringLiteral("srv")}));
        // Listing a folder that does not exist gives an empty list, so the row without "srv"
        // passes this check as well.
        QCOMPARE(QDir(root.filePath(QStringLiteral("srv"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 stranding ? QStringList{QStringLiteral("vitals_report")} : QStringList());
        // The folder that was refused still holds just the hospital's file, with no sample and no
        // hidden file beside it.
        if (stranding)
            QCOMPARE(QDir(root.filePath(missing)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList{QStringLiteral("INFO.TXT")});
        // A refused start must not have moved the process into the data folder.
        QCOMPARE(QDir::currentPath(), start);
    }

    void leakReportSpeaksOnlyOfLiveRecords()
    {
        ScriptedDialogsScope dialogs;
        // The count covers the whole process, so this also needs the earlier tests to have left no
        // counted object alive.
        QVERIFY(!Application::reportLeaks());
        QVERIFY(dialogs.shown.isEmpty());

        auto* first = new Record;
        auto* second = new Record;
        QCOMPARE(LiveObjects::total(), 2);
        QVERIFY(Application::reportLeaks());
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].kind, ScriptedDialogs::Kind::Error);
        QCOMPARE(dialogs.shown[0].caption, QStringLiteral("Unexpected Memory Leak"));
        const QString text = dialogs.shown[0].text;
        QVERIFY(text.startsWith(QStringLiteral("An unexpected memory leak has occurred.")));
        // The size comes from sizeof, so the payload may change without touching this test.
        QVERIFY2(text.contains(QStringLiteral("%1 bytes: ").arg(sizeof(Record))), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Record x 2")), qPrintable(text));
        // The records are freed by hand so that the count falls back to 0 and the last report has
        // nothing to say.
        delete first;
        delete second;
        QCOMPARE(LiveObjects::total(), 0);
        QVERIFY(!Application::reportLeaks());
    }
};

// Makes the QApplication that the tests use as qApp and runs the slots. The include after it is
// needed because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestApplication)
#include "tst_application.moc"
