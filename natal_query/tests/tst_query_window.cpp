// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/result_model.h"
#include "window/query_window.h"
#include "window/result_grid.h"

#include "testing/file_digest.h"
#include "testing/other_desk.h"
#include "testing/vfs_shim.h"

#include "platform/files/program_folder.h"
#include "platform/regional/regional_settings.h"
#include "platform/testing/file_bytes.h"
#include "platform/testing/paint_counter.h"
#include "platform/testing/scripted_dialogs.h"
#include "platform/window/application.h"
#include "platform/window/dispatch.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <sqlite3.h>

using natal::testing::digestOf;
using natal::testing::VfsShim;
using platform::Edition;
// The editions' names of the same data, for statements the tests send themselves.
using platform::EditionText;
using platform::testing::ScriptedDialogs;

// Drives the real query window of both editions through its buttons, grid and keys, and checks
// what is shown, what is reported and what the database file then holds. Before each table row
// init() puts fresh sample files beside the program folder that initTestCase() set up, and
// cleanup() destroys the window afterwards. A test first makes its Dialogs, which answer and
// record every prompt and report, then calls createWindow() and click(), and reads the screen
// through headers(), column() and rows(). The file is checked through SQLite directly, with
// readColumn(), execOn() and digestOf(), so the program's own database code does not vouch for
// itself.
Q_DECLARE_METATYPE(Edition)

using platform::testing::PaintCounter;
namespace {
using Kind = ScriptedDialogs::Kind;

// The wait for another program's lock, lowered from the program's 10 s where
// a test lets it run out.
constexpr int kShortWaitMs = 200;

// Records what the grid held at the moment the year was asked for.
class Dialogs : public platform::testing::ScriptedDialogsScope
{
public:
    // Called while a command waits for its answer, the one moment at which a test can look at the
    // window behind the prompt. Unset, it does nothing.
    std::function<void()> whileAsking;

    QString input(const QString& title, const QString& prompt, const QString& preset) override
    {
        if (whileAsking)
            whileAsking();
        // The scripted scope still records the prompt and supplies the answer; only the look at
        // the window is added before it.
        return ScriptedDialogsScope::input(title, prompt, preset);
    }
};

QString databaseName(Edition edition)
{
    return edition == Edition::Afrikaans ? QStringLiteral("BABAINFO.mdb") : QStringLiteral("BABIESINFO.mdb");
}

QString besideProgram(Edition edition)
{
    // No separator is added here, so the folder's text has to end in one already.
    return platform::programFolder() + databaseName(edition);
}

// One column of every row of a table, read by a connection of its own.
QStringList readColumn(Edition edition, const QString& sql)
{
    sqlite3* db = nullptr;
    // The file is an SQLite database in spite of its .mdb name. It is opened read-only, so looking
    // at it cannot change what a later digest compares.
    sqlite3_open_v2(besideProgram(edition).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    QStringList values;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW)
            values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    } else {
        // A statement that does not compile gives its reason as a value, so the comparison in the
        // test fails with the message in view instead of with an empty list.
        values << QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has one.
    // Finalizing a null statement, as after a failed prepare, does nothing.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return values;
}

void execOn(Edition edition, const QString& sql)
{
    sqlite3* db = nullptr;
    // Without the create flag a missing file is an error and is not quietly made anew.
    sqlite3_open_v2(besideProgram(edition).toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    char* message = nullptr;
    // These statements set the scene for a test. If one fails, whatever follows means nothing, so
    // the whole run is stopped.
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
        qFatal("%s", message);
    sqlite3_close(db);
}

// Whether the indicator column draws its mark beside a row.
bool indicatorMarks(QHeaderView* indicator, int row)
{
    // Looks at the pixels as drawn, because the mark is painted and not held in the model. One
    // pixel darker than grey value 80 within the row's strip counts as the mark, which relies on
    // background and lines being lighter than that. The strip is cut off at the image's lower
    // edge.
    const QImage image = indicator->grab().toImage();
    const int top = indicator->sectionViewportPosition(row);
    for (int y = top; y < top + indicator->sectionSize(row) && y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 80)
                return true;
        }
    }
    return false;
}

} // namespace

class TestQueryWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void startsConnected_data();
    void startsConnected();
    void commands_data();
    void commands();
    void yearAnswers_data();
    void yearAnswers();
    void changesAreStored_data();
    void changesAreStored();
    void notConnected_data();
    void notConnected();
    void brokenSettings_data();
    void brokenSettings();
    void failures_data();
    void failures();
    void editingTheGrid_data();
    void editingTheGrid();
    void deletingARow_data();
    void deletingARow();
    void resultStandsOnFirstRow_data();
    void resultStandsOnFirstRow();
    void gridKeyboard_data();
    void gridKeyboard();
    void largeResultOnScreen_data();
    void largeResultOnScreen();
    void laterPartUnreadable_data();
    void laterPartUnreadable();
    void editWhileAnotherDeskReads_data();
    void editWhileAnotherDeskReads();
    void layoutOnResize_data();
    void layoutOnResize();
    void closingClosesTheConnection_data();
    void closingClosesTheConnection();

private:
    void addEditions();
    void addBothEditions();
    void createWindow(Edition edition);
    void click(const char* button);
    QStringList headers() const;
    QStringList column(int index) const;
    // The window's parts, found as every test finds a control: by its name.
    template <class T>
    T* control(const char* name) const;
    // Object names are the contract between window and tests: a control renamed in the window ends
    // the run in control() with its name.
    natal::ResultGrid* resultGrid() const { return control<natal::ResultGrid>("dbgResult"); }
    natal::ResultModel* result() const { return control<natal::ResultModel>("dsrQ1"); }
    QStatusBar* statusLine() const { return control<QStatusBar>("stbQ1"); }
    int columns() const { return result()->columnCount(); }
    int rows() const { return result()->rowCount(); }

    // The path below XDG_CONFIG_HOME at which the window looks for its settings. cleanup() removes
    // it, so a setting holds for one row only.
    QString settingsFile() const { return FSettings.filePath(QStringLiteral("hospital-suite/natal_query.conf")); }

    // Held here and not in the tests, so that cleanup() destroys the window even when a check has
    // left the test early.
    std::unique_ptr<natal::QueryWindow> FWindow;
    QTemporaryDir FSettings; // the desktop settings folders, so that a setting on the machine plays no part
};

void TestQueryWindow::initTestCase()
{
    QVERIFY(FSettings.isValid());
    // Both variables are set before any window exists, since a window reads its settings as it
    // starts.
    qputenv("XDG_CONFIG_HOME", FSettings.path().toUtf8());
    qputenv("XDG_CONFIG_DIRS", FSettings.path().toUtf8());
    QVERIFY(QDir(FSettings.path()).mkpath(QStringLiteral("hospital-suite")));
    // A folder of this test's own where the window looks for its database:
    // other tests from the same build folder run beside it.
    QVERIFY(QDir(FSettings.path()).mkpath(QStringLiteral("program")));
    platform::setProgramFolder(FSettings.filePath(QStringLiteral("program")));
    // Put in place before the first window opens a database, so that every file opened later goes
    // through it.
    VfsShim::install(); // its faults off until a case turns them on
}

void TestQueryWindow::init()
{
    // Fixes the format that the expected texts assume for both editions: R610,00 with a decimal
    // comma and 2007/06/16 for a date, whatever the machine is set to.
    platform::RegionalSettings::setCurrent(
        platform::RegionalSettings::fromLocale(QLocale(QLocale::Afrikaans, QLocale::SouthAfrica)));
    for (Edition edition : {Edition::Afrikaans, Edition::English}) {
        const QString file = besideProgram(edition);
        // The read-only case of failures leaves its file without the write right, so that is given
        // back before the file is replaced.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // QFile::copy does not overwrite, so the file of the row before has to go first.
        QFile::remove(file);
        QVERIFY(QFile::copy(QStringLiteral(NATAL_SAMPLE_DIR "/") + databaseName(edition), file));
        // The copy takes over the sample's permissions, which may be read-only; most tests need to
        // write.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

void TestQueryWindow::cleanup()
{
    // The window is destroyed, and its connection with it, before the next init() replaces the
    // files under it. Qt Test calls cleanup() after a failed row as well.
    FWindow.reset();
    QFile::remove(settingsFile());
}

void TestQueryWindow::addEditions()
{
    QTest::addColumn<Edition>("edition");
}

// For a test that runs alike in both editions. The other tests' tables name
// their own rows, some of which only one edition has.
void TestQueryWindow::addBothEditions()
{
    // The column has to exist before rows are added, so a test with more columns calls
    // addEditions() and then writes its own rows.
    addEditions();
    QTest::newRow("af") << Edition::Afrikaans;
    QTest::newRow("en") << Edition::English;
}

// As the program starts it: built, creation handler at the dispatch boundary, shown.
void TestQueryWindow::createWindow(Edition edition)
{
    FWindow = natal::makeQueryWindow(edition);
    // An error raised in the creation handler is turned into a report at this boundary, as in the
    // running program. The test's Dialogs must therefore exist already: with an empty database
    // file the first report comes from here.
    platform::dispatch([this] { FWindow->created(); });
    FWindow->show();
}

template <class T>
T* TestQueryWindow::control(const char* name) const
{
    // A missing control stops the run at once, so callers may use the result without a null check.
    T* found = FWindow->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no control named %s", name);
    return found;
}

void TestQueryWindow::click(const char* button)
{
    auto* found = FWindow->findChild<QPushButton*>(QLatin1String(button));
    QVERIFY2(found, button);
    // The command runs within this call, so on return its result or its report is there. The rows
    // after the first part of a long result may still be on their way.
    found->click();
}

QStringList TestQueryWindow::headers() const
{
    QStringList titles;
    const QAbstractItemModel* model = resultGrid()->model();
    for (int i = 0; i < model->columnCount(); ++i)
        titles << model->headerData(i, Qt::Horizontal).toString();
    return titles;
}

// Gives the cells as the user reads them: the raw value is sent through the delegate that the grid
// uses for that cell. The cast requires every cell's delegate to be a QStyledItemDelegate.
QStringList TestQueryWindow::column(int index) const
{
    QStringList values;
    const QAbstractItemView* grid = resultGrid();
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        const QModelIndex cell = grid->model()->index(row, index);
        values
            << static_cast<QStyledItemDelegate*>(grid->itemDelegateForIndex(cell))->displayText(cell.data(), QLocale());
    }
    return values;
}

void TestQueryWindow::startsConnected_data()
{
    addEditions();
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<int>("cellPixels");
    QTest::addColumn<int>("titlePixels");
    QTest::addColumn<QString>("connection");
    // The connection string holds the bare file name, although the file lies in the program
    // folder, so the expected text does not depend on where the test runs. The two numbers before
    // it are the pixel sizes of the cells and of the titles, which differ between the editions.
    QTest::newRow("af") << Edition::Afrikaans << "Databasis is gekoppel."
                        << "VRAAG 1 - {MEMORANDUM}"
                        << QStringList{"Dokters ?",      "Baba's < 3.5 kg", "Seuns in Jan 2008", "Wilfred Pike",
                                       "Frost rekening", "Jongste meisies", "Nuwe pediater...",  "Wie is Ru?"}
                        << 16 << 19
                        << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=BABAINFO.mdb;Persist Security Info=False";
    QTest::newRow("en") << Edition::English << "Database is connected."
                        << "QUESTION 1 - {MEMORANDUM}"
                        << QStringList{"Doctors",       "Less than 3.5kg",  "Boys in Jan 2008",  "Wilfred Pike ?",
                                       "Frost account", "Youngest 5 girls", "New paediatrician", "Who is Ru?"}
                        << 11 << 11
                        << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=BABIESINFO.mdb;Persist Security Info=False";
}

void TestQueryWindow::startsConnected()
{
    QFETCH(Edition, edition);
    QFETCH(QStringList, captions);
    Dialogs dialogs;
    createWindow(edition);
    QTEST(statusLine()->currentMessage(), "status");
    QTEST(FWindow->connection().connectionString(), "connection");
    // The connection is opened at start, before any command has been pressed.
    QVERIFY(FWindow->connection().isOpen());
    QTEST(FWindow->windowTitle(), "caption");
    QCOMPARE(FWindow->objectName(), edition == Edition::Afrikaans ? "VRAAG1" : "QUESTION_1");
    QCOMPARE(FWindow->centralWidget()->size(), QSize(729, 406));
    for (int i = 0; i < captions.size(); ++i) {
        auto* button = FWindow->findChild<QPushButton*>(QStringLiteral("Button%1").arg(i + 1));
        QVERIFY(button);
        QCOMPARE(button->text(), captions[i]);
        // The buttons stand 38 pixels apart from 24 on, so Button1 is at 24 and Button8 at 24 + 38
        // * 7 = 290.
        QCOMPARE(button->geometry(), QRect(16, 24 + 38 * i, 137, 25));
    }
    QCOMPARE(FWindow->findChild<QPushButton*>("BitBtn1")->text(), QStringLiteral("&Close"));
    // No command has run yet, so there is no result and the grid has no columns.
    QCOMPARE(columns(), 0);
    // Qt gives -1 as the pixel size of a font that is set in points. Such a font is taken as 11,
    // the size that the English edition expects.
    QTEST(resultGrid()->font().pixelSize() > 0 ? resultGrid()->font().pixelSize() : 11, "cellPixels");
    QTEST(resultGrid()->horizontalHeader()->font().pixelSize(), "titlePixels");
    // The status bar must keep the system's font for its class. Family, point size and pixel size
    // are compared because a font sets either points or pixels and leaves the other at -1.
    const QFont statusFont = statusLine()->font();
    const QFont systemStatusFont = QApplication::font(statusLine());
    QCOMPARE(statusFont.family(), systemStatusFont.family());
    QCOMPARE(statusFont.pointSizeF(), systemStatusFont.pointSizeF());
    QCOMPARE(statusFont.pixelSize(), systemStatusFont.pixelSize());
    // What a screen reader is told: the grid is a table, and its name is in the edition's
    // language.
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(resultGrid());
    QVERIFY(grid);
    QCOMPARE(grid->role(), QAccessible::Table);
    QCOMPARE(grid->text(QAccessible::Name), edition == Edition::Afrikaans ? "Resultaat" : "Result");
    QVERIFY(dialogs.shown.isEmpty());
}

void TestQueryWindow::commands_data()
{
    addEditions();
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("checked"); // the column whose values are compared
    QTest::addColumn<QStringList>("values");
    // False where the statement has no ORDER BY. The rows may then come in any order, and the test
    // sorts both lists before it compares them.
    QTest::addColumn<bool>("ordered");
    QTest::addColumn<bool>("numbers"); // the checked column holds numbers, which stand at the right
    const Edition af = Edition::Afrikaans;
    const Edition en = Edition::English;
    const QStringList doctorsZA{"VAN DER MERWE P", "SMITH R", "NEL M", "MOKOENA T", "ABRAHAMS J"};
    QTest::newRow("af 1 doctors") << af << "Button1" << QStringList{"Dokter", "Tarief"} << 0 << doctorsZA << true
                                  << false;
    QTest::newRow("en 1 doctors") << en << "Button1" << QStringList{"Doctor", "Tariff"} << 0 << doctorsZA << true
                                  << false;
    // The tariffs belong to the doctors listed above, in the same descending order of names:
    // R610,00 is VAN DER MERWE P's and R480,00 is ABRAHAMS J's.
    QTest::newRow("af 1 tariffs") << af << "Button1" << QStringList{"Dokter", "Tarief"} << 1
                                  << QStringList{"R610,00", "R505,50", "R520,00", "R450,00", "R480,00"} << true << true;
    const QStringList light2008{"Emma",   "Anri", "Thandi", "Sipho", "Kavya",
                                "Lerato", "Ruan", "Ruth",   "Nadia", "Zanele"};
    QTest::newRow("af 2 light babies") << af << "Button2" << QStringList{"Van", "Voornaam", "Geb", "Gewig"} << 1
                                       << light2008 << false << false;
    QTest::newRow("en 2 light babies") << en << "Button2" << QStringList{"Surname", "FirstName", "DOB", "Weight"} << 1
                                       << light2008 << false << false;
    QTest::newRow("af 3 boys") << af << "Button3" << QStringList{"Seuns gebore in Jan 2008"} << 0 << QStringList{"4"}
                               << true << true;
    QTest::newRow("en 3 boys") << en << "Button3" << QStringList{"Boys born in Jan 2008"} << 0 << QStringList{"4"}
                               << true << true;
    // A date stands at the right like a number, so the last flag is true for the date column as
    // well.
    QTest::newRow("af 4 pike") << af << "Button4" << QStringList{"Van",    "Voornaam",  "Geb",      "Gewig",
                                                                 "Geslag", "DaeInHosp", "DokterID", "RekNom"}
                               << 2 << QStringList{"2007/06/16"} << true << true;
    QTest::newRow("en 4 pike") << en << "Button4" << QStringList{"Surname", "FirstName",  "DOB",      "Weight",
                                                                 "Gender",  "DaysInHosp", "DoctorID", "AccNom"}
                               << 2 << QStringList{"2007/06/16"} << true << true;
    // The thousands are parted by a no-break space, U+00A0, which is written as an escape because
    // it looks like a plain blank.
    const QStringList frostCosts{QStringLiteral("R2\u00A0080,00"), QStringLiteral("R1\u00A0516,50")};
    QTest::newRow("af 5 frost") << af << "Button5" << QStringList{"Voornaam", "Geb", "Dokter", "Koste per kind"} << 3
                                << frostCosts << false << true;
    QTest::newRow("en 5 frost") << en << "Button5" << QStringList{"FirstName", "DOB", "Doctor", "Cost per Child"} << 3
                                << frostCosts << false << true;
    QTest::newRow("af 6 earliest girls") << af << "Button6"
                                         << QStringList{"Van", "Voornaam", "Geboortedatum", "Woonbuurt"} << 1
                                         << QStringList{"Elize", "Priya", "Anri", "Kavya", "Thandi"} << true << false;
    QTest::newRow("en 6 latest girls") << en << "Button6"
                                       << QStringList{"Surname", "FirstName", "Date of birth", "Suburb"} << 1
                                       << QStringList{"Carla", "Ayanda", "Lerato", "Marike", "Thandi"} << true << false;
    const QStringList doctorsAZ{"ABRAHAMS J", "HOLT K", "MOKOENA T", "NEL M", "SMITH R", "VAN DER MERWE P"};
    QTest::newRow("af 7 new doctor") << af << "Button7" << QStringList{"PraktykNom", "Dokter", "Tarief"} << 1
                                     << doctorsAZ << true << false;
    QTest::newRow("en 7 new doctor") << en << "Button7" << QStringList{"PracNum", "Doctor", "Tariff"} << 1 << doctorsAZ
                                     << true << false;
    const QStringList ru{"Ruben", "Ru", "Ruan", "Rudolph"};
    QTest::newRow("af 8 ru") << af << "Button8" << QStringList{"Van", "Voornaam"} << 1 << ru << false << false;
    QTest::newRow("en 8 ru") << en << "Button8" << QStringList{"Surname", "FirstName"} << 1 << ru << false << false;
}

// Each command runs after another result, which it must replace completely.
void TestQueryWindow::commands()
{
    QFETCH(Edition, edition);
    QFETCH(QString, button);
    QFETCH(int, checked);
    QFETCH(QStringList, values);
    QFETCH(bool, ordered);
    Dialogs dialogs;
    createWindow(edition);
    // Command 8 gives the result to be replaced, except where it is the command under test; then
    // command 1 does.
    click(button == u"Button8" ? "Button1" : "Button8");
    QVERIFY(columns() > 0);
    click(qPrintable(button));
    QTEST(headers(), "titles");
    QStringList shown = column(checked);
    if (!ordered) {
        shown.sort();
        values.sort();
    }
    QCOMPARE(shown, values);
    QFETCH(bool, numbers);
    // Read again because the other list may have been sorted. The loop compares row by row with
    // the model, so it needs the order on screen.
    const QStringList inOrder = column(checked);
    for (int row = 0; row < rows(); ++row) {
        const QModelIndex cell = result()->index(row, checked);
        QCOMPARE(bool(cell.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight), numbers);
        QCOMPARE(cell.data(Qt::AccessibleTextRole).toString(), inOrder[row]); // a screen reader reads what is shown
    }
    QCOMPARE(dialogs.errors(), QStringList());
}

void TestQueryWindow::yearAnswers_data()
{
    addEditions();
    // Without a value the prompt is cancelled; an empty string is an answer that the user
    // confirmed without typing anything. The first runs the preset year 2008 and finds its 10
    // rows, the second is refused.
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<int>("rows"); // -1: the error report and an empty grid
    QTest::addColumn<QString>("error");
    for (Edition edition : {Edition::Afrikaans, Edition::English}) {
        const char* ed = edition == Edition::Afrikaans ? "af " : "en ";
        auto row = [ed](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(QString::fromLatin1(ed) + name));
        };
        row("cancel") << edition << std::optional<QString>() << 10 << "";
        row("2008") << edition << std::optional<QString>("2008") << 10 << "";
        row("blanks around") << edition << std::optional<QString>(" 2008 ") << 10 << "";
        row("2009") << edition << std::optional<QString>("2009") << 5 << "";
        row("year without babies") << edition << std::optional<QString>("1999") << 0 << "";
        // The report ends the message with a full stop, which the error itself, as the command
        // tests see it, does not have.
        row("empty") << edition << std::optional<QString>("") << -1 << "'' is not a valid integer value.";
        row("letters") << edition << std::optional<QString>("20x8") << -1 << "'20x8' is not a valid integer value.";
        row("too large") << edition << std::optional<QString>("99999999999") << -1
                         << "'99999999999' is not a valid integer value.";
        row("statement in the answer") << edition << std::optional<QString>("2008; DROP TABLE Babies") << -1
                                       << "'2008; DROP TABLE Babies' is not a valid integer value.";
    }
}

void TestQueryWindow::yearAnswers()
{
    QFETCH(Edition, edition);
    QFETCH(std::optional<QString>, answer);
    QFETCH(int, rows);
    QFETCH(QString, error);
    Dialogs dialogs;
    createWindow(edition);
    click("Button1");
    // Stays -1 if the prompt does not appear, so the check after the command also proves that the
    // year was asked for.
    int columnsWhileAsking = -1;
    dialogs.whileAsking = [&] { columnsWhileAsking = columns(); };
    // Queued before the click, because the prompt takes its answer while click() is still running.
    dialogs.inputAnswers.enqueue(answer);
    click("Button2");
    // Command 1 shows two columns, doctor and tariff. Finding 2 here means that the query had not
    // been closed yet when the year was asked.
    QCOMPARE(columnsWhileAsking, 2); // the previous result stays while the prompt is open
    QCOMPARE(dialogs.shown.first().caption, edition == Edition::Afrikaans ? "Geboortes" : "Births");
    QCOMPARE(dialogs.shown.first().text, edition == Edition::Afrikaans ? "Vir watter jaar" : "Enter a year.");
    if (rows < 0) {
        QCOMPARE(dialogs.errors(), QStringList{error});
        QCOMPARE(columns(), 0);
    } else {
        QCOMPARE(dialogs.errors(), QStringList());
        QCOMPARE(columns(), 4);
        // The fetched number hides the method of the same name, hence this->.
        QCOMPARE(this->rows(), rows);
    }
    // The sample's 28 babies are all still there after each answer, the one with DROP TABLE
    // included.
    QCOMPARE(readColumn(edition, EditionText{"SELECT count(*) FROM Babas", "SELECT count(*) FROM Babies"}(edition)),
             QStringList{"28"});
}

void TestQueryWindow::changesAreStored_data()
{
    addBothEditions();
}

void TestQueryWindow::changesAreStored()
{
    QFETCH(Edition, edition);
    Dialogs dialogs;
    createWindow(edition);
    const QString pikeSql = EditionText{"SELECT Geb FROM Babas WHERE Voornaam = 'Wilfred'",
                                        "SELECT DOB FROM Babies WHERE FirstName = 'Wilfred'"}(edition);
    const QString holtSql = EditionText{"SELECT Tarief FROM Dokters WHERE PraktykNom = 'HOL763'",
                                        "SELECT Tariff FROM Doctors WHERE PracNum = 'HOL763'"}(edition);
    // The sample's date comes first, so the date read below is known to be the command's doing.
    QCOMPARE(readColumn(edition, pikeSql), QStringList{"2007-06-06"});
    click("Button4");
    // Pressed twice: the update sets a fixed date, so the second run changes nothing and still
    // shows the one row.
    click("Button4");
    QCOMPARE(readColumn(edition, pikeSql), QStringList{"2007-06-16"});
    QCOMPARE(rows(), 1);

    click("Button7");
    QCOMPARE(readColumn(edition, holtSql), QStringList{"550"});
    QCOMPARE(dialogs.errors(), QStringList());
    // The doctor's number is unique, so the same insert is refused the second time. The grid then
    // stays empty, because the select after the change is not reached.
    click("Button7");
    QCOMPARE(dialogs.errors(),
             (QStringList{EditionText{"UNIQUE constraint failed: Dokters.PraktykNom.",
                                      "UNIQUE constraint failed: Doctors.PracNum."}(edition)}));
    QCOMPARE(columns(), 0);
    // One value and not two: the refused insert left no second row.
    QCOMPARE(readColumn(edition, holtSql), QStringList{"550"});
    click("Button1");
    QCOMPARE(rows(), 6);
    // Command 1 worked again and added no report; the single one is from the refused insert.
    QCOMPARE(dialogs.errors().size(), 1);
}

void TestQueryWindow::notConnected_data()
{
    addEditions();
    QTest::addColumn<bool>("emptyFile"); // else no file
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("error"); // %1: the file's path
    const QString noString = QStringLiteral("Cannot connect to the database: no connection string has been set.");
    const QString empty = QStringLiteral("Database file \"%1\" is empty: it is not a database.");
    // Without a file no connection string is set at all. The status line says so, and the first
    // report comes only with the first command.
    QTest::newRow("af no file") << Edition::Afrikaans << false << "Databasis NIE gekoppel NIE!" << noString;
    QTest::newRow("en no file") << Edition::English << false << "Database NOT connected." << noString;
    // Start-up finds a file, so it connects, fails, and writes no status.
    QTest::newRow("af empty file") << Edition::Afrikaans << true << "" << empty;
    QTest::newRow("en empty file") << Edition::English << true << "" << empty;
}

// Every command still runs its steps and ends in the error report; no file
// appears beside the program, and an empty one stays empty.
void TestQueryWindow::notConnected()
{
    QFETCH(Edition, edition);
    QFETCH(bool, emptyFile);
    QFETCH(QString, error);
    const QString file = besideProgram(edition);
    QFile::remove(file);
    if (emptyFile) {
        QVERIFY(platform::testing::writeBytes(file, QByteArray()));
    }
    // replace() and not arg(), because the text for a missing file has no %1 and arg() would warn
    // about an argument without a place.
    error.replace(QStringLiteral("%1"), file);
    Dialogs dialogs;
    createWindow(edition);
    QTEST(statusLine()->currentMessage(), "status");
    for (int i = 1; i <= 8; ++i)
        click(qPrintable(QStringLiteral("Button%1").arg(i)));
    // Command 2 asks for its year before it needs the connection, so exactly one prompt appears
    // among the eight commands.
    QCOMPARE(dialogs.texts(Kind::Input).size(), 1);
    // An empty file is found at start and fails there, which gives one report more than the eight
    // commands: 9 instead of 8.
    QCOMPARE(dialogs.errors(), QStringList(emptyFile ? 9 : 8, error));
    QCOMPARE(columns(), 0);
    QCOMPARE(QFileInfo::exists(file), emptyFile);
    // QFileInfo gives size 0 for a missing file too, so this check holds in both cases.
    QCOMPARE(QFileInfo(file).size(), 0);
    // The window can still be closed after all these errors, without a connection to shut.
    FWindow->findChild<QPushButton*>("BitBtn1")->click();
    QVERIFY(!FWindow->isVisible());
}

void TestQueryWindow::brokenSettings_data()
{
    addEditions();
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("error"); // %1 the settings file
    // The fault is reported in the edition's own language. The text goes through fromUtf8 because
    // of the accented letter in it.
    QTest::newRow("af") << Edition::Afrikaans << "Databasis NIE gekoppel NIE!"
                        << QString::fromUtf8("Instellingslêer \"%1\": Die verbindingstring se sleutel \"Secret\" is "
                                             "onbekend aan die PostgreSQL-verskaffer; dit ken Host, Port, Database, "
                                             "User, Service, SSL Mode, CA File, Answer Timeout en "
                                             "Target Session Attrs.");
    QTest::newRow("en") << Edition::English << "Database NOT connected."
                        << "Settings file \"%1\": The connection string's key \"Secret\" is unknown to the "
                           "PostgreSQL provider; it knows Host, Port, Database, User, Service, SSL Mode, CA File, "
                           "Answer Timeout and Target Session Attrs.";
}

// A setting that cannot be used never lets the desk work on its own file
// beside the program: every command reports the setting's fault.
void TestQueryWindow::brokenSettings()
{
    QFETCH(Edition, edition);
    QFETCH(QString, error);
    // Written before the window is made, which reads it at start. "Secret" is the one key that the
    // provider does not know; the message names it and lists the keys that it does.
    QVERIFY(platform::testing::writeBytes(settingsFile(),
                                          "ConnectionString=Provider=PostgreSQL;Host=/run/postgresql;Secret=x\n"));
    error = error.arg(settingsFile());
    const QByteArray before = digestOf(besideProgram(edition));
    Dialogs dialogs;
    createWindow(edition);
    QTEST(statusLine()->currentMessage(), "status");
    // At start the fault shows only in the status line. Each command then reports it, which makes
    // eight reports and not nine.
    QVERIFY(dialogs.shown.isEmpty());
    for (int i = 1; i <= 8; ++i)
        click(qPrintable(QStringLiteral("Button%1").arg(i)));
    QCOMPARE(dialogs.errors(), QStringList(8, error));
    QCOMPARE(columns(), 0);
    QVERIFY(!FWindow->connection().isOpen());
    // The database beside the program was there and usable all the time; the equal digests show
    // that no command wrote to it in place of the configured one.
    QCOMPARE(digestOf(besideProgram(edition)), before);
}

void TestQueryWindow::failures_data()
{
    addEditions();
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("error");
    for (Edition edition : {Edition::Afrikaans, Edition::English}) {
        const QString ed = edition == Edition::Afrikaans ? "af " : "en ";
        auto row = [&](const char* name) -> QTestData& { return QTest::newRow(qPrintable(ed + name)); };
        row("read-only 4") << edition << "read-only"
                           << "Button4"
                           << "attempt to write a readonly database.";
        row("read-only 7") << edition << "read-only"
                           << "Button7"
                           << "attempt to write a readonly database.";
        // The same lock gives two messages: a command that only selects could not read, while one
        // with a change did not save.
        row("locked 1") << edition << "locked"
                        << "Button1"
                        << "The result could not be read: the database is in use by another program.";
        row("locked 7") << edition << "locked"
                        << "Button7"
                        << "The change was not saved: the database is in use by another program.";
        // The disk fails the commit's sync: reported as the grid's edit reports it.
        row("sync fails 4") << edition << "sync fails"
                            << "Button4"
                            << "The change was not saved: disk I/O error.";
        row("sync fails 7") << edition << "sync fails"
                            << "Button7"
                            << "The change was not saved: disk I/O error.";
        // Command 5 joins babies and doctors, so the missing table stops it. Command 1 needs only
        // the doctors and goes on working.
        row("table missing") << edition << "table missing"
                             << "Button5" << EditionText{"no such table: Babas.", "no such table: Babies."}(edition);
        row("column missing") << edition << "column missing"
                              << "Button1"
                              << EditionText{"no such column: Tarief.", "no such column: Tariff."}(edition);
        // Written by another program: no cost is made up from it.
        row("tariff is text 5") << edition << "tariff is text"
                                << "Button5"
                                << "'abc' is not a valid floating point value.";
        // Deleted while the program runs; put back, it is opened again.
        row("deleted 7") << edition << "deleted"
                         << "Button7"
                         << "Database file \"%1\" not found.";
        row("deleted 1") << edition << "deleted"
                         << "Button1"
                         << "Database file \"%1\" not found.";
    }
}

// The command ends in the error report with an empty grid, the file is as it
// was, and the next command works.
void TestQueryWindow::failures()
{
    QFETCH(Edition, edition);
    QFETCH(QString, failure);
    QFETCH(QString, button);
    QFETCH(QString, error);
    const QString file = besideProgram(edition);
    error.replace(QStringLiteral("%1"), file);
    // Failures that lie in the file itself are made before the window opens it. A lock, a deleted
    // file and a failing disk come later, once a first command has worked.
    if (failure == u"read-only")
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    if (failure == u"table missing")
        execOn(edition, EditionText{"DROP TABLE Babas", "DROP TABLE Babies"}(edition));
    if (failure == u"tariff is text")
        execOn(edition,
               EditionText{"UPDATE Dokters SET Tarief = 'abc' WHERE PraktykNom = 'SMI907'",
                           "UPDATE Doctors SET Tariff = 'abc' WHERE PracNum = 'SMI907'"}(edition));
    if (failure == u"column missing")
        execOn(
            edition,
            EditionText{"ALTER TABLE Dokters DROP COLUMN Tarief", "ALTER TABLE Doctors DROP COLUMN Tariff"}(edition));
    // A command that the failure leaves working, run before and after.
    const char* working = failure == u"table missing" ? "Button1" : "Button8";
    // Command 1 shows the sample's five doctors, command 8 its four boys called Ru.... Command 8
    // reads the babies' table, so it cannot serve where that table is dropped.
    const int workingRows = failure == u"table missing" ? 5 : 4;
    Dialogs dialogs;
    createWindow(edition);
    QCOMPARE(statusLine()->currentMessage(),
             edition == Edition::Afrikaans ? "Databasis is gekoppel." : "Database is connected.");
    click(working);
    QCOMPARE(rows(), workingRows);
    sqlite3* writer = nullptr;
    if (failure == u"locked") {
        // The command is meant to run out of its wait here, so 200 ms spare the test the program's
        // 10 s.
        FWindow->connection().limits().lockMs = kShortWaitMs;
        QCOMPARE(sqlite3_open(file.toUtf8().constData(), &writer), SQLITE_OK);
        // An exclusive transaction keeps other connections from reading as well as writing, so
        // command 1 fails under it and not only command 7.
        QCOMPARE(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    if (failure == u"deleted")
        QVERIFY(QFile::remove(file));
    // Taken after the failure has been set up. In the deleted case the file is gone for this
    // digest and for the one after the command, so a file made anew would show.
    const QByteArray before = digestOf(file);
    // On for this one click only, so that the commands before and after it find a working disk.
    VfsShim::setSyncFails(failure == u"sync fails");
    click(qPrintable(button));
    VfsShim::setSyncFails(false);
    QCOMPARE(dialogs.errors(), QStringList{error});
    QCOMPARE(columns(), 0);
    // The lock has to go before the working command is run again; that command would otherwise
    // fail for the old reason.
    if (writer) {
        sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(writer);
    }
    QCOMPARE(digestOf(file), before);
    if (failure == u"deleted") {
        QVERIFY(QFile::copy(QStringLiteral(NATAL_SAMPLE_DIR "/") + databaseName(edition), file));
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    click(working);
    QCOMPARE(rows(), workingRows);
    // The last command worked and added no report of its own.
    QCOMPARE(dialogs.errors().size(), 1);
}

void TestQueryWindow::editingTheGrid_data()
{
    addEditions();
    QTest::addColumn<QString>("ending"); // how the value leaves its cell
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // the tariff the file then holds
    QTest::addColumn<QString>("error");
    const QString notANumber = QStringLiteral("'six' is not a valid floating point value.");
    for (Edition edition : {Edition::Afrikaans, Edition::English}) {
        const QString ed = edition == Edition::Afrikaans ? "af " : "en ";
        auto row = [&](const char* name) -> QTestData& { return QTest::newRow(qPrintable(ed + name)); };
        // The decimal comma of the regional settings is typed, and the file holds the number
        // itself, 499.95.
        row("Enter") << edition << "Enter"
                     << "499,95"
                     << "499.95"
                     << "";
        // Still in its editor when the result is replaced or the window closes.
        row("next command") << edition << "next command"
                            << "499,95"
                            << "499.95"
                            << "";
        row("window closed") << edition << "window closed"
                             << "499,95"
                             << "499.95"
                             << "";
        // A refused value leaves the old tariff, 480, in the file, and the reason is reported
        // once.
        row("refused, next command") << edition << "next command"
                                     << "six"
                                     << "480" << notANumber;
        row("refused, window closed") << edition << "window closed"
                                      << "six"
                                      << "480" << notANumber;
    }
}

// What is typed into a cell of a one-table result is stored, however the
// cell is left, or refused with the reason; a result from a join is refused
// with a message.
void TestQueryWindow::editingTheGrid()
{
    QFETCH(Edition, edition);
    QFETCH(QString, ending);
    QFETCH(QString, typed);
    QFETCH(QString, error);
    Dialogs dialogs;
    createWindow(edition);
    click("Button1");
    natal::ResultGrid* grid = resultGrid();
    // Command 1 lists the doctors in descending order, so the first in the alphabet stands last,
    // in row 4.
    grid->setCurrentIndex(grid->model()->index(4, 1)); // ABRAHAMS J's tariff
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = grid->findChild<QLineEdit*>();
    QVERIFY(editor);
    // The text is only in the editor now. Nothing has been written, and the way the cell is left
    // decides when it is.
    editor->setText(typed);
    if (ending == u"Enter") {
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // the delegate commits on a queued call
    } else if (ending == u"next command") {
        // The open editor's value must be written or refused before the result under it is
        // replaced, since its cell is gone afterwards.
        click("Button3");
        QCOMPARE(columns(), 1); // the command ran all the same
    } else {
        // Closing has to deal with the open editor too, and the window closes even if the value is
        // refused.
        FWindow->close();
        QVERIFY(!FWindow->isVisible());
    }
    QCOMPARE(dialogs.errors(), error.isEmpty() ? QStringList() : QStringList{error});
    QTEST(readColumn(edition,
                     EditionText{"SELECT Tarief FROM Dokters WHERE Dokter = 'ABRAHAMS J'",
                                 "SELECT Tariff FROM Doctors WHERE Doctor = 'ABRAHAMS J'"}(edition))
              .join(u','),
          "stored");
    // After the other endings the doctors are no longer on show, so there is no cell left to read.
    if (ending != u"Enter")
        return;
    // The cell shows the stored value in the grid's own form: 499.95 as R499,95.
    QCOMPARE(column(1).at(4), QStringLiteral("R499,95"));

    click("Button5");
    const QByteArray before = digestOf(besideProgram(edition));
    // Command 5 joins two tables, so its result cannot be changed. The key gives a message instead
    // of an editor, and the digest proves that the file was left alone.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_F2);
    QCOMPARE(dialogs.errors().size(), 1);
    QVERIFY(dialogs.errors().first().startsWith("This result cannot be changed"));
    QCOMPARE(digestOf(besideProgram(edition)), before);
}

void TestQueryWindow::deletingARow_data()
{
    addBothEditions();
}

void TestQueryWindow::deletingARow()
{
    QFETCH(Edition, edition);
    Dialogs dialogs;
    createWindow(edition);
    const QString countSql = EditionText{"SELECT count(*) FROM Dokters", "SELECT count(*) FROM Doctors"}(edition);
    // Adds HOLT K, so there is a sixth doctor to delete; sorted by name, he stands in row 1.
    click("Button7");
    natal::ResultGrid* grid = resultGrid();
    grid->setCurrentIndex(grid->model()->index(1, 0)); // HOLT K
    // The answer No comes first: the question is asked, yet all six doctors stay.
    dialogs.confirmAnswers.enqueue(false);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(readColumn(edition, countSql), QStringList{"6"});
    dialogs.confirmAnswers.enqueue(true);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(dialogs.texts(Kind::Confirm), (QStringList{"Delete record?", "Delete record?"}));
    QCOMPARE(readColumn(edition, countSql), QStringList{"5"});
    // A count of 5 alone could mean that another doctor was deleted; this looks for the very row
    // that was current.
    QCOMPARE(readColumn(edition,
                        EditionText{"SELECT count(*) FROM Dokters WHERE PraktykNom = 'HOL763'",
                                    "SELECT count(*) FROM Doctors WHERE PracNum = 'HOL763'"}(edition)),
             QStringList{"0"});
    QCOMPARE(rows(), 5);

    click("Button3");
    // The result of command 3 is a count and not a row of a table, so there is nothing behind it
    // that could be deleted.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(dialogs.texts(Kind::Confirm).size(), 2); // refused before asking
    QCOMPARE(dialogs.errors().size(), 1);
}

void TestQueryWindow::resultStandsOnFirstRow_data()
{
    addBothEditions();
}

// A fresh result stands on its first row: the indicator marks it (and then
// whichever row is current) and the grid's keys act on it before the user has
// clicked a cell.
void TestQueryWindow::resultStandsOnFirstRow()
{
    QFETCH(Edition, edition);
    Dialogs dialogs;
    createWindow(edition);
    click("Button7");
    natal::ResultGrid* grid = resultGrid();
    QCOMPARE(grid->currentIndex(), grid->model()->index(0, 0));
    // The first row is current without being selected, so no cell looks as if the user had picked
    // it.
    QVERIFY(grid->selectionModel()->selectedIndexes().isEmpty());
    QVERIFY(indicatorMarks(grid->verticalHeader(), 0));
    QVERIFY(!indicatorMarks(grid->verticalHeader(), 1));
    // The mark must follow the current row and leave the old one, so both rows are looked at.
    grid->setCurrentIndex(grid->model()->index(2, 1));
    QVERIFY(indicatorMarks(grid->verticalHeader(), 2));
    QVERIFY(!indicatorMarks(grid->verticalHeader(), 0));
    grid->setCurrentIndex(grid->model()->index(0, 0));
    grid->setFocus();
    // The question appears though no cell was clicked, which shows that the key acts on the
    // current row. The answer No keeps the doctors as they are.
    dialogs.confirmAnswers.enqueue(false);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(dialogs.texts(Kind::Confirm), QStringList{"Delete record?"});

    dialogs.inputAnswers.enqueue(QStringLiteral("1999")); // a year without light babies
    click("Button2");
    QCOMPARE(rows(), 0);
    // Without rows there is no cell to stand on, so the current index must be invalid instead of
    // pointing at a row of the result before.
    QVERIFY(!grid->currentIndex().isValid());
    click("Button1");
    QCOMPARE(grid->currentIndex(), grid->model()->index(0, 0));
    QCOMPARE(dialogs.errors(), QStringList());
}

void TestQueryWindow::gridKeyboard_data()
{
    addBothEditions();
}

// Tab moves between cells; Ctrl+Tab and Ctrl+Shift+Tab leave the grid, from a
// cell or from its editor (whose value is written first); Ctrl+C copies the
// selected cells; dates are edited in the grid's form.
void TestQueryWindow::gridKeyboard()
{
    QFETCH(Edition, edition);
    Dialogs dialogs;
    createWindow(edition);
    FWindow->activateWindow();
    // Qt gives a focus widget only for the active window, so the focus checks below have to wait
    // for that.
    QVERIFY(QTest::qWaitForWindowActive(FWindow.get()));
    click("Button1");
    natal::ResultGrid* grid = resultGrid();
    const QAbstractItemModel* model = grid->model();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Tab);
    QCOMPARE(grid->currentIndex(), model->index(0, 1));
    QTest::keyClick(grid, Qt::Key_Tab);
    // With two columns the second Tab runs off the end of row 0 and goes on at the start of row 1.
    QCOMPARE(grid->currentIndex(), model->index(1, 0));
    QVERIFY(grid->hasFocus());
    QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
    // The tab order is a ring around the grid: the first command follows it and the Close button
    // comes before it.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Button1"));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("BitBtn1"));

    grid->setFocus();
    grid->setCurrentIndex(model->index(4, 1)); // ABRAHAMS J's tariff
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = grid->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("499,95"));
    // One key does two things in order: the value is written to the file, then the focus leaves
    // the grid. Both are checked below.
    QTest::keyClick(editor, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Button1"));
    QCOMPARE(readColumn(edition,
                        EditionText{"SELECT Tarief FROM Dokters WHERE Dokter = 'ABRAHAMS J'",
                                    "SELECT Tariff FROM Doctors WHERE Doctor = 'ABRAHAMS J'"}(edition)),
             QStringList{"499.95"});

    grid->setFocus();
    // A block of two rows and two columns. Copied, the cells of a row are parted by a tab and the
    // rows by a line break, with the text as shown and not the raw values.
    grid->selectionModel()->select(QItemSelection(model->index(0, 0), model->index(1, 1)),
                                   QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("VAN DER MERWE P\tR610,00\nSMITH R\tR505,50"));

    click("Button4");
    grid->setFocus();
    // The grid keeps one model object and each command refills it, so the pointer taken at the
    // start still serves for this new result.
    grid->setCurrentIndex(model->index(0, 2));
    QTest::keyClick(grid, Qt::Key_F2);
    auto* dateEditor = grid->findChild<QDateEdit*>();
    QVERIFY(dateEditor);
    QCOMPARE(dateEditor->text(), QStringLiteral("2007/06/16"));
    QCOMPARE(column(2), QStringList{"2007/06/16"});
    // Escape closes the editor and leaves the date as it is.
    QTest::keyClick(dateEditor, Qt::Key_Escape);
    QCOMPARE(dialogs.errors(), QStringList());
}

void TestQueryWindow::largeResultOnScreen_data()
{
    addEditions();
    QTest::addColumn<bool>("ctrlEnd"); // pressed at once, before the rest is read
    QTest::newRow("af Ctrl+End") << Edition::Afrikaans << true;
    QTest::newRow("en Ctrl+End") << Edition::English << true;
    QTest::newRow("af read while idle") << Edition::Afrikaans << false;
    QTest::newRow("en read while idle") << Edition::English << false;
}

// More boys called Ru... than one chunk holds: Ctrl+End reaches the real last
// row, the rest is read without the user scrolling, and while the result
// stays on screen another program writes the file at its first attempt.
void TestQueryWindow::largeResultOnScreen()
{
    QFETCH(Edition, edition);
    QFETCH(bool, ctrlEnd);
    // Adds Ru1 to Ru3000 before the window opens. With the sample's four boys the result of
    // command 8 has 3004 rows.
    execOn(edition,
           EditionText{"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) INSERT INTO "
                       "Babas SELECT 'Ruiter', 'Ru' || i, '2010-01-01', 3.1, 'M', 1, 'NEL405', 1001 FROM n",
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) INSERT INTO "
                       "Babies SELECT 'Ruiter', 'Ru' || i, '2010-01-01', 3.1, 'M', 1, 'NEL405', 1001 FROM n"}(edition));
    Dialogs dialogs;
    createWindow(edition);
    click("Button8");
    natal::ResultGrid* grid = resultGrid();
    // Only the first part is there when the command returns, so the user need not wait for the
    // rest.
    QCOMPARE(rows(), natal::ResultModel::kChunk);
    if (ctrlEnd) {
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        // Rows count from 0, so the last of 3004 is 3003. The row is checked without a wait: the
        // key itself must fetch the rest before it moves.
        QCOMPARE(grid->currentIndex().row(), 3003);
    }
    // Lets the event loop run until the last part is in; in the idle case this is what fetches the
    // rows.
    QTRY_COMPARE(result()->rowState(), natal::ResultModel::RowCount::Complete);
    QCOMPARE(rows(), 3004);
    QCOMPARE(column(1).last(), QStringLiteral("Ru3000"));
    sqlite3* other = nullptr;
    QCOMPARE(sqlite3_open(besideProgram(edition).toUtf8().constData(), &other), SQLITE_OK);
    const QByteArray touch =
        EditionText{"UPDATE Dokters SET Tarief = Tarief", "UPDATE Doctors SET Tariff = Tariff"}(edition).toUtf8();
    // A plain SQLite connection does not wait for locks, so this update fails at once if the
    // window still holds a read lock for the rows it shows.
    const int rc = sqlite3_exec(other, touch.constData(), nullptr, nullptr, nullptr);
    // The message belongs to the connection, so it is copied before the close. The check comes
    // after the close, so that a failure leaves no connection open.
    const QString message = QString::fromUtf8(sqlite3_errmsg(other));
    sqlite3_close(other);
    QVERIFY2(rc == SQLITE_OK, qPrintable(message));
    QCOMPARE(dialogs.errors(), QStringList());
}

void TestQueryWindow::laterPartUnreadable_data()
{
    addBothEditions();
}

// Row 300 of "Frost account" cannot be read (days in hospital written as text
// by another program): the first screen comes with the busy cursor over the
// grid, then the grid empties and the error is reported, so that nobody
// bills from a part of the result.
void TestQueryWindow::laterPartUnreadable()
{
    QFETCH(Edition, edition);
    // The sample has two children called Frost, so the new row with i = 298 is the 300th of the
    // result. The other 399 get 2 days.
    const QString frost = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) INSERT INTO %1 SELECT "
        "'Frost', 'No' || i, '2010-01-01', 3.1, 'M', CASE i WHEN 298 THEN 'abc' ELSE 2 END, 'NEL405', 1001 FROM n");
    execOn(edition, frost.arg(EditionText{"Babas", "Babies"}(edition)));
    Dialogs dialogs;
    createWindow(edition);
    click("Button5");
    // The bad row lies beyond the first part, so the command itself ends without a report.
    QCOMPARE(rows(), natal::ResultModel::kChunk);
    QCOMPARE(resultGrid()->viewport()->cursor().shape(), Qt::BusyCursor);
    QCOMPARE(dialogs.errors(), QStringList());
    // The failed read also ends in Complete, so the window does not go on waiting for rows that
    // will not come.
    QTRY_COMPARE(result()->rowState(), natal::ResultModel::RowCount::Complete);
    QCOMPARE(dialogs.errors(), QStringList{"'abc' is not a valid floating point value."});
    QCOMPARE(columns(), 0);
    QCOMPARE(rows(), 0);
    QCOMPARE(resultGrid()->viewport()->cursor().shape(), Qt::ArrowCursor);
    // The failure belongs to that result alone: the next command shows the five doctors.
    click("Button1");
    QCOMPARE(rows(), 5);
}

void TestQueryWindow::editWhileAnotherDeskReads_data()
{
    addEditions();
    QTest::addColumn<bool>("released"); // the other desk stops reading within the wait
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("error");
    for (Edition edition : {Edition::Afrikaans, Edition::English}) {
        const QString ed = edition == Edition::Afrikaans ? "af " : "en ";
        QTest::newRow(qPrintable(ed + "reader done meanwhile")) << edition << true << "R777,00"
                                                                << "777"
                                                                << "";
        QTest::newRow(qPrintable(ed + "reader goes on"))
            << edition << false << "R610,00"
            << "610"
            << "The change was not saved: the database is in use by another program.";
    }
}

// A second desk reads (BEGIN; SELECT ... left open) while a tariff is changed
// from 610 to 777 and Enter pressed. While the change waits the window paints
// and shows the busy cursor, and neither a button, a grid key nor the close
// box acts; then the change is stored and shown, or refused with the reason
// while the cell shows 610 again, as the file holds.
void TestQueryWindow::editWhileAnotherDeskReads()
{
    QFETCH(Edition, edition);
    QFETCH(bool, released);
    Dialogs dialogs;
    createWindow(edition);
    // Lowered only where the reader goes on, so that the wait runs out. Where the reader lets go,
    // the program's full wait stays, which gives the test time to see a paint first.
    if (!released)
        FWindow->connection().limits().lockMs = kShortWaitMs;
    click("Button1");
    natal::ResultGrid* grid = resultGrid();
    grid->setCurrentIndex(grid->model()->index(0, 1)); // VAN DER MERWE P's tariff
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = grid->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("777"));
    natal::testing::OtherDesk other(QStringLiteral(LOCK_HOLDER), besideProgram(edition));
    // The answer is awaited before Enter is pressed, so the other desk is surely reading when the
    // change tries to be written.
    QCOMPARE(other.tell(QStringLiteral("read")), QStringLiteral("ok"));

    bool finished = false;
    // The change ends in one of two signals, a changed cell or a failure. Either one sets the flag
    // that ends the wait below.
    connect(result(), &QAbstractItemModel::dataChanged, this, [&finished] { finished = true; });
    connect(result(), &natal::ResultModel::failed, this, [&finished] { finished = true; });
    PaintCounter paints(statusLine());
    // -1 means that the waiting state has not been seen yet. The check at the end uses it to prove
    // that there was a wait at all.
    int paintsBefore = -1;
    bool closeRefused = false;
    // Runs whenever the loop runs until the change has waited, painted and been given its lock.
    std::function<void()> watch = [&] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        // The wait cursor is the sign that the change is waiting for its lock. Until it appears
        // the watch puts itself back in the queue; once the change has ended it stops, so no later
        // call touches these local variables.
        if (finished || !cursor || cursor->shape() != Qt::WaitCursor) {
            if (!finished)
                QTimer::singleShot(0, watch);
            return;
        }
        // Done once, at the first look at the waiting window: a button, a grid key and the close
        // box are tried. The paints are counted after that, and a new one is asked for.
        if (paintsBefore < 0) {
            QTest::mouseClick(FWindow->findChild<QPushButton*>("Button3"), Qt::LeftButton);
            QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
            closeRefused = !FWindow->close();
            paintsBefore = paints.count;
            statusLine()->update();
        }
        // The reader is let go only after the status line has been painted again. Releasing it
        // earlier could end the wait before the window had shown that it still paints.
        if (released && paints.count == paintsBefore) {
            QTimer::singleShot(0, watch);
            return;
        }
        if (released)
            QCOMPARE(other.tell(QStringLiteral("release")), QStringLiteral("ok"));
    };
    // Queued before the key is pressed, because the wait may begin inside that call and the watch
    // has to run during it.
    QTimer::singleShot(0, watch);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(finished);
    QVERIFY(paintsBefore >= 0); // it waited
    QVERIFY(closeRefused);
    QVERIFY(FWindow->isVisible());
    // The wait cursor must be gone again after a stored change and after a refused one.
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(headers().size(), 2); // command 3 did not run
    QCOMPARE(dialogs.texts(Kind::Confirm), QStringList());
    QTEST(column(1).at(0), "shown");
    QTEST(dialogs.errors().join(u'|'), "error");
    // In this case the other desk kept its read open to the end, and is released only now that the
    // refusal has been seen.
    if (!released)
        QCOMPARE(other.tell(QStringLiteral("release")), QStringLiteral("ok"));
    QTEST(readColumn(edition,
                     EditionText{"SELECT Tarief FROM Dokters WHERE Dokter = 'VAN DER MERWE P'",
                                 "SELECT Tariff FROM Doctors WHERE Doctor = 'VAN DER MERWE P'"}(edition))
              .join(u','),
          "stored");
}

void TestQueryWindow::layoutOnResize_data()
{
    addBothEditions();
}

void TestQueryWindow::layoutOnResize()
{
    QFETCH(Edition, edition);
    Dialogs dialogs;
    createWindow(edition);
    auto* panel = FWindow->findChild<QWidget*>("Panel1");
    auto* close = FWindow->findChild<QPushButton*>("BitBtn1");
    // The designed area of 729 by 406 is shared out: 177 for the panel and 552 for the grid
    // across, 374 for the grid and 32 for the status line down.
    QCOMPARE(resultGrid()->geometry(), QRect(177, 0, 552, 374));
    FWindow->resize(FWindow->size() + QSize(200, 100));
    QApplication::processEvents();
    QCOMPARE(panel->geometry(), QRect(0, 0, 177, 474));
    // QRect::bottom() is the last row of pixels inside the rectangle, one less than top plus
    // height, hence the further 1. The Close button keeps 7 pixels to the panel's lower edge.
    QCOMPARE(panel->height() - close->geometry().bottom() - 1, 7);
    // The grid takes all the growth: 552 + 200 = 752 across and 374 + 100 = 474 down. The panel
    // keeps its width and the status line its height.
    QCOMPARE(resultGrid()->geometry(), QRect(177, 0, 752, 474));
    QCOMPARE(statusLine()->geometry(), QRect(0, 474, 929, 32));
    // No smaller than designed: the Close button stays below the last command.
    FWindow->resize(300, 200);
    QApplication::processEvents();
    // The request for 300 by 200 is held at the designed size, so the two buttons checked next
    // cannot be pushed over each other.
    QCOMPARE(FWindow->centralWidget()->size(), QSize(729, 406));
    QVERIFY(!close->geometry().intersects(FWindow->findChild<QPushButton*>("Button8")->geometry()));
}

void TestQueryWindow::closingClosesTheConnection_data()
{
    addBothEditions();
}

void TestQueryWindow::closingClosesTheConnection()
{
    QFETCH(Edition, edition);
    Dialogs dialogs;
    createWindow(edition);
    // Leaves a result open, so closing has to deal with a query in use and not only with an idle
    // connection.
    click("Button6");
    QVERIFY(FWindow->connection().isOpen());
    FWindow->findChild<QPushButton*>("BitBtn1")->click();
    QVERIFY(!FWindow->isVisible());
    // The window is hidden but not destroyed, since FWindow still owns it, so its connection and
    // model can be asked after the close.
    QVERIFY(!FWindow->connection().isOpen());
    QCOMPARE(columns(), 0);
    QVERIFY(dialogs.shown.isEmpty());
}

// Widgets need the full application object, unlike the command tests, which do without one.
QTEST_MAIN(TestQueryWindow)
#include "tst_query_window.moc"
