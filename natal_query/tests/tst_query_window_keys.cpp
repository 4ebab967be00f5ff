// SPDX-License-Identifier: GPL-3.0-or-later
// The query window as a keyboard-only user and a screen reader's user meet it.
#include "window/query_window.h"
#include "window/result_grid.h"

#include "platform/files/program_folder.h"
#include "platform/regional/regional_settings.h"
#include "platform/testing/access_check.h"
#include "platform/testing/scripted_dialogs.h"
#include "platform/window/dispatch.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace platform::testing;
using platform::Edition;

namespace {

QString databaseName(Edition edition)
{
    return edition == Edition::Afrikaans ? QStringLiteral("BABAINFO.mdb") : QStringLiteral("BABIESINFO.mdb");
}

} // namespace

class TestQueryWindowKeys : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FSettings;
    std::unique_ptr<natal::QueryWindow> FWindow;
    std::unique_ptr<ScriptedDialogsScope> FDialogs;

    void open(Edition edition)
    {
        FWindow = natal::makeQueryWindow(edition);
        platform::dispatch([this] { FWindow->created(); });
        FWindow->show();
        FWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FWindow.get()));
    }
    QPushButton* button(const char* name) const { return FWindow->findChild<QPushButton*>(QLatin1String(name)); }
    natal::ResultGrid* grid() const { return FWindow->findChild<natal::ResultGrid*>(QStringLiteral("dbgResult")); }

private Q_SLOTS:
    void initTestCase_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::newRow("af") << Edition::Afrikaans;
        QTest::newRow("en") << Edition::English;
    }

    void initTestCase()
    {
        QVERIFY(FSettings.isValid());
        qputenv("XDG_CONFIG_HOME", FSettings.path().toUtf8());
        qputenv("XDG_CONFIG_DIRS", FSettings.path().toUtf8());
        // A folder of this test's own where the window looks for its database:
        // other tests from the same build folder run beside it.
        QVERIFY(QDir(FSettings.path()).mkpath(QStringLiteral("program")));
        platform::setProgramFolder(FSettings.filePath(QStringLiteral("program")));
    }

    void init()
    {
        platform::RegionalSettings::setCurrent(
            platform::RegionalSettings::fromLocale(QLocale(QLocale::Afrikaans, QLocale::SouthAfrica)));
        QFETCH_GLOBAL(Edition, edition);
        const QString file = platform::programFolder() + databaseName(edition);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::remove(file);
        QVERIFY(QFile::copy(QStringLiteral(NATAL_SAMPLE_DIR "/") + databaseName(edition), file));
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        FDialogs = std::make_unique<ScriptedDialogsScope>();
    }

    void cleanup()
    {
        FWindow.reset();
        FDialogs.reset();
    }

    // Every control Tab reaches is named and shows its focus, with the grid
    // empty and with a result; the window fits the screen at any scale.
    void namesFocusAndFit()
    {
        QFETCH_GLOBAL(Edition, edition);
        open(edition);
        QVERIFY(fitsItsScreen(FWindow.get()));
        QCOMPARE(unnamedStops(FWindow.get()), QStringList());
        QCOMPARE(spokenOnFocus(grid()).name,
                 edition == Edition::Afrikaans ? QStringLiteral("Resultaat") : QStringLiteral("Result"));
        QCOMPARE(faintFocus(FWindow.get()), QStringList());
        QCOMPARE(outOfSight(FWindow.get()), QStringList());

        button("Button1")->click();
        QVERIFY(grid()->model()->rowCount() > 0);
        QCOMPARE(unnamedStops(FWindow.get()), QStringList());
        QCOMPARE(faintFocus(FWindow.get()), QStringList());
        // In the grid the reader hears the current cell, its row by number.
        const Spoken cell = spokenOnFocus(grid());
        QCOMPARE(cell.role, QAccessible::Cell);
        QCOMPARE(cell.name, grid()->model()->index(0, 0).data().toString());
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid());
        QAccessibleInterface* first = table->tableInterface()->cellAt(0, 0);
        const QList<QAccessibleInterface*> rowHeads = first->tableCellInterface()->rowHeaderCells();
        QCOMPARE(rowHeads.size(), 1);
        const QString rowName = rowHeads.first()->text(QAccessible::Name);
        // The header cells are handed over unregistered; the cache lets them go.
        for (QAccessibleInterface* head : rowHeads)
            QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(head));
        QCOMPARE(rowName, QStringLiteral("1"));
    }

    // A command run from its button leaves the focus on the button, and the
    // reader is not told of the grid; Tab into the grid tells the cell.
    void commandLeavesTheFocus()
    {
        QFETCH_GLOBAL(Edition, edition);
        open(edition);
        QPushButton* third = button("Button3");
        third->setFocus(Qt::TabFocusReason);
        AccessibleEvents told;
        QTest::keyClick(third, Qt::Key_Space);
        QVERIFY(grid()->model()->rowCount() > 0);
        QCOMPARE(grid()->currentIndex(), grid()->model()->index(0, 0));
        QCOMPARE(QApplication::focusWidget(), third);
        for (const AccessibleEvents::Event& event : told.focusEvents())
            QVERIFY(event.object != grid());
        told.clear();
        QTest::keyClick(third, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), button("Button4"));
        QTest::keyClick(button("Button4"), Qt::Key_Return); // runs the command the focus is on
        QCOMPARE(QApplication::focusWidget(), button("Button4"));

        button("BitBtn1")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button("BitBtn1"), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), grid());
        QApplication::processEvents();
        if (told.active()) {
            QVERIFY(!told.focusEvents().empty());
            QCOMPARE(told.focusEvents().back().object, grid());
            QCOMPARE(told.focusEvents().back().name, grid()->currentIndex().data().toString());
        }
    }

    // The window by keyboard: Tab through the commands to the grid, and
    // Ctrl+Tab out of it again.
    void keyboardWalk()
    {
        QFETCH_GLOBAL(Edition, edition);
        open(edition);
        const QStringList order = {QStringLiteral("Button1"),  QStringLiteral("Button2"), QStringLiteral("Button3"),
                                   QStringLiteral("Button4"),  QStringLiteral("Button5"), QStringLiteral("Button6"),
                                   QStringLiteral("Button7"),  QStringLiteral("Button8"), QStringLiteral("BitBtn1"),
                                   QStringLiteral("dbgResult")};
        button("Button1")->setFocus(Qt::TabFocusReason);
        for (qsizetype i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), order[i]);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), order.first());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), order.first());
        QVERIFY(grid()->model()->rowCount() > 0);
        QCOMPARE(FDialogs->shown.size(), 0);
    }
};

QTEST_MAIN(TestQueryWindowKeys)
#include "tst_query_window_keys.moc"
