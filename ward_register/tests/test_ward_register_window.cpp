// SPDX-License-Identifier: GPL-3.0-or-later
#include "ward_test_support.h"

#include "patient_record.h"

#include "platform/leak_report.h"
#include "platform/regional_settings.h"
#include "platform/testing/scripted_dialogs.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

#include <functional>
#include <memory>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

using platform::Edition;
using platform::RegionalSettings;
using Dialogs = platform::testing::ScriptedDialogsScope;
using Kind = platform::testing::ScriptedDialogs::Kind;

namespace {

// Drives whole register windows of both editions through their controls and compares texts,
// geometry, dialogs, the transfer file and the number of live records with the facts in
// EditionFacts. init() gives each data row a fresh folder, pinned regional settings and recorded
// dialogs; cleanup() takes them away and requires that no record is left. The data functions carry
// the edition in the first column, and the test bodies fetch the facts from it. The constant is
// the report's tab stop, 100 points at 96 pixels per inch: 100 * 96 / 72 = 133.33 pixels.
constexpr qreal kTabStopPixels = 100.0 * 96.0 / 72.0;

// Makes the expected amounts and dates independent of the machine's own locale. The setting is
// shared by the whole process, so init() pins it anew for each row, and daySummary() replaces it
// before building its window.
void pinRegionalSettings(const QLocale& locale)
{
    RegionalSettings::setCurrent(RegionalSettings::fromLocale(locale));
}

// Gives the decimal comma of "325,00" and, in currency amounts, the no-break space of "R1 949,00".
const QLocale kAfrikaansSouthAfrica(QLocale::Afrikaans, QLocale::SouthAfrica);

// Gives a marker instead of failing, so that an absent file can be compared like any other
// content; transferFailureLosesNothing() expects exactly this marker in some of its cases.
QByteArray readBytes(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

// A failed check returns from this helper only: the test is marked as failed, but its caller goes
// on.
void writeBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A text that ends in a line break yields an empty last entry, which is why the expected lists
// below end in QString().
QStringList lines(const QString& plainText)
{
    return plainText.split(u'\n');
}

// Runs `undo` when it leaves scope, so a failed check never leaves the
// process without its privileges, its file-size limit or its mount.
class Undo
{
public:
    // Takes over the function and does not run it; the action to be undone must already have
    // happened.
    explicit Undo(std::function<void()> undo) : FUndo(std::move(undo)) {}
    ~Undo()
    {
        // Calling an empty std::function throws, and an exception leaving a destructor ends the
        // program.
        if (FUndo)
            FUndo();
    }
    // A copy would run the same undo a second time.
    Undo(const Undo&) = delete;
    Undo& operator=(const Undo&) = delete;

private:
    std::function<void()> FUndo;
};

// Folder permissions do not stop root, so a root test run acts as an ordinary
// user for the one command that must meet them.
template <class Action>
void asOrdinaryUser(Action action)
{
    // Without root rights the permissions already apply, so the action runs as it is.
    if (::geteuid() != 0) {
        action();
        return;
    }
    constexpr uid_t kNobody = 65534;
    // Changes only the effective user. The real one stays root, which is what lets the undo below
    // switch back. If the change fails, the action is not run at all.
    QVERIFY(::seteuid(kNobody) == 0);
    // Created before the action, so the rights return even when the action leaves by an exception.
    Undo restore([] { QVERIFY(::seteuid(0) == 0); });
    action();
}

} // namespace

// One object serves the whole run, so its fields would carry over from row to row; init() and
// cleanup() renew the folder and the dialogs each time, and only the start folder is kept.
class TestWardRegisterWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> FTemp;
    std::unique_ptr<Dialogs> FDialogs;
    // The folder the run began in, to which cleanup() returns before the temporary one is deleted.
    QString FStartFolder;

    // Valid only between init() and cleanup(), since the pointer is empty outside them.
    Dialogs& dialogs() { return *FDialogs; }
    // A folder below the temporary one, so that a test can change its permissions and leave the
    // temporary folder's own alone.
    QString workFolder() const { return FTemp->filePath(QStringLiteral("ward")); }

    // Nothing may be shown but the one message expected.
    void expectOnly(Kind kind, const QString& text)
    {
        // Checked first because the next lines read the first entry. A failed check returns from
        // here with the messages still in place.
        QCOMPARE(dialogs().shown.size(), 1);
        // Compared as numbers so that a mismatch prints both values.
        QCOMPARE(int(dialogs().shown.first().kind), int(kind));
        QCOMPARE(dialogs().shown.first().text, text);
        // Lets the next call count from zero again, so a test can check one command after another.
        dialogs().clear();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Read once, before init() first changes the working folder.
        FStartFolder = QDir::currentPath();
        // Done before the first window is built, since layout() compares font families and pixel
        // sizes.
        platform::Application::loadDesignedFonts();
    }

    void init()
    {
        pinRegionalSettings(kAfrikaansSouthAfrica);
        FTemp = std::make_unique<QTemporaryDir>();
        QVERIFY(FTemp->isValid());
        // Made by hand because QTemporaryDir creates only the outer folder.
        QVERIFY(QDir(FTemp->path()).mkdir(QStringLiteral("ward")));
        // Set outright so that the umask has no say: the owner may write, while others may only
        // read and enter.
        QFile::setPermissions(workFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        // The transfer file has a relative name, so it lands in this folder and each row starts
        // without one.
        QVERIFY(QDir::setCurrent(workFolder()));
        // From here on the dialogs are recorded in `shown` rather than waiting for a user.
        FDialogs = std::make_unique<Dialogs>();
    }

    // Runs after failed and skipped rows as well, so one row's folder and dialogs do not reach the
    // next.
    void cleanup()
    {
        FDialogs.reset();
        // Must come before the folder is removed, or the process would stand in a deleted
        // directory.
        QDir::setCurrent(FStartFolder);
        FTemp.reset();
        // Every window of a test is gone by now, and with it every record.
        QCOMPARE(platform::LiveObjects::total(), 0);
    }

    // The edition is the only column, and addBothEditions() fills it, so the function passed has
    // nothing to add.
    void layout_data()
    {
        QTest::addColumn<Edition>("edition");
        addBothEditions("controls", [](QTestData&, const EditionFacts&) {});
    }

    // Compares one freshly opened window with the design: captions, object names, positions,
    // starting values and the order of the Tab key.
    void layout()
    {
        QFETCH(Edition, edition);
        Ward ward(factsOf(edition));
        const EditionFacts& f = ward.f;
        platform::Window* window = ward.window();
        window->show();
        // Sizes are read only after the window is on the screen, when its layout has been carried
        // out.
        QVERIFY(QTest::qWaitForWindowExposed(window));

        QCOMPARE(window->windowTitle(), QString::fromLatin1(f.caption));
        QCOMPARE(window->centralWidget()->size(), f.client);
        QCOMPARE(window->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(window->font().pixelSize(), 16);

        QMenuBar* menu = ward.child<QMenuBar>("MainMenu1");
        QCOMPARE(menu->actions().size(), 1);
        // The quit action sits directly in the menu bar, so one click on it is enough and there is
        // no submenu to open.
        QCOMPARE(menu->actions().first(), ward.child<QAction>(f.quitName));
        QCOMPARE(menu->actions().first()->text(), QString::fromLatin1(f.quitText));

        auto* pages = ward.child<QTabWidget>("pcVr2");
        QCOMPARE(pages->count(), 2);
        QCOMPARE(pages->tabText(0), QString::fromLatin1(f.registrationPage));
        QCOMPARE(pages->tabText(1), QString::fromLatin1(f.dischargePage));
        QCOMPARE(pages->widget(0)->objectName(), QString::fromLatin1(f.registrationPageName));
        QCOMPARE(pages->widget(1)->objectName(), QString::fromLatin1(f.dischargePageName));
        // The editions open on different pages, so tests that need a certain page select it
        // themselves.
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
        // The default button is the one that Enter presses from the fields of its page.
        QVERIFY(registerButton->isDefault());
        QVERIFY(!registerButton->icon().isNull());

        // Discharge page.
        QWidget* dischargePage = pages->widget(1);
        QCOMPARE(ward.child<QPushButton>(f.listButton)->text(), QString::fromLatin1(f.listText));
        QCOMPARE(ward.countLabel()->text(), QString::fromLatin1(f.countUnknown));
        QCOMPARE(ward.child<QGroupBox>("GroupBox2")->geometry(), QRect(126, 3, 315, 105));
        QCOMPARE(ward.child<QGroupBox>("GroupBox2")->font().pixelSize(), 13);
        // The field starts with a 0 and not empty, which numberKeyFilter() relies on.
        QCOMPARE(ward.numberField()->text(), QStringLiteral("0"));
        QCOMPARE(ward.numberField()->geometry(), QRect(50, 25, f.numberWidth, 24));
        QCOMPARE(ward.child<QPushButton>(f.removeButton)->text(), QString::fromLatin1(f.removeText));
        const QList<QRadioButton*> choices = ward.choices();
        QCOMPARE(choices.size(), 2);
        QCOMPARE(choices[0]->text(), QString::fromLatin1(f.transferItem));
        QCOMPARE(choices[1]->text(), QString::fromLatin1(f.dischargeItem));
        // Transfer is the choice until the user picks another.
        QVERIFY(choices[0]->isChecked());

        QTextEdit* report = ward.report();
        // Brings the discharge page forward, since the Afrikaans window opens on the other one, so
        // that the report is measured while it is showing.
        pages->setCurrentIndex(1);
        QCOMPARE(report->font().family(), QString::fromLatin1(f.reportFont));
        QCOMPARE(report->font().pixelSize(), 16);
        QCOMPARE(report->height(), f.reportHeight);
        QCOMPARE(report->width(), dischargePage->width());
        // Both bottoms are in the page's coordinates; equal values mean that the report reaches
        // the lower edge without a gap.
        QCOMPARE(report->geometry().bottom(), dischargePage->rect().bottom());
        QCOMPARE(report->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

        // Tab order of each page.
        const auto nextTabStop = [](QWidget* widget) {
            // Steps over labels, boxes and other widgets that Tab does not stop at. The focus
            // chain is a ring, so the walk ends at the latest when it returns to its start.
            do
                widget = widget->nextInFocusChain();
            while (!(widget->focusPolicy() & Qt::TabFocus));
            return widget;
        };
        // Compares each widget's next stop with its neighbour in the list, so five widgets give
        // four checks. The last widget's own successor is left unchecked.
        const auto chain = [&](QList<QWidget*> widgets) {
            for (qsizetype i = 0; i + 1 < widgets.size(); ++i)
                QCOMPARE(nextTabStop(widgets[i]), widgets[i + 1]);
        };
        // The register button comes first in the order, ahead of the name field.
        chain({registerButton, ward.nameField(), ward.child<QWidget>(f.physio), ward.child<QWidget>(f.radio),
               ward.child<QWidget>(f.specialist)});
        // Only the first of the two choices is listed, the one that is checked when the window
        // opens.
        chain({ward.child<QWidget>(f.listButton), report, ward.numberField(), ward.child<QWidget>(f.removeButton),
               choices[0]});
    }

    // The rows with several reasons to refuse fix the order of the checks: a full table wins over
    // a missing treatment, and a missing treatment wins over a missing name.
    void registerRefusals_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<int>("registered");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("treatment");
        QTest::addColumn<QString>("refusal"); // empty: registered
        for (const EditionFacts* f : {&kAfrikaans, &kEnglish}) {
            const QString full = QString::fromLatin1(f->tableFull);
            const QString noTreatment = QString::fromLatin1(f->noTreatment);
            const QString noName = QString::fromLatin1(f->noName);
            editionRow(*f, "table full, name and treatment given") << 50 << "Anna" << true << full;
            editionRow(*f, "table full, nothing given") << 50 << "" << false << full;
            editionRow(*f, "no treatment and no name") << 0 << "" << false << noTreatment;
            editionRow(*f, "no treatment") << 3 << "Anna" << false << noTreatment;
            editionRow(*f, "no name") << 3 << "" << true << noName;
            // Two blanks are accepted because only the length of the name counts.
            editionRow(*f, "blank name registers") << 0 << "  " << true << QString();
            // The upper edge of the limit: with 49 registered the next one still fits, with 50 it
            // does not.
            editionRow(*f, "the 50th registers") << 49 << "Anna" << true << QString();
        }
    }

    // Fills the register to the wanted count, tries one more patient and compares the list before
    // and after.
    void registerRefusals()
    {
        QFETCH(Edition, edition);
        QFETCH(int, registered);
        QFETCH(QString, name);
        QFETCH(bool, treatment);
        QFETCH(QString, refusal);
        Ward ward(factsOf(edition));
        ward.registerNumbered(registered);
        // Serves both outcomes: a refusal must leave this text as it is, a registration must add
        // exactly one line to it.
        const QString before = ward.list();
        QCOMPARE(dialogs().shown.size(), 0);

        ward.registerPatient(name, treatment, false, false);

        if (refusal.isEmpty()) {
            QCOMPARE(dialogs().shown.size(), 0);
            // The treatment is physiotherapy alone, hence 325,00. With 49 registered the added
            // line is "50. Anna", a tab and the balance.
            QCOMPARE(ward.list(), before + QStringLiteral("%1. %2\tR  325,00\n").arg(registered + 1).arg(name));
            return;
        }
        QCOMPARE(dialogs().shown.size(), 1);
        QCOMPARE(int(dialogs().shown[0].kind), int(Kind::Message));
        QCOMPARE(dialogs().shown[0].caption, QString::fromLatin1(ward.f.title));
        QCOMPARE(dialogs().shown[0].text, refusal);
        // The fields keep what the user entered, and the table did not move.
        QCOMPARE(ward.nameField()->text(), name);
        // Pressing the list button also renews the count label, which the next line reads.
        QCOMPARE(ward.list(), before);
        QCOMPARE(ward.countLabel()->text(), QString::fromLatin1(ward.f.countPrefix) + QString::number(registered));
        // A refused patient must not leave a record behind either.
        QCOMPARE(platform::LiveObjects::total(), registered);
    }

    // Covers the seven combinations with at least one treatment. The sums follow from the three
    // single fees: 325 + 423 = 748, 325 + 876 = 1201, 423 + 876 = 1299 and 325 + 423 + 876 = 1624.
    void feesAsListed_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<bool>("physio");
        QTest::addColumn<bool>("radio");
        QTest::addColumn<bool>("specialist");
        QTest::addColumn<QString>("balance");
        const struct
        {
            const char* what;
            bool physio, radio, specialist;
            // Padded to eight characters, so three-digit amounts start with two blanks and
            // four-digit ones with one.
            const char* balance;
        } cases[] = {
            {"physiotherapy", true, false, false, "  325,00"}, {"radiology", false, true, false, "  423,00"},
            {"specialist", false, false, true, "  876,00"},     {"physio+radio", true, true, false, "  748,00"},
            {"physio+specialist", true, false, true, " 1201,00"}, {"radio+specialist", false, true, true, " 1299,00"},
            {"all three", true, true, true, " 1624,00"},
        };
        for (const auto& c : cases)
            addBothEditions(c.what, [&](QTestData& row, const EditionFacts&) {
                row << c.physio << c.radio << c.specialist << QString::fromLatin1(c.balance);
            });
    }

    void feesAsListed()
    {
        QFETCH(Edition, edition);
        QFETCH(bool, physio);
        QFETCH(bool, radio);
        QFETCH(bool, specialist);
        QFETCH(QString, balance);
        Ward ward(factsOf(edition));
        ward.registerPatient(QStringLiteral("Anna"), physio, radio, specialist);
        // Entry 0 is the header, so the first patient is entry 1.
        QCOMPARE(lines(ward.list()).at(1), QStringLiteral("1. Anna\tR") + balance);
    }

    void listText_data()
    {
        QTest::addColumn<Edition>("edition");
        addBothEditions("list", [](QTestData&, const EditionFacts&) {});
    }

    // Checks the listed text, then its formatting, and last the place on the screen where the text
    // after the tab begins.
    void listText()
    {
        QFETCH(Edition, edition);
        Ward ward(factsOf(edition));
        const QString header = QString::fromLatin1(ward.f.header);
        const QString countPrefix = QString::fromLatin1(ward.f.countPrefix);

        // An empty register still lists its header and a line break, and the count becomes 0.
        QCOMPARE(ward.list(), header + u'\n');
        QCOMPARE(ward.countLabel()->text(), countPrefix + u'0');

        // Thirty letters, the length at which the register cuts a name: the XYZ added below must
        // be missing from the list.
        const QString thirty = QStringLiteral("Abcdefghij").repeated(3);
        ward.registerPatient(QStringLiteral("Anna"), true, false, false);
        ward.registerPatient(thirty + QStringLiteral("XYZ"), false, true, true);
        // A name of three blanks keeps its blanks; with the one after the full stop the line shows
        // four.
        ward.registerPatient(QStringLiteral("   "), true, true, true);
        ward.registerPatient(u"Zoë Ŵang"_qs, true, true, false);
        // The same name a second time is a patient of its own with the next number.
        ward.registerPatient(u"Zoë Ŵang"_qs, true, true, false);
        // Registering neither lists nor counts.
        QCOMPARE(ward.report()->toPlainText(), header + u'\n');
        QCOMPARE(ward.countLabel()->text(), countPrefix + u'0');

        // The letter Ŵ comes out as a question mark because Windows-1252 has no such letter, while
        // ë is kept.
        const QString expected = header + u'\n' + QStringLiteral("1. Anna\tR  325,00\n") + QStringLiteral("2. ")
            + thirty + QStringLiteral("\tR 1299,00\n") + QStringLiteral("3.    \tR 1624,00\n")
            + u"4. Zoë ?ang\tR  748,00\n"_qs + u"5. Zoë ?ang\tR  748,00\n"_qs;
        QCOMPARE(ward.list(), expected);
        QCOMPARE(ward.list(), expected); // cleared, not added to
        QCOMPARE(ward.countLabel()->text(), countPrefix + u'5');

        // Every line bold, each paragraph with its one tab stop at 100 points.
        QTextDocument* document = ward.report()->document();
        int blocks = 0;
        // Walks the paragraphs and counts them on the way for the check after the loop.
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next(), ++blocks) {
            const QList<QTextOption::Tab> tabs = block.blockFormat().tabPositions();
            QCOMPARE(tabs.size(), 1);
            QCOMPARE(tabs[0].type, QTextOption::LeftTab);
            QCOMPARE(tabs[0].position, kTabStopPixels);
            // The empty last paragraph holds no fragments, so only its tab stop is checked.
            for (auto it = block.begin(); !it.atEnd(); ++it)
                QCOMPARE(it.fragment().charFormat().fontWeight(), int(QFont::Bold));
        }
        QCOMPARE(blocks, 7); // header, five patients, and the paragraph after the last line

        // Laid out, the text after the tab starts at the stop.
        ward.child<QTabWidget>("pcVr2")->setCurrentIndex(1);
        ward.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(ward.window()));
        document->documentLayout()->documentSize(); // lays the whole document out
        // The header and a short line; a name wider than the stop moves on to Qt's next default stop.
        for (QTextBlock block = document->begin(); block.blockNumber() < 2; block = block.next()) {
            QVERIFY(block.layout()->lineCount() > 0);
            // The cursor position directly behind the tab, which is where the balance starts.
            const int afterTab = int(block.text().indexOf(u'\t')) + 1;
            // Qt keeps positions in 1/64 pixel.
            QVERIFY(qAbs(block.layout()->lineAt(0).cursorToX(afterTab) - kTabStopPixels) <= 1.0 / 64);
        }
    }

    void numberKeyFilter_data()
    {
        QTest::addColumn<Edition>("edition");
        addBothEditions("keys", [](QTestData&, const EditionFacts&) {});
    }

    // Types into the number field key by key and follows the text after each step.
    void numberKeyFilter()
    {
        QFETCH(Edition, edition);
        Ward ward(factsOf(edition));
        ward.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(ward.window()));
        QLineEdit* number = ward.numberField();
        // The key events go to the field itself, and the focus puts it in the state in which a
        // user types.
        number->setFocus();

        QTest::keyClicks(number, QStringLiteral("12"));
        // The cursor starts behind the 0, so the digits are added to it rather than replacing it.
        QCOMPARE(number->text(), QStringLiteral("012"));
        QTest::keyClicks(number, QStringLiteral("a- x+.,"));
        // Return must neither change the text nor bring up a dialog box that would wait.
        QTest::keyClick(number, Qt::Key_Return);
        QCOMPARE(number->text(), QStringLiteral("012"));
        QTest::keyClick(number, Qt::Key_Backspace);
        QCOMPARE(number->text(), QStringLiteral("01"));
        QTest::keyClick(number, Qt::Key_Home);
        // With the cursor at the front, Delete removes the leading 0 of "01". It is no typed
        // character, so the filter lets it through.
        QTest::keyClick(number, Qt::Key_Delete);
        QCOMPARE(number->text(), QStringLiteral("1"));

        // Pasting by keyboard types a control character and is discarded too;
        // the context menu's paste is not filtered and reaches the command.
        QGuiApplication::clipboard()->setText(QStringLiteral(" 7"));
        QTest::keyClick(number, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(number->text(), QStringLiteral("1"));
        // Puts the cursor at the end so that the pasted text lands behind the 1.
        number->end(false);
        // Called directly, paste() sends no key event, as with the context menu. The blank gets
        // in, and such a text is later refused as no valid integer.
        number->paste();
        QCOMPARE(number->text(), QStringLiteral("1 7"));
    }

    void enterRegistersOnTheRegistrationPage_data()
    {
        QTest::addColumn<Edition>("edition");
        addBothEditions("enter", [](QTestData&, const EditionFacts&) {});
    }

    // Presses Enter in two different controls of the registration page, then on the discharge
    // page.
    void enterRegistersOnTheRegistrationPage()
    {
        QFETCH(Edition, edition);
        Ward ward(factsOf(edition));
        auto* pages = ward.child<QTabWidget>("pcVr2");
        ward.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(ward.window()));

        // Selected outright because the English window opens on the discharge page.
        pages->setCurrentIndex(0);
        ward.nameField()->setText(QStringLiteral("Anna"));
        ward.child<QCheckBox>(ward.f.radio)->setChecked(true);
        ward.nameField()->setFocus();
        QTest::keyClick(ward.nameField(), Qt::Key_Return);
        // The key on the number pad is a different key code. The fields keep their contents after
        // a registration, so this enters Anna a second time.
        QTest::keyClick(ward.child<QCheckBox>(ward.f.radio), Qt::Key_Enter);

        // Enter on the other page registers nobody.
        pages->setCurrentIndex(1);
        QTest::keyClick(ward.numberField(), Qt::Key_Return);
        QCOMPARE(dialogs().shown.size(), 0);
        // The header is dropped; exactly two patients show that the Enter on the discharge page
        // added none.
        QCOMPARE(lines(ward.list()).mid(1),
                 QStringList({QStringLiteral("1. Anna\tR  423,00"), QStringLiteral("2. Anna\tR  423,00"), QString()}));
    }

    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<Edition>("edition");
        addBothEditions("enter", [](QTestData&, const EditionFacts&) {});
    }

    // A clerk who tabs to a button of the discharge page and presses Enter
    // expects it to act, as Space does.
    void enterPressesTheFocusedButton()
    {
        QFETCH(Edition, edition);
        Ward ward(factsOf(edition));
        const EditionFacts& f = ward.f;
        ward.registerNumbered(2);
        ward.child<QTabWidget>("pcVr2")->setCurrentIndex(1);
        ward.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(ward.window()));

        auto* listButton = ward.child<QPushButton>(f.listButton);
        listButton->setFocus();
        // Return is tried on this button and the number pad's Enter on the other, so both key
        // codes are covered.
        QTest::keyClick(listButton, Qt::Key_Return);
        QCOMPARE(ward.countLabel()->text(), QString::fromLatin1(f.countPrefix) + u'2');
        QCOMPARE(dialogs().shown.size(), 0);

        ward.numberField()->setText(QStringLiteral("1"));
        ward.choices().at(1)->setChecked(true);
        auto* removeButton = ward.child<QPushButton>(f.removeButton);
        removeButton->setFocus();
        QTest::keyClick(removeButton, Qt::Key_Enter);
        expectOnly(Kind::Information, QStringLiteral("P1") + QString::fromLatin1(f.discharged));
        // The report is read without pressing the list button: the removal has listed the rest
        // itself, with P2 now number 1.
        QCOMPARE(lines(ward.report()->toPlainText()).mid(1),
                 QStringList({QStringLiteral("1. P2\tR  325,00"), QString()}));
        QCOMPARE(ward.countLabel()->text(), QString::fromLatin1(f.countPrefix) + u'1');
    }

    // Each of the nine cases is tried as a transfer and as a discharge in both editions, which
    // makes 36 rows.
    void removeRefused_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<int>("registered");
        QTest::addColumn<QString>("number");
        // True when the text is no integer at all, which shows an error; false when it is one
        // outside the register's range, which shows a plain message.
        QTest::addColumn<bool>("conversionError");
        const struct
        {
            const char* what;
            int registered;
            const char* number;
            bool conversionError;
        } cases[] = {
            {"empty", 3, "", true},
            {"zero", 3, "0", false},
            {"above the count", 3, "4", false},
            {"negative", 3, "-1", false},
            {"beyond 32 bits", 3, "2147483648", true},
            {"pasted with a blank", 3, " 1", true},
            {"pasted with a letter", 3, "1a", true},
            {"nobody registered", 0, "1", false},
            {"nobody registered, zero", 0, "0", false},
        };
        // The way of leaving is not a column: removeRefused() reads it from the end of the row's
        // name, so the names must keep ending in "transfer" or "discharge".
        for (const auto& c : cases)
            for (bool transfer : {true, false})
                for (const EditionFacts* f : {&kAfrikaans, &kEnglish})
                    QTest::addRow("%s: %s, %s", f->tag, c.what, transfer ? "transfer" : "discharge")
                        << f->edition << c.registered << QString::fromLatin1(c.number) << c.conversionError;
    }

    // Each refusal must leave the field, the folder, the list and the records as they were.
    void removeRefused()
    {
        QFETCH(Edition, edition);
        QFETCH(int, registered);
        QFETCH(QString, number);
        QFETCH(bool, conversionError);
        Ward ward(factsOf(edition));
        ward.registerNumbered(registered);
        const QString listed = ward.list();
        const bool transfer = QString::fromLatin1(QTest::currentDataTag()).endsWith(QStringLiteral("transfer"));

        ward.remove(number, transfer);

        if (conversionError) {
            QCOMPARE(dialogs().shown.size(), 1);
            QCOMPARE(int(dialogs().shown[0].kind), int(Kind::Error));
            // The rejected text is quoted unchanged, so an empty field gives two quotation marks
            // with nothing between them.
            QCOMPARE(dialogs().shown[0].text, QStringLiteral("'%1' is not a valid integer value.").arg(number));
        } else {
            QCOMPARE(dialogs().shown.size(), 1);
            QCOMPARE(int(dialogs().shown[0].kind), int(Kind::Message));
            // The limit is the current count: "1..3" with three patients and "1..0" with none.
            QCOMPARE(dialogs().shown[0].text, QString::fromLatin1(ward.f.invalid) + QString::number(registered));
        }
        QCOMPARE(ward.numberField()->text(), number);
        // The folder was empty at the start, so an existing file would mean that the refused
        // command had written it.
        QVERIFY(!QFile::exists(QString::fromLatin1(ward.f.transferFile)));
        QCOMPARE(ward.list(), listed);
        QCOMPARE(platform::LiveObjects::total(), registered);
    }

    void removeRenumbers_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<bool>("transfer");
        QTest::addColumn<int>("number");
        // Two ways, three positions and two editions give 12 rows. The first letter of the way
        // fills the transfer column.
        for (const char* way : {"transfer", "discharge"})
            for (int number : {1, 2, 3})
                for (const EditionFacts* f : {&kAfrikaans, &kEnglish})
                    QTest::addRow("%s: %s number %d of 3", f->tag, way, number)
                        << f->edition << (way[0] == 't') << number;
    }

    // Removes the first, middle or last of three patients and follows the effects into the list,
    // the file, the next registration and the day's summary.
    void removeRenumbers()
    {
        QFETCH(Edition, edition);
        QFETCH(bool, transfer);
        QFETCH(int, number);
        Ward ward(factsOf(edition));
        const EditionFacts& f = ward.f;
        // Three different balances make a record that moved without its name show up in the list.
        const QStringList names{QStringLiteral("Anna"), QStringLiteral("Ben"), QStringLiteral("Carla")};
        const QStringList balances{QStringLiteral("  325,00"), QStringLiteral("  423,00"), QStringLiteral("  876,00")};
        ward.registerPatient(names[0], true, false, false);
        ward.registerPatient(names[1], false, true, false);
        ward.registerPatient(names[2], false, false, true);

        ward.remove(QString::number(number), transfer);

        const QString leaving = names[number - 1];
        expectOnly(Kind::Information, leaving + QString::fromLatin1(transfer ? f.transferred : f.discharged));
        // The command listed the rest under their new numbers.
        QString expected = QString::fromLatin1(f.header) + u'\n';
        int shown = 0;
        // Skips the one who left and numbers the others without a gap: with number 2 gone, Anna is
        // 1 and Carla is 2.
        for (int i = 0; i < 3; ++i)
            if (i != number - 1)
                expected += QStringLiteral("%1. %2\tR%3\n").arg(++shown).arg(names[i], balances[i]);
        QCOMPARE(ward.report()->toPlainText(), expected);
        QCOMPARE(ward.countLabel()->text(), QString::fromLatin1(f.countPrefix) + u'2');
        // The number and the choice stay as entered, so pressing the button again would take the
        // patient who moved up.
        QCOMPARE(ward.numberField()->text(), QString::number(number));
        QVERIFY(ward.choices().at(transfer ? 0 : 1)->isChecked());
        QCOMPARE(platform::LiveObjects::total(), 2);

        const QString file = QString::fromLatin1(f.transferFile);
        // The file gets the list line without its number, and ends the line with a carriage return
        // and a line feed.
        if (transfer)
            QCOMPARE(readBytes(file), (leaving + u'\t' + u'R' + balances[number - 1] + QStringLiteral("\r\n")).toLatin1());
        else
            QVERIFY(!QFile::exists(file));

        // A later registration lands right behind the remaining two.
        ward.registerPatient(QStringLiteral("Dirk"), true, true, true);
        // Entry 3 is the third patient, since entry 0 is the header.
        QCOMPARE(lines(ward.list()).at(3), QStringLiteral("3. Dirk\tR 1624,00"));

        ward.quit();
        // The removal's message was cleared by expectOnly(), so the first information text is the
        // summary.
        const QStringList summary = dialogs().texts(Kind::Information).value(0).split(QStringLiteral("\r\r"));
        QCOMPARE(summary.size(), 5);
        // Three patients and Dirk: the day's number counts registrations and does not fall when
        // someone leaves.
        QCOMPARE(summary[1], QString::fromLatin1(f.todayLabel) + u'4');
        QCOMPARE(summary[2], QString::fromLatin1(f.transferredLabel) + QString::number(transfer ? 1 : 0));
        QCOMPARE(summary[3], QString::fromLatin1(f.dischargedLabel) + QString::number(transfer ? 0 : 1));
        // Only a discharge brings income. The padding of the listed balance is trimmed because the
        // summary shows the amount without it.
        const QString income = transfer ? QStringLiteral("R0,00") : QStringLiteral("R") + balances[number - 1].trimmed();
        QCOMPARE(summary[4], QString::fromLatin1(f.incomeLabel) + income);
    }

    void transferFileAcrossTwoRuns_data()
    {
        QTest::addColumn<Edition>("edition");
        addBothEditions("two runs", [](QTestData&, const EditionFacts&) {});
    }

    // Lets two windows, one after the other, write to the same file, which must grow and not start
    // anew.
    void transferFileAcrossTwoRuns()
    {
        QFETCH(Edition, edition);
        const EditionFacts& f = factsOf(edition);
        const QString file = QString::fromLatin1(f.transferFile);
        {
            // The inner block destroys the first window before the second is built.
            Ward first(f);
            first.registerPatient(QStringLiteral("Anna"), true, false, false);
            first.registerPatient(u"Zoë € Ŵang"_qs, true, false, true);
            first.registerPatient(QStringLiteral("Ben"), false, false, true);
            // Number 1 is a different patient each time: Anna is transferred, Zoë discharged, then
            // Ben transferred.
            first.remove(QStringLiteral("1"), true);
            first.remove(QStringLiteral("1"), false); // a discharge leaves the file alone
            first.remove(QStringLiteral("1"), true);
            first.quit();
        }
        const QByteArray firstRun("Anna\tR  325,00\r\n"
                                  "Ben\tR  876,00\r\n");
        QCOMPARE(readBytes(file), firstRun);
        {
            Ward second(f);
            // The name is longer than 30 characters and reaches the file as "Christiaan Jacobus
            // van der Mer".
            second.registerPatient(QStringLiteral("Christiaan Jacobus van der Merwe-Smit"), true, true, true);
            second.registerPatient(u"Zoë € Ŵang"_qs, true, false, true);
            second.remove(QStringLiteral("1"), true);
            second.remove(QStringLiteral("1"), true);
        }
        // The file is written in Windows-1252, one byte for each character: ë is EB, the euro sign
        // is 80, and the Ŵ becomes a question mark.
        QCOMPARE(readBytes(file), firstRun
                     + QByteArray("Christiaan Jacobus van der Mer\tR 1624,00\r\n"
                                  "Zo\xEB \x80 ?ang\tR 1201,00\r\n"));
        // Lists ordinary files only; the transfer file must be the single one in the folder.
        QCOMPARE(QDir().entryList(QDir::Files), QStringList(file));
    }

    void transferFailureLosesNothing_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("error");
        for (const char* failure : {"read-only folder", "read-only file", "directory of that name",
                                    "file size limit", "full filesystem"}) {
            // Two failure names start with "f", and those are the ones in which space runs out
            // during the write; the other three are refused when the file is opened.
            const bool diskFull = QByteArray(failure).startsWith("f");
            addBothEditions(failure, [&](QTestData& row, const EditionFacts&) {
                row << QString::fromLatin1(failure)
                    << (diskFull ? QStringLiteral("I/O error 112.") : QStringLiteral("File access denied."));
            });
        }
    }

    // Sets up one cause of failure, checks that the failed transfer changed nothing, then removes
    // the cause and repeats the same command.
    void transferFailureLosesNothing()
    {
        QFETCH(Edition, edition);
        QFETCH(QString, failure);
        QFETCH(QString, error);
        const EditionFacts& f = factsOf(edition);
        const QString file = QString::fromLatin1(f.transferFile);
        const QByteArray earlier("Anna\tR  325,00\r\n"
                                 "Ben\tR  876,00\r\n");
        // What the file must hold after the failure; a branch without a readable file replaces it
        // with the marker of readBytes().
        QByteArray before = earlier;
        // Removes the cause in the middle of the test, whereas undo below puts the process right
        // at the end or on an early return.
        std::function<void()> mend;
        // Declared ahead of the window and so destroyed after it: the limit or the mount is still
        // in force while the window closes.
        std::unique_ptr<Undo> undo;

        if (failure == u"read-only folder") {
            before = QByteArray("<missing>");
            // Takes the right to write from everyone, so that no new file can be created here.
            QFile::setPermissions(QStringLiteral("."), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                          | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
            mend = [] { QFile::setPermissions(QStringLiteral("."), QFile::permissions(QStringLiteral(".")) | QFile::WriteOwner | QFile::WriteOther); };
        } else if (failure == u"read-only file") {
            writeBytes(file, earlier);
            QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            mend = [file] { QFile::setPermissions(file, QFile::permissions(file) | QFile::WriteOwner | QFile::WriteOther); };
        } else if (failure == u"directory of that name") {
            before = QByteArray("<missing>");
            // A directory under the file's name makes opening it for writing fail, for root as
            // well.
            QVERIFY(QDir().mkdir(file));
            mend = [file] { QDir().rmdir(file); };
        } else if (failure == u"file size limit") {
            writeBytes(file, earlier);
            // Room for a few bytes of the line: the write fails half-way.
            rlimit saved{};
            // The old limits are kept whole, so that the same values can be put back.
            QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
            rlimit tight = saved;
            // The earlier lines take 31 bytes and the limit is 36, so 5 of the 16 bytes of Dirk's
            // line fit. Only the soft limit is lowered, which an ordinary process may raise again
            // up to the hard one.
            tight.rlim_cur = rlim_t(earlier.size() + 5);
            QVERIFY(::setrlimit(RLIMIT_FSIZE, &tight) == 0);
            mend = [saved] { QVERIFY(::setrlimit(RLIMIT_FSIZE, &saved) == 0); };
            // The same function may run twice, once through mend() and once here; setting the old
            // limit again changes nothing.
            undo = std::make_unique<Undo>(mend);
        } else if (failure == u"full filesystem") {
            QVERIFY(QDir().mkdir(QStringLiteral("disk")));
            // Eight kilobytes hold two blocks of 4096 bytes, one for the transfer file and one for
            // the filler. Without the right to mount, the row is skipped.
            if (::mount("tmpfs", "disk", "tmpfs", 0, "size=8k") != 0)
                QSKIP("mounting a small filesystem needs the right to mount");
            // Made absolute before the folder changes, because the undo runs from inside the
            // mounted disk.
            const QString diskPath = QDir::current().absoluteFilePath(QStringLiteral("disk"));
            undo = std::make_unique<Undo>([diskPath] {
                // The process has to leave the disk first, since a filesystem that holds a working
                // folder cannot be unmounted.
                QDir::setCurrent(QFileInfo(diskPath).absolutePath());
                ::umount(diskPath.toLocal8Bit().constData());
            });
            QVERIFY(QDir::setCurrent(diskPath));
            // A file that ends on a page boundary, then the rest of the disk filled.
            before = earlier.repeated(4096 / earlier.size());
            // The division drops its remainder: 4096 / 31 = 132 repeats, or 4092 bytes. The 4
            // bytes left in the block are too few for the 16 of the new line.
            writeBytes(file, before);
            {
                QFile filler(QStringLiteral("filler"));
                QVERIFY(filler.open(QIODevice::WriteOnly));
                // QFile buffers what it is given, so a full disk may show only at the flush; both
                // results are therefore tested.
                while (filler.write(QByteArray(4096, 'x')) == 4096 && filler.flush()) {
                }
            }
            // Frees the filler's block, which gives the transfer file room to grow.
            mend = [] { QFile::remove(QStringLiteral("filler")); };
        }

        Ward ward(f);
        ward.registerPatient(QStringLiteral("Carla"), true, false, false);
        ward.registerPatient(QStringLiteral("Dirk"), false, true, false);
        ward.registerPatient(QStringLiteral("Eva"), false, false, true);
        const QString listed = ward.list();
        // Frans is registered after the last listing, so a report refreshed by the failed command
        // would give itself away by showing him.
        ward.registerPatient(QStringLiteral("Frans"), true, true, true); // not yet listed

        // Only the permission cases need the switch of user; the others fail for root too.
        if (failure.startsWith(u"read-only"))
            asOrdinaryUser([&] { ward.remove(QStringLiteral("2"), true); });
        else
            ward.remove(QStringLiteral("2"), true);

        expectOnly(Kind::Error, error);
        QCOMPARE(ward.report()->toPlainText(), listed); // not refreshed
        // Still the count of the last listing, although four are registered by now.
        QCOMPARE(ward.countLabel()->text(), QString::fromLatin1(f.countPrefix) + u'3');
        if (failure == u"directory of that name")
            QVERIFY(QFileInfo(file).isDir());
        else
            QCOMPARE(readBytes(file), before);

        // Once the cause is mended the same command goes through: Dirk was
        // still number 2.
        mend();
        ward.remove(QStringLiteral("2"), true);
        expectOnly(Kind::Information, QStringLiteral("Dirk") + QString::fromLatin1(f.transferred));
        // The marker stands for no earlier content, so in those cases the file must hold Dirk's
        // line alone.
        const QByteArray kept = before == "<missing>" ? QByteArray() : before;
        // Dirk's line must stand directly behind the earlier ones, with no remnant of the write
        // that broke off.
        QCOMPARE(readBytes(file), kept + "Dirk\tR  423,00\r\n");
        QCOMPARE(lines(ward.report()->toPlainText()).mid(1),
                 QStringList({QStringLiteral("1. Carla\tR  325,00"), QStringLiteral("2. Eva\tR  876,00"),
                              QStringLiteral("3. Frans\tR 1624,00"), QString()}));

        ward.quit();
        const QStringList summary = dialogs().texts(Kind::Information).value(0).split(QStringLiteral("\r\r"));
        // Four registrations and one transfer: the failed attempt was not counted.
        QCOMPARE(summary.value(1), QString::fromLatin1(f.todayLabel) + u'4');
        QCOMPARE(summary.value(2), QString::fromLatin1(f.transferredLabel) + u'1');
    }

    // Pairs two locales with a busy day and an empty one, in both editions. The language of the
    // labels follows the edition, while amounts and month names follow the locale.
    void daySummary_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<bool>("busyDay");
        QTest::addColumn<QString>("income");
        QTest::addColumn<QStringList>("months");
        // Written out as the locale shortens them; "Mei" is short enough to go without a full
        // stop.
        const QStringList afMonths{"Jan.", "Feb.", "Mrt.", "Apr.", "Mei", "Jun.",
                                   "Jul.", "Aug.", "Sep.", "Okt.", "Nov.", "Des."};
        const QStringList usMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        for (const EditionFacts* f : {&kAfrikaans, &kEnglish}) {
            // Anna and Ben are discharged: 325 + 1624 = 1949. Carla's 423 stays out because she is
            // transferred.
            editionRow(*f, "af_ZA, busy day") << kAfrikaansSouthAfrica << true << u"R1\u00a0949,00"_qs << afMonths;
            editionRow(*f, "af_ZA, quit at once") << kAfrikaansSouthAfrica << false << "R0,00" << afMonths;
            editionRow(*f, "en_US, busy day") << us << true << "$1,949.00" << usMonths;
            editionRow(*f, "en_US, quit at once") << us << false << "$0.00" << usMonths;
        }
    }

    // Quits the program after the chosen kind of day and compares the whole summary, which must be
    // the only dialog shown.
    void daySummary()
    {
        QFETCH(Edition, edition);
        QFETCH(QLocale, locale);
        QFETCH(bool, busyDay);
        QFETCH(QString, income);
        QFETCH(QStringList, months);
        // Replaces the settings pinned by init() before the window is built.
        pinRegionalSettings(locale);
        Ward ward(factsOf(edition));
        const EditionFacts& f = ward.f;
        if (busyDay) {
            ward.registerPatient(QStringLiteral("Anna"), true, false, false);  // 325
            ward.registerPatient(QStringLiteral("Ben"), true, true, true);     // 1624
            ward.registerPatient(QStringLiteral("Carla"), false, true, false); // 423, transferred
            // Each removal moves the next patient up to number 1, so these three lines take Anna,
            // Ben and Carla in turn.
            ward.remove(QStringLiteral("1"), false);
            ward.remove(QStringLiteral("1"), false);
            ward.remove(QStringLiteral("1"), true);
            // Drops the three removal messages, so that only the summary is left to be counted.
            dialogs().clear();
        }

        const QDate today = QDate::currentDate();
        ward.quit();

        // The day is padded to two digits, so the fifth reads "05". Months count from 1 and the
        // list from 0.
        const QString date = QStringLiteral("%1 %2 %3")
                                 .arg(today.day(), 2, 10, QChar(u'0'))
                                 .arg(months.at(today.month() - 1))
                                 .arg(today.year());
        const QString expected = QString::fromLatin1(f.dateLabel) + date + QStringLiteral("\r\r")
            + QString::fromLatin1(f.todayLabel) + (busyDay ? u'3' : u'0') + QStringLiteral("\r\r")
            + QString::fromLatin1(f.transferredLabel) + (busyDay ? u'1' : u'0') + QStringLiteral("\r\r")
            + QString::fromLatin1(f.dischargedLabel) + (busyDay ? u'2' : u'0') + QStringLiteral("\r\r")
            + QString::fromLatin1(f.incomeLabel) + income;
        expectOnly(Kind::Information, expected);
        // Quitting closes the window as well as showing the summary.
        QVERIFY(!ward.window()->isVisible());
    }

    void closeUpAtSlotFifty_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<int>("number");
        // The last slot has nobody behind it, the first moves all 49 others, and 25 lies between.
        for (int number : {50, 1, 25})
            for (const EditionFacts* f : {&kAfrikaans, &kEnglish})
                QTest::addRow("%s: remove %d of 50", f->tag, number) << f->edition << number;
    }

    // Fills the table, frees one slot and fills it again, to check both the moving up and the
    // limit at the edge.
    void closeUpAtSlotFifty()
    {
        QFETCH(Edition, edition);
        QFETCH(int, number);
        Ward ward(factsOf(edition));
        const EditionFacts& f = ward.f;
        ward.registerNumbered(50);
        // The 51st patient is refused, and this attempt must not count in the day's number either.
        ward.registerPatient(QStringLiteral("Late"), true, false, false);
        expectOnly(Kind::Message, QString::fromLatin1(f.tableFull));

        ward.remove(QString::number(number), false);
        dialogs().clear();
        QStringList listed = lines(ward.report()->toPlainText());
        // The header, 49 patients and the empty entry behind the last line break.
        QCOMPARE(listed.size(), 1 + 49 + 1);
        for (int i = 1; i <= 49; ++i)
            QCOMPARE(listed.at(i), QStringLiteral("%1. P%2\tR  325,00").arg(i).arg(i < number ? i : i + 1));
        QCOMPARE(platform::LiveObjects::total(), 49);

        ward.registerPatient(QStringLiteral("Late"), false, true, false);
        QCOMPARE(dialogs().shown.size(), 0);
        listed = lines(ward.list());
        // The newcomer gets the last slot and not the number that became free.
        QCOMPARE(listed.at(50), QStringLiteral("50. Late\tR  423,00"));
        QCOMPARE(platform::LiveObjects::total(), 50);
        ward.registerPatient(QStringLiteral("Later"), false, true, false);
        expectOnly(Kind::Message, QString::fromLatin1(f.tableFull));

        ward.quit();
        // The window object still exists at this point, so quitting itself must have released the
        // 50 records.
        QCOMPARE(platform::LiveObjects::total(), 0);
        const QStringList summary = dialogs().texts(Kind::Information).value(0).split(QStringLiteral("\r\r"));
        // Fifty at first and one after the removal make 51; the two refused attempts are left out.
        QCOMPARE(summary.value(1), QString::fromLatin1(f.todayLabel) + QStringLiteral("51"));
        QCOMPARE(summary.value(3), QString::fromLatin1(f.dischargedLabel) + u'1');
        QVERIFY(!ward.window()->isVisible());
    }

    // The class names differ between the editions, and the report must use the one that belongs to
    // the edition.
    void leakReport_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("className");
        editionRow(kAfrikaans, "records") << QStringLiteral("TPasient");
        editionRow(kEnglish, "records") << QStringLiteral("TPatient");
    }

    // Shows both answers of the leak report: silence when the windows took their records with
    // them, and one entry for a record held outside.
    void leakReport()
    {
        QFETCH(Edition, edition);
        QFETCH(QString, className);
        // An ordinary close, by the close box or Alt+F4, releases the records
        // with the window: the report at exit has nothing to say.
        {
            Ward ward(factsOf(edition));
            ward.window()->show();
            QVERIFY(QTest::qWaitForWindowExposed(ward.window()));
            ward.registerNumbered(3);
            QVERIFY(ward.window()->close());
            // Destroys the window before the count is taken, since the records may live as long as
            // it does.
            ward.destroy();
        }
        QCOMPARE(platform::LiveObjects::total(), 0);
        // False means that there was nothing to report, and then no dialog may appear.
        QVERIFY(!platform::Application::reportLeaks());
        QCOMPARE(dialogs().shown.size(), 0);

        // A record that really is left alive is reported by its class.
        std::unique_ptr<PatientRecord> kept;
        {
            // This window ends with the block and releases its own two records, while `kept`,
            // declared outside, lives on.
            Ward ward(factsOf(edition));
            ward.registerNumbered(2);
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
        // Exactly one, which shows that the two records of the window are not counted.
        QVERIFY2(dialogs().shown[0].text.contains(className + QStringLiteral(" x 1")), qPrintable(dialogs().shown[0].text));
        // Must be released here, or the check in cleanup() would find a live record.
        kept.reset();
        QVERIFY(!platform::Application::reportLeaks());
    }
};

// Creates the application object that the widgets need before the first test runs. The test class
// is defined in this source file, so its generated code has to be included below it.
QTEST_MAIN(TestWardRegisterWindow)
#include "test_ward_register_window.moc"
