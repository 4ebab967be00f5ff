// SPDX-License-Identifier: GPL-3.0-or-later
// The ward register as a keyboard-only nurse and a screen reader's user meet it.
#include "testing/ward_test_support.h"

#include "platform/errors/leak_report.h"
#include "platform/regional/regional_settings.h"
#include "platform/testing/access_check.h"
#include "platform/testing/scripted_dialogs.h"

#include <QClipboard>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace platform::testing;
using platform::Edition;
using Dialogs = platform::testing::ScriptedDialogsScope;
using Kind = platform::testing::ScriptedDialogs::Kind;

namespace {

QString text(const char* latin1)
{
    return QString::fromLatin1(latin1);
}

// How a key reaches the window: straight to the control, through the
// window's system window as the display delivers it, or handed on by a screen
// reader after reading it (sent again, without the shortcut pass before it).
enum class Delivery { ToControl, ThroughWindow, HandedOnByReader };

void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers, Delivery delivery)
{
    QWindow* system = target->window()->windowHandle();
    switch (delivery) {
    case Delivery::ToControl:
        QTest::keyClick(target, key, modifiers);
        return;
    case Delivery::ThroughWindow:
        QTest::keyClick(system, key, modifiers);
        return;
    case Delivery::HandedOnByReader:
        break;
    }
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(system, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers | (key == Qt::Key_Alt ? Qt::AltModifier : Qt::NoModifier));
    QCoreApplication::sendEvent(system, &up);
}

} // namespace

class TestWardRegisterKeys : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> FTemp;
    std::unique_ptr<Dialogs> FDialogs;
    QString FStartFolder;

    static void showActive(QWidget* window)
    {
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }

    // Each page shown in turn, with what Tab reaches on it.
    static void forEachPage(Ward& ward, const std::function<void(QWidget*)>& check)
    {
        auto* pages = ward.child<QTabWidget>("pcVr2");
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            QApplication::processEvents();
            for (QWidget* control : tabStops(ward.window()))
                check(control);
        }
    }

private Q_SLOTS:
    void initTestCase_data()
    {
        QTest::addColumn<Edition>("edition");
        for (const EditionFacts* f : {&kAfrikaans, &kEnglish})
            QTest::newRow(f->tag) << f->edition;
    }

    void initTestCase()
    {
        FStartFolder = QDir::currentPath();
        platform::Application::loadDesignedFonts();
        platform::RegionalSettings::setCurrent(
            platform::RegionalSettings::fromLocale(QLocale(QLocale::Afrikaans, QLocale::SouthAfrica)));
    }

    void init()
    {
        FTemp = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir::setCurrent(FTemp->path()));
        FDialogs = std::make_unique<Dialogs>();
    }

    void cleanup()
    {
        FDialogs.reset();
        QDir::setCurrent(FStartFolder);
        FTemp.reset();
        QCOMPARE(platform::LiveObjects::total(), 0);
    }

    // Every control the keyboard reaches says what it is and what its label
    // says, in the edition's words.
    void namesAndRoles()
    {
        QFETCH_GLOBAL(Edition, edition);
        Ward ward(factsOf(edition));
        const EditionFacts& f = ward.f;
        showActive(ward.window());
        forEachPage(ward, [](QWidget* control) {
            const Spoken spoken = spokenOnFocus(control);
            QVERIFY2(spoken.role != QAccessible::NoRole && spoken.role != QAccessible::Client,
                     qPrintable(control->objectName()));
            QVERIFY2(!spoken.name.trimmed().isEmpty(), qPrintable(control->metaObject()->className()));
        });
        QCOMPARE(spokenOnFocus(ward.numberField()).name, text(f.numberAccessible));
        QCOMPARE(spokenOnFocus(ward.nameField()).name, text(f.nameLabel));
        QCOMPARE(spokenOnFocus(ward.report()).name, text(f.reportAccessible));
        // The "#" label a reader ties to the number field says the same.
        QCOMPARE(QAccessible::queryAccessibleInterface(ward.child<QLabel>("Label3"))->text(QAccessible::Name),
                 text(f.numberAccessible));
        auto* pages = ward.child<QTabWidget>("pcVr2");
        for (int page = 0; page < 2; ++page) {
            QAccessibleInterface* told = QAccessible::queryAccessibleInterface(pages->widget(page));
            QCOMPARE(told->role(), QAccessible::PageTab);
            QCOMPARE(told->text(QAccessible::Name), text(page == 0 ? f.registrationPage : f.dischargePage));
        }
        pages->setCurrentIndex(1);
        pages->tabBar()->setFocus();
        QCOMPARE(spokenOnFocus(pages->tabBar()).name, text(f.dischargePage));
        QCOMPARE(spokenOnFocus(pages->tabBar()).role, QAccessible::PageTab);
    }

    // The focus shows: every control pictured with the focus differs from
    // its picture without it by a ring of 3:1 at least, the default button too.
    void focusIndicator()
    {
        QFETCH_GLOBAL(Edition, edition);
        Ward ward(factsOf(edition));
        showActive(ward.window());
        forEachPage(ward, [](QWidget* control) {
            const FocusPictures pictures = focusPictures(control);
            const int changed = contrastingPixels(pictures.without, pictures.with);
            const QSize size = pictures.with.size();
            // As much as a line of one pixel around the whole control.
            const int ring = 2 * (size.width() + size.height());
            QVERIFY2(changed >= ring,
                     qPrintable(QStringLiteral("%1: %2 of %3 pixels")
                                    .arg(control->objectName().isEmpty()
                                             ? QString::fromLatin1(control->metaObject()->className())
                                             : control->objectName())
                                    .arg(changed)
                                    .arg(ring)));
        });
    }

    // At any scale the window fits the screen's free area, and every control
    // Tab reaches comes into sight when it has the focus.
    void fitsTheScreen()
    {
        QFETCH_GLOBAL(Edition, edition);
        Ward ward(factsOf(edition));
        QWidget* window = ward.window();
        showActive(window);
        const QRect room = window->screen()->availableGeometry();
        QVERIFY2(window->minimumSize().width() <= room.width() && window->minimumSize().height() <= room.height(),
                 qPrintable(QStringLiteral("%1x%2 on %3x%4")
                                .arg(window->minimumWidth())
                                .arg(window->minimumHeight())
                                .arg(room.width())
                                .arg(room.height())));
        QVERIFY(window->frameGeometry().width() <= room.width());
        QVERIFY(window->frameGeometry().height() <= room.height());
        forEachPage(ward, [](QWidget* control) {
            control->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            const QRect shown = control->visibleRegion().boundingRect();
            // Wholly in sight, or as much as the window holds of a large view.
            QVERIFY2(shown.height() >= std::min(control->height(), 40), qPrintable(control->objectName()));
            QVERIFY2(shown.width() >= std::min(control->width(), 40), qPrintable(control->objectName()));
        });
    }

    void menuBarByKeyboard_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Delivery>("delivery");
        for (const auto& [name, key] : {std::pair{"F10", Qt::Key_F10}, std::pair{"lone Alt", Qt::Key_Alt}}) {
            QTest::addRow("%s", name) << key << Delivery::ToControl;
            QTest::addRow("%s, from the display", name) << key << Delivery::ThroughWindow;
            QTest::addRow("%s, screen reader", name) << key << Delivery::HandedOnByReader;
        }
    }

    // F10 or a lone Alt puts the keyboard on the quit item, which shows it
    // and is told to a reader; Escape gives the focus back and runs nothing,
    // Enter then runs the day's summary.
    void menuBarByKeyboard()
    {
        QFETCH_GLOBAL(Edition, edition);
        QFETCH(Qt::Key, key);
        QFETCH(Delivery, delivery);
        Ward ward(factsOf(edition));
        const EditionFacts& f = ward.f;
        showActive(ward.window());
        auto* bar = ward.child<QMenuBar>("MainMenu1");
        auto* quit = ward.child<QAction>(f.quitName);
        QWidget* before = QApplication::focusWidget();
        QVERIFY(before);
        const QImage closed = bar->grab().toImage();

        AccessibleEvents told;
        press(before, key, Qt::NoModifier, delivery);
        QCOMPARE(QApplication::focusWidget(), bar);
        QCOMPARE(bar->activeAction(), quit);
        const QImage open = bar->grab().toImage();
        QVERIFY(contrastingPixels(closed, open) >= 2 * (bar->actionGeometry(quit).width() + bar->height()));
        if (told.active()) {
            QVERIFY(!told.focusEvents().empty());
            QCOMPARE(told.focusEvents().back().name, text(f.quitText));
        }

        press(bar, Qt::Key_Escape, Qt::NoModifier, delivery);
        QCOMPARE(QApplication::focusWidget(), before);
        QCOMPARE(bar->activeAction(), nullptr);
        QCOMPARE(FDialogs->shown.size(), 0);
        QVERIFY(ward.window()->isVisible());

        // The same key again closes the bar as it opened it.
        press(before, key, Qt::NoModifier, delivery);
        QCOMPARE(QApplication::focusWidget(), bar);
        press(bar, key, Qt::NoModifier, delivery);
        QCOMPARE(QApplication::focusWidget(), before);

        press(before, key, Qt::NoModifier, delivery);
        press(bar, Qt::Key_Return, Qt::NoModifier, delivery);
        QCOMPARE(FDialogs->shown.size(), 1);
        QCOMPARE(int(FDialogs->shown.first().kind), int(Kind::Information));
        QVERIFY(FDialogs->shown.first().text.startsWith(text(f.dateLabel)));
        QVERIFY(!ward.window()->isVisible());
    }

    // A screen reader hands on the Alt press it was passed: seen twice, the
    // press and its release open the bar once.
    void altPressHandedOn()
    {
        QFETCH_GLOBAL(Edition, edition);
        Ward ward(factsOf(edition));
        showActive(ward.window());
        auto* bar = ward.child<QMenuBar>("MainMenu1");
        QWidget* before = QApplication::focusWidget();
        QTest::keyPress(before, Qt::Key_Alt, Qt::AltModifier);
        QKeyEvent handedOn(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QCoreApplication::sendEvent(before, &handedOn);
        QTest::keyRelease(before, Qt::Key_Alt);
        QCOMPARE(QApplication::focusWidget(), bar);
        QTest::keyClick(bar, Qt::Key_F10);
        QCOMPARE(QApplication::focusWidget(), before);
    }

    void quitKeys_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Ctrl+Q") << Qt::Key_Q << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("underlined letter") << Qt::Key_Q << Qt::KeyboardModifiers(Qt::AltModifier);
    }

    // The quit command has keys of its own; Alt with another key is a chord
    // and leaves the menu bar alone.
    void quitKeys()
    {
        QFETCH_GLOBAL(Edition, edition);
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        Ward ward(factsOf(edition));
        showActive(ward.window());
        auto* bar = ward.child<QMenuBar>("MainMenu1");
        QWidget* before = QApplication::focusWidget();

        QTest::keyPress(before, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyClick(before, Qt::Key_X, Qt::AltModifier);
        QTest::keyRelease(before, Qt::Key_Alt);
        QCOMPARE(QApplication::focusWidget(), before);
        QCOMPARE(bar->activeAction(), nullptr);

        const Qt::Key underlined = edition == Edition::Afrikaans ? Qt::Key_V : Qt::Key_Q;
        QTest::keyClick(before, modifiers & Qt::AltModifier ? underlined : key, modifiers);
        QCOMPARE(FDialogs->shown.size(), 1);
        QVERIFY(FDialogs->shown.first().text.startsWith(text(ward.f.dateLabel)));
        QVERIFY(!ward.window()->isVisible());
    }

    // The day by keyboard alone, as a table of steps: the keys pressed, then
    // the control that has the focus.
    void keyboardDay()
    {
        QFETCH_GLOBAL(Edition, edition);
        Ward ward(factsOf(edition));
        const EditionFacts& f = ward.f;
        showActive(ward.window());
        auto* pages = ward.child<QTabWidget>("pcVr2");
        // The Afrikaans edition opens on registration, the English on discharge.
        if (edition == Edition::English) {
            QCOMPARE(QApplication::focusWidget()->objectName(), text(f.listButton));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        }
        QCOMPARE(pages->currentIndex(), 0);

        struct Step
        {
            QString keys; // typed as they stand; "\t" Tab, "\b" Shift+Tab, " " Space, "\n" Enter, "^" Ctrl+Tab
            QString focus;
        };
        const std::vector<Step> steps = {
            {QStringLiteral("\t"), text(f.nameField)},
            {QStringLiteral("Anna"), text(f.nameField)},
            {QStringLiteral("\t "), text(f.physio)},
            {QStringLiteral("\t\t "), text(f.specialist)},
            {QStringLiteral("\n"), text(f.specialist)},         // registered; the focus stays
            {QStringLiteral("\b\b\bBen\n"), text(f.nameField)}, // a second patient
            {QStringLiteral("^"), QString()},                   // the discharge page
            {QStringLiteral(" "), text(f.listButton)},          // the list
            {QStringLiteral("\t\t"), QStringLiteral("edtNr")},
            {QStringLiteral("1\t"), text(f.removeButton)},
            {QStringLiteral(" "), text(f.removeButton)}, // transferred, told, listed again
        };
        for (const Step& step : steps) {
            for (QChar c : step.keys) {
                QWidget* at = QApplication::focusWidget();
                QVERIFY(at);
                if (c == u'\t')
                    QTest::keyClick(at, Qt::Key_Tab);
                else if (c == u'\b')
                    QTest::keyClick(at, Qt::Key_Backtab, Qt::ShiftModifier);
                else if (c == u'\n')
                    QTest::keyClick(at, Qt::Key_Return);
                else if (c == u'^')
                    QTest::keyClick(at, Qt::Key_Tab, Qt::ControlModifier);
                else if (c == u' ')
                    QTest::keyClick(at, Qt::Key_Space);
                else
                    QTest::keyClicks(at, QString(c));
            }
            if (!step.focus.isEmpty())
                QCOMPARE(QApplication::focusWidget()->objectName(), step.focus);
        }
        QCOMPARE(pages->currentIndex(), 1);
        QCOMPARE(FDialogs->shown.size(), 1);
        QCOMPARE(FDialogs->shown.first().text, QStringLiteral("Anna") + text(f.transferred));
        QCOMPARE(ward.countLabel()->text(), text(f.countPrefix) + u'1');
        // Into the list by Tab, reading from its first line.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), ward.report());
        QCOMPARE(ward.report()->textCursor().position(), 0);
        FDialogs->clear();
        ward.quit();
    }

    // Ctrl+Tab to the other page: the focus goes into it, and a reader hears
    // the page's name on the way.
    void pageChangeTold()
    {
        QFETCH_GLOBAL(Edition, edition);
        Ward ward(factsOf(edition));
        const EditionFacts& f = ward.f;
        showActive(ward.window());
        auto* pages = ward.child<QTabWidget>("pcVr2");
        const int before = pages->currentIndex();
        AccessibleEvents told;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(pages->currentIndex(), 1 - before);
        QWidget* page = pages->currentWidget();
        QVERIFY(page->isAncestorOf(QApplication::focusWidget()));
        if (told.active()) {
            QVERIFY(!told.focusEvents().empty());
            QCOMPARE(told.focusEvents().back().object, QApplication::focusWidget());
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(page)->text(QAccessible::Name),
                 text(before == 0 ? f.dischargePage : f.registrationPage));
    }

    // Tab into a field: a reader is told of the focus before the field
    // selects its text, so that it says the field's name; the text ends up
    // selected all the same.
    void fieldToldBeforeItsSelection()
    {
        QFETCH_GLOBAL(Edition, edition);
        Ward ward(factsOf(edition));
        showActive(ward.window());
        ward.child<QTabWidget>("pcVr2")->setCurrentIndex(0);
        ward.nameField()->setText(QStringLiteral("Anna"));
        QWidget* before = ward.child<QWidget>(ward.f.registerButton);
        before->setFocus(Qt::TabFocusReason);
        AccessibleEvents told;
        QTest::keyClick(before, Qt::Key_Tab);
        QApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), ward.nameField());
        QCOMPARE(ward.nameField()->selectedText(), QStringLiteral("Anna"));
        if (told.active()) {
            std::vector<QAccessible::Event> aboutTheField;
            for (const AccessibleEvents::Event& event : told.events)
                if (event.object == ward.nameField())
                    aboutTheField.push_back(event.type);
            QVERIFY(!aboutTheField.empty());
            QCOMPARE(aboutTheField.front(), QAccessible::Focus);
            QVERIFY(std::find(aboutTheField.begin(), aboutTheField.end(), QAccessible::TextSelectionChanged)
                    != aboutTheField.end());
        }
    }

    // Select all, copy and the like pass the number field's filter; typing
    // and pasting by keyboard still do not.
    void numberFieldChords()
    {
        QFETCH_GLOBAL(Edition, edition);
        Ward ward(factsOf(edition));
        showActive(ward.window());
        ward.child<QTabWidget>("pcVr2")->setCurrentIndex(1);
        QLineEdit* number = ward.numberField();
        number->setFocus();
        QTest::keyClicks(number, QStringLiteral("12"));
        QTest::keyClick(number, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(number->selectedText(), QStringLiteral("012"));
        QTest::keyClick(number, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("012"));
        QGuiApplication::clipboard()->setText(QStringLiteral("x"));
        QTest::keyClick(number, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(number, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(number->text(), QStringLiteral("012"));
        QTest::keyClick(number, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(number->text(), QString());
        QTest::keyClicks(number, QStringLiteral("a5"));
        QCOMPARE(number->text(), QStringLiteral("5"));
    }
};

QTEST_MAIN(TestWardRegisterKeys)
#include "tst_ward_register_keys.moc"
