// SPDX-License-Identifier: GPL-3.0-or-later
#include "testing/file_fixtures.h"
#include "testing/ward_test_support.h"

#include "day/day_journal.h"
#include "day/patient_record.h"

#include "platform/errors/leak_report.h"
#include "platform/regional/regional_settings.h"
#include "platform/testing/file_bytes.h"
#include "platform/testing/paint_counter.h"
#include "platform/testing/scripted_dialogs.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

#include <QRegularExpression>

#include <memory>

#include <fcntl.h>
#include <unistd.h>

using namespace ward;
using platform::Edition;
using platform::RegionalSettings;
using platform::testing::PaintCounter;
using platform::testing::readBytes;
using platform::testing::writeBytes;
using Dialogs = platform::testing::ScriptedDialogsScope;
using Kind = platform::testing::ScriptedDialogs::Kind;

namespace {

// Which of an edition's texts a row expects.
using FactText = const char* EditionFacts::*;

// Amounts and dates in the window follow the current regional settings, so without this the
// expected texts would depend on the settings of the machine the tests run on.
void pinRegionalSettings(const QLocale& locale)
{
    RegionalSettings::setCurrent(RegionalSettings::fromLocale(locale));
}

// Both editions are tested with this locale. It gives the decimal comma in "R  325,00", the
// no-break space in "R1 949,00" and the month "Des.", which daySummary's neighbour
// dayLeftBehindIsOffered expects in the English question too.
const QLocale kAfrikaansSouthAfrica(QLocale::Afrikaans, QLocale::SouthAfrica);

// Empty parts are kept, so a text that ends in a line break yields a last empty string:
// "header\n1. P2\n" gives three parts. That is why the expected lists below end in QString().
QStringList lines(const QString& plainText)
{
    return plainText.split(u'\n');
}

} // namespace

// Drives a real register window through the Ward helper, once per edition, and compares what the
// user would see with the texts and sizes in EditionFacts. The dialogs are answered and recorded
// by a script, and files land in a temporary folder that init() makes current. Tests therefore
// share nothing but the start folder, and a new test can count on an empty folder, an empty dialog
// record and no live patient record.
class TestWardRegisterWindow : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that init() can make a new folder and cleanup() can delete it between two
    // tests.
    std::unique_ptr<QTemporaryDir> FTemp;
    // Must exist before a Ward is built, because the window can already ask a question while it is
    // being constructed.
    std::unique_ptr<Dialogs> FDialogs;
    // Read once, before init() first changes the current folder; cleanup() returns here.
    QString FStartFolder;

    Dialogs& dialogs() { return *FDialogs; }
    // A folder inside the temporary one, so that init() can choose its permissions without
    // touching those QTemporaryDir gave its own.
    QString workFolder() const { return FTemp->filePath(QStringLiteral("ward")); }

    // Nothing may be shown but the one message expected.
    void expectOnly(Kind kind, const QString& text)
    {
        // The count comes first because first() on an empty list is not allowed. A failing
        // QCOMPARE returns from this helper alone: the calling test is marked as failed but runs
        // on.
        QCOMPARE(dialogs().shown.size(), 1);
        QCOMPARE(int(dialogs().shown.first().kind), int(kind));
        QCOMPARE(dialogs().shown.first().text, text);
        // Emptied so that one test can check several messages in turn, as
        // transferFailureLosesNothing() does with its error and then its confirmation.
        dialogs().clear();
    }

private Q_SLOTS:
    // Every test runs once for each edition.
    void initTestCase_data()
    {
        // This is QtTest's global data table: its rows multiply with a test's own. The three rows
        // of registerRefusals() make six runs, with init() and cleanup() around each run.
        QTest::addColumn<Edition>("edition");
        for (const EditionFacts* f : {&kAfrikaans, &kEnglish})
            QTest::newRow(f->tag) << f->edition;
    }

    // QtTest calls this once, ahead of the first init(), while the process still stands in the
    // folder it was started from.
    void initTestCase()
    {
        FStartFolder = QDir::currentPath();
        platform::Application::loadDesignedFonts();
    }

    // The order matters: settings, folder and dialog script must all be in place before the test
    // body builds its Ward, which reads them from its construction on.
    void init()
    {
        // Set again for each test, so that a test which changes the current settings can't affect
        // the next one.
        pinRegionalSettings(kAfrikaansSouthAfrica);
        FTemp = std::make_unique<QTemporaryDir>();
        QVERIFY(FTemp->isValid());
        QVERIFY(QDir(FTemp->path()).mkdir(QStringLiteral("ward")));
        // mkdir() leaves the mode to the umask of whoever runs the tests. This sets it to 0755
        // outright: the owner may write, group and others may read and enter.
        QFile::setPermissions(workFolder(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                  | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        // The tests name the transfer file without a folder in front, so window and test meet in
        // the current folder.
        QVERIFY(QDir::setCurrent(workFolder()));
        FDialogs = std::make_unique<Dialogs>();
    }

    // Undoes init() in reverse. It runs after a failed test as well, when the test's local Ward
    // has already been destroyed.
    void cleanup()
    {
        FDialogs.reset();
        // Leave the folder before it is deleted, or the process would be standing in a directory
        // that no longer exists.
        QDir::setCurrent(FStartFolder);
        FTemp.reset();
        // Every window of a test is gone by now, and with it every record.
        QCOMPARE(platform::LiveObjects::total(), 0);
    }

    // Checks a window nobody has used yet: texts, start values, geometry and tab order. It is
    // shown first because the sizes are settled when the window is laid out on the screen.
    void layout()
    {
        QFETCH_GLOBAL(Edition, edition);
        Ward ward(factsOf(edition));
        const EditionFacts& f = ward.f;
        platform::Window* window = ward.window();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        QCOMPARE(window->windowTitle(), QString::fromLatin1(f.caption));
        // The designed size is that of the area below the menu bar, so the central widget is
        // measured and not the window.
        QCOMPARE(window->centralWidget()->size(), f.client);
        QCOMPARE(window->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(window->font().pixelSize(), 16);

        QMenuBar* menu = ward.child<QMenuBar>("MainMenu1");
        // The bar holds the quit command itself, not a menu that opens; the '&' in its text marks
        // the access key.
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first(), ward.child<QAction>(f.quitName));
        QCOMPARE(menu->actions().first()->text(), u'&' + QString::fromLatin1(f.quitText));

        auto* pages = ward.child<QTabWidget>("pcVr2");
        QCOMPARE(pages->count(), 2);
        QCOMPARE(pages->tabText(0), QString::fromLatin1(f.registrationPage));
        QCOMPARE(pages->tabText(1), QString::fromLatin1(f.dischargePage));
        QCOMPARE(pages->widget(0)->objectName(), QString::fromLatin1(f.registrationPageName));
        QCOMPARE(pages->widget(1)->objectName(), QString::fromLatin1(f.dischargePageName));
        // The editions open on different pages. Tests that depend on the visible page therefore
        // select it themselves.
        QCOMPARE(pages->currentIndex(), edition == Edition::Afrikaans ? 0 : 1);

        // Registration page, at the designed places.
        QCOMPARE(ward.nameField()->geometry(), QRect(95, 32, 218, 27));
        QCOMPARE(ward.nameField()->text(), QString());
        QCOMPARE(ward.child<QGroupBox>("GroupBox1")->geometry(), QRect(64, 80, 249, 137));
        for (const char* name : {f.physio, f.radio, f.specialist})
            QVERIFY(!ward.child<QCheckBox>(name)->isChecked());
        QCOMPARE(ward.child<QCheckBox>(f.specialist)->geometry(), QRect(24, 96, 147, 25));
        auto* registerButton = ward.child<QPushButton>(f.registerButton);
        QCOMPARE(registerButton->text(), QString::fromLatin1(f.registerText));
        QVERIFY(registerButton->isDefault());
        QVERIFY(!registerButton->icon().isNull());

        // Discharge page.
        QWidget* dischargePage = pages->widget(1);
        QCOMPARE(ward.child<QPushButton>(f.listButton)->text(), QString::fromLatin1(f.listText));
        QCOMPARE(ward.countLabel()->text(), QString::fromLatin1(f.countUnknown));
        QCOMPARE(ward.child<QGroupBox>("GroupBox2")->geometry(), QRect(126, 3, 315, 105));
        QCOMPARE(ward.child<QGroupBox>("GroupBox2")->font().pixelSize(), 13);
        // The start value matters elsewhere: typed digits are added to this "0" in
        // numberKeyFilter(), and 0 itself is refused as a patient number.
        QCOMPARE(ward.numberField()->text(), QStringLiteral("0"));
        QCOMPARE(ward.numberField()->geometry(), QRect(50, 25, f.numberWidth, 24));
        QCOMPARE(ward.child<QPushButton>(f.removeButton)->text(), QString::fromLatin1(f.removeText));
        // The order is relied on by the other tests: index 0 is transfer, index 1 is discharge.
        const QList<QRadioButton*> choices = ward.choices();
        QCOMPARE(choices.size(), 2);
        QCOMPARE(choices[0]->text(), QString::fromLatin1(f.transferItem));
        QCOMPARE(choices[1]->text(), QString::fromLatin1(f.dischargeItem));
        QVERIFY(choices[0]->isChecked());

        QTextEdit* report = ward.report();
        // A QTabWidget sizes the page that is current, so the discharge page has to be brought up
        // before the geometry of its report is compared, and page 0 again before the register
        // button's.
        pages->setCurrentIndex(1);
        QCOMPARE(report->font().family(), QString::fromLatin1(f.reportFont));
        QCOMPARE(report->font().pixelSize(), 16);
        QCOMPARE(report->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

        // Each page is its designed client area, so the controls anchored to
        // its right and bottom edges sit where they were designed.
        const int pageHeight = f.client.height() - 34;
        QCOMPARE(dischargePage->size(), QSize(577, pageHeight));
        QCOMPARE(report->geometry(), QRect(0, pageHeight - f.reportHeight, 577, f.reportHeight));
        // The top is the same in both editions although the report heights come from the facts. It
        // follows that the client height must be the report height plus 162 (34 + 128); change one
        // in EditionFacts and the other has to follow.
        QCOMPARE(report->geometry().top(), 128);
        pages->setCurrentIndex(0);
        QCOMPARE(pages->widget(0)->size(), QSize(577, pageHeight));
        QCOMPARE(registerButton->geometry(), QRect(95, f.registerTop, 137, 41));

        // Screen readers: the fields are tied to their labels and named.
        QCOMPARE(ward.child<QLabel>("Label1")->buddy(), ward.nameField());
        QCOMPARE(ward.child<QLabel>("Label3")->buddy(), ward.numberField());
        QCOMPARE(ward.nameField()->accessibleName(), QString::fromLatin1(f.nameLabel));
        QCOMPARE(ward.numberField()->accessibleName(), QString::fromLatin1(f.numberAccessible));
        QCOMPARE(report->accessibleName(), QString::fromLatin1(f.reportAccessible));

        // Tab order of each page.
        const auto nextTabStop = [](QWidget* widget) {
            // Takes at least one step, then skips widgets that Tab does not stop at, such as
            // labels and containers. The focus chain is a ring, so starting from a tab stop the
            // search must end, at the latest where it began.
            do
                widget = widget->nextInFocusChain();
            while (!(widget->focusPolicy() & Qt::TabFocus));
            return widget;
        };
        const auto chain = [&](QList<QWidget*> widgets) {
            // Compares neighbours, so five widgets give four comparisons and the last is not tied
            // back to the first. With i + 1 on the left, an empty list needs no special case.
            for (qsizetype i = 0; i + 1 < widgets.size(); ++i)
                QCOMPARE(nextTabStop(widgets[i]), widgets[i + 1]);
        };
        // The register button comes before the name field, although it stands below it on the
        // page.
        chain({registerButton, ward.nameField(), ward.child<QWidget>(f.physio), ward.child<QWidget>(f.radio),
               ward.child<QWidget>(f.specialist)});
        // The focus chain does not depend on visibility, so this page can be checked while the
        // registration page is the current one.
        chain({ward.child<QWidget>(f.listButton), report, ward.numberField(), ward.child<QWidget>(f.removeButton),
               choices[0]});
    }

    // Made smaller than designed, the list view would cover the discharge
    // controls: the window stops at its designed size, and grows from it.
    void keepsItsDesignedSize()
    {
        QFETCH_GLOBAL(Edition, edition);
        Ward ward(factsOf(edition));
        const EditionFacts& f = ward.f;
        platform::Window* window = ward.window();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto* pages = ward.child<QTabWidget>("pcVr2");
        pages->setCurrentIndex(1);

        // Smaller than the design in both directions; the request has to be held at the minimum,
        // leaving the client area exactly as designed.
        window->resize(300, 200);
        QCOMPARE(window->centralWidget()->size(), f.client);
        QCOMPARE(ward.report()->geometry().top(), 128);

        window->resize(window->width() + 100, window->height() + 60);
        // Retried for a while, since the window system may apply the new size after resize() has
        // returned.
        QTRY_COMPARE(window->centralWidget()->size(), f.client + QSize(100, 60));
        // The report is tied to both sides and the bottom: the width grows from 577 to 677, the
        // top moves from 128 to 188 and the height stays.
        QCOMPARE(ward.report()->geometry(), QRect(0, 128 + 60, 677, f.reportHeight));
        pages->setCurrentIndex(0);
        // The button is tied to the right and bottom edges, so it moves by the full growth, from x
        // 95 to 195 and 60 down, and keeps its size.
        QCOMPARE(ward.child<QPushButton>(f.registerButton)->geometry(), QRect(195, f.registerTop + 60, 137, 41));
    }

    void registerRefusals_data()
    {
        QTest::addColumn<int>("registered");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("treatment");
        // A pointer to a member of EditionFacts, because the table does not know the edition. The
        // test resolves it with ward.f.*refusal once the edition is fetched.
        QTest::addColumn<FactText>("refusal");
        // Name and treatment are valid here, so the full table of 50 is the one reason left to
        // refuse.
        QTest::newRow("table full") << 50 << "Anna" << true << &EditionFacts::tableFull;
        // The name is empty too, yet the treatment message is expected: this row fixes that the
        // treatment is checked before the name.
        QTest::newRow("no treatment") << 0 << "" << false << &EditionFacts::noTreatment;
        QTest::newRow("no name") << 3 << "" << true << &EditionFacts::noName;
    }

    // Which check refuses first is the day's rule; the window shows its
    // message in a plain box under the application title and keeps the fields.
    void registerRefusals()
    {
        QFETCH_GLOBAL(Edition, edition);
        QFETCH(int, registered);
        QFETCH(QString, name);
        QFETCH(bool, treatment);
        QFETCH(FactText, refusal);
        Ward ward(factsOf(edition));
        ward.registerNumbered(registered);
        const QString before = ward.list();
        // Filling the table must itself go through without a message. For the first row this shows
        // that the 50th patient is still accepted and that the 51st is the one refused.
        QCOMPARE(dialogs().shown.size(), 0);

        ward.registerPatient(name, treatment, false, false);

        QCOMPARE(dialogs().shown.size(), 1);
        QCOMPARE(int(dialogs().shown[0].kind), int(Kind::Message));
        QCOMPARE(dialogs().shown[0].caption, QString::fromLatin1(ward.f.title));
        QCOMPARE(dialogs().shown[0].text, QString::fromLatin1(ward.f.*refusal));
        QCOMPARE(ward.nameField()->text(), name);
        QCOMPARE(ward.child<QCheckBox>(ward.f.physio)->isChecked(), treatment);
        QCOMPARE(ward.list(), before);
        // A refused registration must not leave a record object behind: with 50 registered there
        // are still 50 alive.
        QCOMPARE(platform::LiveObjects::total(), registered);
    }

    // The list button fills the view and the count label; registering does
    // neither. The view's font lays the text after the tab out at the stop.
    void listText()
    {
        QFETCH_GLOBAL(Edition, edition);
        Ward ward(factsOf(edition));
        const QString header = QString::fromLatin1(ward.f.header);
        const QString countPrefix = QString::fromLatin1(ward.f.countPrefix);

        // With nobody registered the list is the header line alone, still closed by a line break.
        QCOMPARE(ward.list(), header + u'\n');
        QCOMPARE(ward.countLabel()->text(), countPrefix + u'0');

        ward.registerPatient(QStringLiteral("Anna"), true, false, false);
        ward.registerPatient(QStringLiteral("Ben"), false, true, true);
        // The view still shows the listing made before the two registrations, and the label still
        // says 0.
        QCOMPARE(ward.report()->toPlainText(), header + u'\n');
        QCOMPARE(ward.countLabel()->text(), countPrefix + u'0');

        // The amount is padded to eight places after the R: two blanks before 325,00 and one
        // before 1299,00. Ben's 1299 is radio 423 plus specialist 876, written here without a
        // thousands separator, unlike the income in the day summary.
        QCOMPARE(ward.list(), header + QStringLiteral("\n1. Anna\tR  325,00\n2. Ben\tR 1299,00\n"));
        QCOMPARE(ward.countLabel()->text(), countPrefix + u'2');

        QTextDocument* document = ward.report()->document();
        ward.child<QTabWidget>("pcVr2")->setCurrentIndex(1);
        ward.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(ward.window()));
        document->documentLayout()->documentSize(); // lays the whole document out
        // The one tab stop stands 100 points from the left margin: 133 1/3 pixels at 96 dpi.
        constexpr double kTabStop = 100.0 * 96.0 / 72.0;
        // Visits three blocks: the header and the two patients. The empty block after the last
        // line break has no tab and is left out.
        for (QTextBlock block = document->begin(); block.blockNumber() < 3; block = block.next()) {
            QVERIFY(block.layout()->lineCount() > 0);
            // The position just behind the tab. A line without a tab would give -1 + 1 = 0, the
            // left margin, and fail the check below, so the header needs its tab as well.
            const int afterTab = int(block.text().indexOf(u'\t')) + 1;
            // Qt keeps positions in 1/64 pixel.
            QVERIFY(qAbs(block.layout()->lineAt(0).cursorToX(afterTab) - kTabStop) <= 1.0 / 64);
        }
    }

    void numberKeyFilter()
    {
        QFETCH_GLOBAL(Edition, edition);
        Ward ward(factsOf(edition));
        ward.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(ward.window()));
        QLineEdit* number = ward.numberField();
        number->setFocus();

        QTest::keyClicks(number, QStringLiteral("12"));
        // Giving the focus by code does not select the text, so the digits are added after the "0"
        // instead of replacing it.
        QCOMPARE(number->text(), QStringLiteral("012"));
        // The minus sign, the blank and both decimal signs are dropped along with the letters. A
        // text such as "-1" can thus not be typed, and removeRefused() sets it directly.
        QTest::keyClicks(number, QStringLiteral("a- x+.,"));
        QTest::keyClick(number, Qt::Key_Return);
        QCOMPARE(number->text(), QStringLiteral("012"));
        // The editing keys must get through the filter: Backspace takes "012" to "01", then Home
        // and Delete take off the leading 0.
        QTest::keyClick(number, Qt::Key_Backspace);
        QCOMPARE(number->text(), QStringLiteral("01"));
        QTest::keyClick(number, Qt::Key_Home);
        QTest::keyClick(number, Qt::Key_Delete);
        QCOMPARE(number->text(), QStringLiteral("1"));

        // Pasting by keyboard types a control character and is discarded too;
        // the context menu's paste is not filtered and reaches the command.
        QGuiApplication::clipboard()->setText(QStringLiteral(" 7"));
        QTest::keyClick(number, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(number->text(), QStringLiteral("1"));
        // Home left the cursor at the start. Without this move the paste would give " 71" instead
        // of "1 7".
        number->end(false);
        number->paste();
        QCOMPARE(number->text(), QStringLiteral("1 7"));
    }

    void enterRegistersOnTheRegistrationPage()
    {
        QFETCH_GLOBAL(Edition, edition);
        Ward ward(factsOf(edition));
        auto* pages = ward.child<QTabWidget>("pcVr2");
        ward.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(ward.window()));

        pages->setCurrentIndex(0);
        ward.nameField()->setText(QStringLiteral("Anna"));
        ward.child<QCheckBox>(ward.f.radio)->setChecked(true);
        ward.nameField()->setFocus();
        // The fields keep their contents after a registration, so every accepted Enter registers
        // Anna once more. Both the main Return key and the keypad's Enter are tried.
        QTest::keyClick(ward.nameField(), Qt::Key_Return);
        QTest::keyClick(ward.child<QCheckBox>(ward.f.radio), Qt::Key_Enter);

        // With the focus on the page tabs, the registration page shown.
        QTabBar* tabs = pages->tabBar();
        tabs->setFocus();
        QTest::keyClick(tabs, Qt::Key_Return);

        // Enter on the other page, or on the tabs while it is shown, registers nobody.
        pages->setCurrentIndex(1);
        // The field still holds "0". Had Enter pressed the remove button, a refusal would have
        // been shown, so the empty dialog record below rules that out as well.
        QTest::keyClick(ward.numberField(), Qt::Key_Return);
        tabs->setFocus();
        QTest::keyClick(tabs, Qt::Key_Enter);
        QCOMPARE(dialogs().shown.size(), 0);
        // mid(1) drops the header. Three lines stand for the three presses on the registration
        // page: name field, check box and tabs.
        QCOMPARE(lines(ward.list()).mid(1),
                 QStringList({QStringLiteral("1. Anna\tR  423,00"), QStringLiteral("2. Anna\tR  423,00"),
                              QStringLiteral("3. Anna\tR  423,00"), QString()}));
    }

    // A clerk who tabs to a button of the discharge page and presses Enter
    // expects it to act, as Space does.
    void enterPressesTheFocusedButton()
    {
        QFETCH_GLOBAL(Edition, edition);
        Ward ward(factsOf(edition));
        const EditionFacts& f = ward.f;
        // Registers P1 and P2 at R 325,00 apiece, as the expected texts below show.
        ward.registerNumbered(2);
        ward.child<QTabWidget>("pcVr2")->setCurrentIndex(1);
        ward.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(ward.window()));

        auto* listButton = ward.child<QPushButton>(f.listButton);
        listButton->setFocus();
        QTest::keyClick(listButton, Qt::Key_Return);
        QCOMPARE(ward.countLabel()->text(), QString::fromLatin1(f.countPrefix) + u'2');
        QCOMPARE(dialogs().shown.size(), 0);

        ward.numberField()->setText(QStringLiteral("1"));
        // Index 1 is discharge, so the confirmation must carry the discharge text and no transfer
        // is made.
        ward.choices().at(1)->setChecked(true);
        auto* removeButton = ward.child<QPushButton>(f.removeButton);
        removeButton->setFocus();
        QTest::keyClick(removeButton, Qt::Key_Enter);
        expectOnly(Kind::Information, QStringLiteral("P1") + QString::fromLatin1(f.discharged));
        // Read from the view directly: the removal has to refresh list and count by itself, with
        // P2 moved up to number 1.
        QCOMPARE(lines(ward.report()->toPlainText()).mid(1),
                 QStringList({QStringLiteral("1. P2\tR  325,00"), QString()}));
        QCOMPARE(ward.countLabel()->text(), QString::fromLatin1(f.countPrefix) + u'1');
    }

    void removeRefused_data()
    {
        QTest::addColumn<int>("registered");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("conversionError");
        const struct
        {
            const char* what;
            int registered;
            const char* number;
            // True if the text is no 32-bit integer, which brings the error box; false if it is a
            // number outside 1 to the count, which brings the plain refusal. 2147483648 is one
            // more than the largest signed 32-bit value, so it belongs to the first kind.
            bool conversionError;
        } cases[] = {
            {"empty", 3, "", true},
            {"zero", 3, "0", false},
            {"above the count", 3, "4", false},
            {"negative", 3, "-1", false},
            {"beyond 32 bits", 3, "2147483648", true},
            {"pasted with a blank", 3, " 1", true},
            {"pasted with a letter", 3, "1a", true},
            {"150 digits, named whole", 3,
             "123456789012345678901234567890123456789012345678901234567890123456789012345"
             "678901234567890123456789012345678901234567890123456789012345678901234567890",
             true},
            {"nobody registered", 0, "1", false},
            {"nobody registered, zero", 0, "0", false},
        };
        // Ten cases in two ways give 20 rows, and 40 runs with both editions.
        for (const auto& c : cases)
            for (bool transfer : {true, false})
                QTest::addRow("%s, %s", c.what, transfer ? "transfer" : "discharge")
                    << c.registered << QString::fromLatin1(c.number) << c.conversionError;
    }

    void removeRefused()
    {
        QFETCH_GLOBAL(Edition, edition);
        QFETCH(int, registered);
        QFETCH(QString, number);
        QFETCH(bool, conversionError);
        Ward ward(factsOf(edition));
        ward.registerNumbered(registered);
        const QString listed = ward.list();
        // The choice is read back from the end of the row's tag, so the wording of the tags in
        // removeRefused_data() is part of the test.
        const bool transfer = QString::fromLatin1(QTest::currentDataTag()).endsWith(QStringLiteral("transfer"));

        ward.remove(number, transfer);

        if (conversionError) {
            QCOMPARE(dialogs().shown.size(), 1);
            QCOMPARE(int(dialogs().shown[0].kind), int(Kind::Error));
            // The text is quoted exactly as entered, with its leading blank or its 150 digits
            // uncut.
            QCOMPARE(dialogs().shown[0].text, QStringLiteral("'%1' is not a valid integer value.").arg(number));
        } else {
            QCOMPARE(dialogs().shown.size(), 1);
            QCOMPARE(int(dialogs().shown[0].kind), int(Kind::Message));
            // The refusal ends in the highest number allowed: 3 with three patients, 0 with nobody
            // registered.
            QCOMPARE(dialogs().shown[0].text, QString::fromLatin1(ward.f.invalid) + QString::number(registered));
        }
        // Nothing may have changed: the entry stays for correction, the transfer file is not even
        // created, and list and records are as before.
        QCOMPARE(ward.numberField()->text(), number);
        QVERIFY(!QFile::exists(QString::fromLatin1(ward.f.transferFile)));
        QCOMPARE(ward.list(), listed);
        QCOMPARE(platform::LiveObjects::total(), registered);
    }

    void removeRenumbers_data()
    {
        QTest::addColumn<bool>("transfer");
        // Number 2 is the middle one of three, so the test sees both the patient before it, who
        // keeps the number, and the one after it, who moves up.
        for (const char* way : {"transfer", "discharge"})
            QTest::addRow("%s number 2 of 3", way) << (way[0] == 't');
    }

    // The remove button routes the choice to the day, confirms in an
    // information box and then lists the rest under their new numbers.
    void removeRenumbers()
    {
        QFETCH_GLOBAL(Edition, edition);
        QFETCH(bool, transfer);
        Ward ward(factsOf(edition));
        const EditionFacts& f = ward.f;
        ward.registerPatient(QStringLiteral("Anna"), true, false, false);
        ward.registerPatient(QStringLiteral("Ben"), false, true, false);
        ward.registerPatient(QStringLiteral("Carla"), false, false, true);

        ward.remove(QStringLiteral("2"), transfer);

        expectOnly(Kind::Information,
                   QStringLiteral("Ben") + QString::fromLatin1(transfer ? f.transferred : f.discharged));
        QCOMPARE(ward.report()->toPlainText(),
                 QString::fromLatin1(f.header) + QStringLiteral("\n1. Anna\tR  325,00\n2. Carla\tR  876,00\n"));
        QCOMPARE(ward.countLabel()->text(), QString::fromLatin1(f.countPrefix) + u'2');
        // The field is not reset: it still says 2, which after the renumbering stands for Carla.
        QCOMPARE(ward.numberField()->text(), QStringLiteral("2"));
        QVERIFY(ward.choices().at(transfer ? 0 : 1)->isChecked());
        QCOMPARE(platform::LiveObjects::total(), 2);
        const QString file = QString::fromLatin1(f.transferFile);
        // A transfer writes name, tab and amount without the patient's number and ends the line
        // with CR LF. A discharge writes no file, which readBytes() reports as "<missing>".
        QCOMPARE(readBytes(file), transfer ? QByteArray("Ben\tR  423,00\r\n") : QByteArray("<missing>"));
    }

    // A spreadsheet cell pasted into the name field: one line in the file,
    // one tab before the amount, and the same name in the list and the box.
    void pastedNameInTheTransferFile()
    {
        QFETCH_GLOBAL(Edition, edition);
        Ward ward(factsOf(edition));
        const EditionFacts& f = ward.f;
        QGuiApplication::clipboard()->setText(QStringLiteral("Anna\tSmit\r\n"));
        ward.nameField()->paste();
        QCOMPARE(ward.nameField()->text(), QStringLiteral("Anna\tSmit\r\n")); // the field keeps what was pasted
        ward.child<QCheckBox>(f.physio)->setChecked(true);
        ward.child<QPushButton>(f.registerButton)->click();
        // Tab, CR and LF become one blank apiece, and the two at the end are not trimmed. The one
        // tab left is the separator before the amount.
        QCOMPARE(lines(ward.list()).at(1), QStringLiteral("1. Anna Smit  \tR  325,00"));

        ward.remove(QStringLiteral("1"), true);

        expectOnly(Kind::Information, QStringLiteral("Anna Smit  ") + QString::fromLatin1(f.transferred));
        QCOMPARE(readBytes(QString::fromLatin1(f.transferFile)), QByteArray("Anna Smit  \tR  325,00\r\n"));
    }

    // The day keeps everything on a failed transfer (its own tests try every
    // cause); the window shows the error report and nothing else, and leaves
    // the list and the count as they were.
    void transferFailureLosesNothing()
    {
        QFETCH_GLOBAL(Edition, edition);
        const EditionFacts& f = factsOf(edition);
        const QString file = QString::fromLatin1(f.transferFile);
        // A directory under the file's name makes opening it for writing fail, even for a user
        // whom file permissions would not stop.
        QVERIFY(QDir().mkdir(file));
        Ward ward(f);
        ward.registerPatient(QStringLiteral("Carla"), true, false, false);
        ward.registerPatient(QStringLiteral("Dirk"), false, true, false);
        const QString listed = ward.list();
        // Eva makes the view out of date on purpose: if the failed transfer refreshed it, three
        // patients would appear and the comparison with the old text would fail.
        ward.registerPatient(QStringLiteral("Eva"), true, true, true); // not yet listed

        ward.remove(QStringLiteral("2"), true);

        expectOnly(Kind::Error, QStringLiteral("File access denied."));
        QCOMPARE(dialogs().shown.size(), 0);
        // Read without pressing the list button, which would itself refresh the view.
        QCOMPARE(ward.report()->toPlainText(), listed);
        QCOMPARE(ward.countLabel()->text(), QString::fromLatin1(f.countPrefix) + u'2');
        QVERIFY(QFileInfo(file).isDir());

        QVERIFY(QDir().rmdir(file));
        // The same number must still mean Dirk, so the failure neither removed nor moved his
        // record.
        ward.remove(QStringLiteral("2"), true);
        expectOnly(Kind::Information, QStringLiteral("Dirk") + QString::fromLatin1(f.transferred));
        QCOMPARE(readBytes(file), QByteArray("Dirk\tR  423,00\r\n"));
    }

    // Another desk in the middle of its transfer holds the file's lock: the
    // transfer waits for it with the window painted and showing it is busy,
    // and then adds its line after the other desk's.
    void transferWaitsForAnotherDeskWithTheWindowPainted()
    {
        QFETCH_GLOBAL(Edition, edition);
        Ward ward(factsOf(edition));
        const EditionFacts& f = ward.f;
        ward.window()->show();
        ward.registerPatient(QStringLiteral("Carla"), false, true, false);
        const QString file = QString::fromLatin1(f.transferFile);
        QVERIFY(writeBytes(file, "Anna\tR  325,00\r\n"));
        // Opened for writing as well, because a write lock needs a descriptor that may write.
        const int held = ::open(QFile::encodeName(file).constData(), O_RDWR);
        // Zeroed, so start and length are 0, which locks the whole file, and l_pid is 0, as the
        // open file description locks below demand.
        struct flock lock
        {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        // An ordinary F_SETLK lock belongs to the process and would not hold up the window, which
        // runs in this same process. A lock on the open file description conflicts with a second
        // opening of the file, even here.
        QCOMPARE(::fcntl(held, F_OFD_SETLK, &lock), 0);
        PaintCounter paints(ward.window());
        bool busy = false;
        bool painted = false;
        // Set up before the transfer, because remove() returns after the wait. The timers can fire
        // solely if the wait keeps the event loop running; they look at the cursor after 300 ms
        // and release the lock 200 ms later.
        QTimer::singleShot(300, ward.window(), [&] {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            busy = cursor && cursor->shape() == Qt::WaitCursor;
            const int before = paints.count;
            ward.window()->update();
            // `before` is copied because the outer function has ended when this one runs. The
            // variables taken by reference belong to the test, which is still inside remove().
            QTimer::singleShot(200, ward.window(), [&, before] {
                painted = paints.count > before;
                ::close(held); // the other desk's line is done
            });
        });

        ward.remove(QStringLiteral("1"), true);

        QVERIFY(busy);
        QVERIFY(painted);
        // The wait cursor has to be taken off again once the transfer is done.
        QVERIFY(!QGuiApplication::overrideCursor());
        expectOnly(Kind::Information, QStringLiteral("Carla") + QString::fromLatin1(f.transferred));
        // The line is added behind the one already in the file, not written over it.
        QCOMPARE(readBytes(file), QByteArray("Anna\tR  325,00\r\nCarla\tR  423,00\r\n"));
    }

    void daySummary_data()
    {
        QTest::addColumn<bool>("busyDay");
        QTest::newRow("busy day") << true;
        QTest::newRow("quit at once") << false;
    }

    // The quit command shows the day's totals (the summary's text has its own
    // tests on fixed dates), releases every record and closes the window.
    void daySummary()
    {
        QFETCH_GLOBAL(Edition, edition);
        QFETCH(bool, busyDay);
        Ward ward(factsOf(edition));
        const EditionFacts& f = ward.f;
        ward.window()->show();
        if (busyDay) {
            ward.registerPatient(QStringLiteral("Anna"), true, false, false);  // 325
            ward.registerPatient(QStringLiteral("Ben"), true, true, true);     // 1624
            ward.registerPatient(QStringLiteral("Carla"), false, true, false); // 423, transferred
            ward.registerPatient(QStringLiteral("Dirk"), false, true, false);  // stays
            // Number 1 three times, because the rest move up after a removal: Anna and Ben are
            // discharged, Carla is transferred and Dirk stays.
            ward.remove(QStringLiteral("1"), false);
            ward.remove(QStringLiteral("1"), false);
            ward.remove(QStringLiteral("1"), true);
            // Drops the three confirmations, so that the summary is the one message left to check.
            dialogs().clear();
        }

        ward.quit();

        QCOMPARE(dialogs().shown.size(), 1);
        QCOMPARE(int(dialogs().shown[0].kind), int(Kind::Information));
        // Two carriage returns separate the five items: date, registered, transferred, discharged
        // and income.
        const QStringList items = dialogs().shown[0].text.split(QStringLiteral("\r\r"));
        QCOMPARE(items.size(), 5);
        // The date is that of the test run, so its form is checked and not its value: two digits,
        // a month without blanks and four digits.
        QVERIFY2(QRegularExpression(QStringLiteral("^%1\\d\\d \\S+ \\d{4}$").arg(QString::fromLatin1(f.dateLabel)))
                     .match(items[0])
                     .hasMatch(),
                 qPrintable(items[0]));
        // Counts registrations, including the patients who have left since.
        QCOMPARE(items[1], QString::fromLatin1(f.todayLabel) + (busyDay ? u'4' : u'0'));
        QCOMPARE(items[2], QString::fromLatin1(f.transferredLabel) + (busyDay ? u'1' : u'0'));
        QCOMPARE(items[3], QString::fromLatin1(f.dischargedLabel) + (busyDay ? u'2' : u'0'));
        // The income comes from the discharged patients: 325 + 1624 = 1949. Carla's transfer and
        // Dirk, who is still on the ward, add nothing.
        QCOMPARE(items[4], QString::fromLatin1(f.incomeLabel) + (busyDay ? u"R1\u00a0949,00"_qs : u"R0,00"_qs));
        // Dirk's record was still in the register at the quit; it must be released while the Ward
        // helper is still in scope.
        QCOMPARE(platform::LiveObjects::total(), 0);
        QVERIFY(!ward.window()->isVisible());
    }

    void dayLeftBehindIsOffered_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::newRow("taken back") << true;
        QTest::newRow("let go") << false;
    }

    // A run that ended without the program seeing it (a power cut, a crash,
    // a kill) left its day on the disk: the next start offers it back with
    // its date and its patients, and taken back it is the day as it was.
    void dayLeftBehindIsOffered()
    {
        QFETCH_GLOBAL(Edition, edition);
        QFETCH(bool, restore);
        // Anna (325) and Ben (1624) registered, Carla (423) registered and discharged.
        QVERIFY(writeBytes(ward::DayJournal::fileName(edition),
                           "ward day 1 2026-12-17\nR 100 Anna\nR 111 Ben\nR 010 Carla\nD 3\n"));
        // Queued before the window is built, because the question comes up during its
        // construction.
        dialogs().confirmAnswers.enqueue(restore);
        Ward ward(factsOf(edition));
        const EditionFacts& f = ward.f;
        const QString question = edition == Edition::Afrikaans
            ? QStringLiteral("Die program het nie behoorlik geëindig nie. Herstel die register van 17 Des. 2026 met 2 "
                             "pasiënte?")
            : QStringLiteral("The program did not end properly. Restore the register of 17 Des. 2026 with 2 patients?");
        // Two patients, not three: the discharge in the journal is already taken into account.
        expectOnly(Kind::Confirm, question);
        // Read after expectOnly() has cleared the shown messages, so this relies on lastConfirm
        // outliving clear().
        QCOMPARE(dialogs().lastConfirm.yes, edition == Edition::Afrikaans ? u"&Ja"_qs : u"&Yes"_qs);
        QVERIFY(dialogs().lastConfirm.yesIsDefault);
        // Taken back, the day goes on and its journal stays; let go, the journal is removed at
        // once.
        QCOMPARE(QFileInfo::exists(ward::DayJournal::fileName(edition)), restore);

        ward.child<QPushButton>(f.listButton)->click();
        QCOMPARE(ward.countLabel()->text(), QString::fromLatin1(f.countPrefix) + (restore ? u'2' : u'0'));
        ward.quit();
        // value() gives an empty string where an entry is missing, so a wrong summary fails in a
        // comparison instead of stopping the program.
        const QStringList items = dialogs().texts(Kind::Information).value(0).split(QStringLiteral("\r\r"));
        // The totals of the interrupted run come back as well: three registrations, one discharge
        // and Carla's 423 as income, though she is no longer in the list.
        QCOMPARE(items.value(1), QString::fromLatin1(f.todayLabel) + (restore ? u'3' : u'0'));
        QCOMPARE(items.value(3), QString::fromLatin1(f.dischargedLabel) + (restore ? u'1' : u'0'));
        QCOMPARE(items.value(4), QString::fromLatin1(f.incomeLabel) + (restore ? u"R423,00"_qs : u"R0,00"_qs));
        // The journal is looked for once the window is gone, when the day has fully ended.
        ward.destroy();
        QVERIFY(!QFileInfo::exists(ward::DayJournal::fileName(edition)));
    }

    // The day is kept as it goes, and an ordinary end takes it away, so the
    // next start asks nothing.
    void dayIsKeptUntilItsEnd()
    {
        QFETCH_GLOBAL(Edition, edition);
        {
            Ward ward(factsOf(edition));
            ward.registerPatient(QStringLiteral("Anna"), true, false, false);
            // Looked at while the window is still open: the line has to be on the disk right after
            // the registration. The first line carries the date of the run, so the end alone is
            // compared.
            QVERIFY(readBytes(ward::DayJournal::fileName(edition)).endsWith("\nR 100 Anna\n"));
            QVERIFY(ward.window()->close());
            ward.destroy();
        }
        QVERIFY(!QFileInfo::exists(ward::DayJournal::fileName(edition)));
        // A second start in the same folder. A journal left there would bring up the question
        // during construction and show in the dialog record.
        Ward again(factsOf(edition));
        QCOMPARE(dialogs().shown.size(), 0);
        again.destroy();
    }

    void leakReport()
    {
        QFETCH_GLOBAL(Edition, edition);
        const QString className = QString::fromLatin1(factsOf(edition).recordClass);
        // An ordinary close, by the close box or Alt+F4, releases the records
        // with the window: the report at exit has nothing to say.
        {
            // In a block of its own, so that window and helper are gone before the live objects
            // are counted.
            Ward ward(factsOf(edition));
            ward.window()->show();
            QVERIFY(QTest::qWaitForWindowExposed(ward.window()));
            ward.registerNumbered(3);
            QVERIFY(ward.window()->close());
            ward.destroy();
        }
        QCOMPARE(platform::LiveObjects::total(), 0);
        QVERIFY(!platform::Application::reportLeaks());
        QCOMPARE(dialogs().shown.size(), 0);

        // A record that really is left alive is reported by its class.
        std::unique_ptr<PatientRecord> kept;
        {
            // The two records registered here go with the window at the end of the block. `kept`
            // is declared outside and survives, so the report must say " x 1" and not " x 3".
            Ward ward(factsOf(edition));
            ward.registerNumbered(2);
            // The editions have record classes of their own, and the report names the class, so
            // the leaked record must be of the edition under test.
            if (edition == Edition::Afrikaans)
                kept = std::make_unique<TPasient>(QStringLiteral("Anna"), true, false, false);
            else
                kept = std::make_unique<TPatient>(QStringLiteral("Anna"), true, false, false);
        }
        QVERIFY(platform::Application::reportLeaks());
        QCOMPARE(dialogs().shown.size(), 1);
        QCOMPARE(int(dialogs().shown[0].kind), int(Kind::Error));
        QCOMPARE(dialogs().shown[0].caption, QStringLiteral("Unexpected Memory Leak"));
        QVERIFY(dialogs().shown[0].text.startsWith(QStringLiteral("An unexpected memory leak has occurred.")));
        QVERIFY2(dialogs().shown[0].text.contains(className + QStringLiteral(" x 1")),
                 qPrintable(dialogs().shown[0].text));
        // Released before the end: the report must fall silent again, and cleanup() requires that
        // no record is alive.
        kept.reset();
        QVERIFY(!platform::Application::reportLeaks());
    }
};

// Makes the QApplication that the widgets need, then runs the private slots above.
QTEST_MAIN(TestWardRegisterWindow)
#include "tst_ward_register_window.moc"
