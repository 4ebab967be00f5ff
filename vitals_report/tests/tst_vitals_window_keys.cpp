// SPDX-License-Identifier: GPL-3.0-or-later
// The report window as a keyboard-only user and a screen reader's user meet it.
#include "window/vitals_report_window.h"

#include "platform/regional/regional_settings.h"
#include "platform/testing/access_check.h"
#include "platform/testing/scripted_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>
#include <memory>

using namespace platform::testing;
using platform::Edition;

namespace {

// Runs both window tests once per edition, with the row from initTestCase_data choosing the
// edition and wordsOf supplying the object names and texts expected for it. Before each run init
// fixes the regional settings, moves the process into a temporary folder with copies of the two
// data files and installs the scripted dialogs. The test then calls open to build and activate its
// window, and cleanup takes everything down in reverse.
struct Words
{
    const char* number;
    const char* numberName;
    const char* button;
    const char* view;
    const char* viewName;
    const char* firstLine;
};

Words wordsOf(Edition edition)
{
    if (edition == Edition::Afrikaans)
        return {"edtNommer", "Pasient", "bmbVerslag", "redVerslag", "Verslag", "REKENING NOMMER: AB12"};
    return {"edtNumber", "Baby", "bmbReport", "redReport", "Report", "Account number: AB12"};
}

} // namespace

class TestVitalsWindowKeys : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<ScriptedDialogsScope> FDialogs;
    QString FStartFolder;
    std::unique_ptr<vitals::VitalsReportWindow> FWindow;

    void open(Edition edition)
    {
        FWindow = vitals::makeVitalsReportWindow(edition);
        FWindow->created();
        FWindow->show();
        FWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FWindow.get()));
    }
    // Searches the window's whole child tree by object name and type; the result is null when
    // either does not match.
    template <class T>
    T* control(const char* name) const
    {
        return FWindow->findChild<T*>(QLatin1String(name));
    }

private Q_SLOTS:
    // These rows belong to the whole class, so each test function runs for "af" and again for "en"
    // and reads its row with QFETCH_GLOBAL.
    void initTestCase_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::newRow("af") << Edition::Afrikaans;
        QTest::newRow("en") << Edition::English;
    }

    void initTestCase() { FStartFolder = QDir::currentPath(); }

    void init()
    {
        // Set explicitly so that the results do not depend on the locale of the machine running
        // the tests.
        platform::RegionalSettings::setCurrent(
            platform::RegionalSettings::fromLocale(QLocale(QLocale::Afrikaans, QLocale::SouthAfrica)));
        FDir = std::make_unique<QTemporaryDir>();
        // The window reads its data from the working directory. The change must come before the
        // copies, whose bare target names resolve against it.
        QVERIFY(QDir::setCurrent(FDir->path()));
        for (const char* file : {"INFO.TXT", "ICU.txt"})
            QVERIFY(QFile::copy(QStringLiteral(VITALS_SAMPLES "/") + QLatin1String(file), QLatin1String(file)));
        FDialogs = std::make_unique<ScriptedDialogsScope>();
    }

    void cleanup()
    {
        // The window goes first, while the dialogs and folder it was opened with still exist. The
        // process leaves the temporary folder before FDir deletes it.
        FWindow.reset();
        FDialogs.reset();
        QDir::setCurrent(FStartFolder);
        FDir.reset();
    }

    // Every control Tab reaches is named in the edition's words and shows
    // its focus; the window fits the screen at any scale.
    void namesFocusAndFit()
    {
        QFETCH_GLOBAL(Edition, edition);
        const Words w = wordsOf(edition);
        open(edition);
        QVERIFY(fitsItsScreen(FWindow.get()));
        QCOMPARE(unnamedStops(FWindow.get()), QStringList());
        QCOMPARE(spokenOnFocus(control<QLineEdit>(w.number)).name, QLatin1String(w.numberName));
        QCOMPARE(spokenOnFocus(control<QPlainTextEdit>(w.view)).name, QLatin1String(w.viewName));
        QCOMPARE(faintFocus(FWindow.get()), QStringList());
        QCOMPARE(outOfSight(FWindow.get()), QStringList());
    }

    // The day's report by keyboard: the number and Enter, then Tab into the
    // report, which reads from its first line.
    void keyboardWalk()
    {
        QFETCH_GLOBAL(Edition, edition);
        const Words w = wordsOf(edition);
        open(edition);
        auto* number = control<QLineEdit>(w.number);
        // The number field must hold the focus as soon as the window opens, with no click or Tab.
        QCOMPARE(QApplication::focusWidget(), number);
        // Typed in lower case on purpose: the first line expected below has AB12, so the
        // upper-casing is checked too.
        QTest::keyClicks(number, QStringLiteral("ab12"));
        QTest::keyClick(number, Qt::Key_Return);
        auto* view = control<QPlainTextEdit>(w.view);
        QCOMPARE(view->document()->firstBlock().text(), QLatin1String(w.firstLine));
        // Enter builds the report but must leave the focus where it was, which is also the
        // starting point of the Tab walk.
        QCOMPARE(QApplication::focusWidget(), number);

        const QStringList order = {QLatin1String(w.button), QStringLiteral("bmbSaveAs"), QStringLiteral("bmbPrint"),
                                   QLatin1String(w.view)};
        for (const QString& next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), next);
        }
        QCOMPARE(view->textCursor().position(), 0);
        // Moves the cursor away from 0; otherwise the last check would pass even if coming back
        // into the view left the cursor alone.
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        // Tab has to leave the view here, not type a tab character into the report.
        QTest::keyClick(view, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("BitBtn1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), view);
        QCOMPARE(view->textCursor().position(), 0);
    }
};

QTEST_MAIN(TestVitalsWindowKeys)
#include "tst_vitals_window_keys.moc"
