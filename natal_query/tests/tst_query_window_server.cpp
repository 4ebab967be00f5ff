// SPDX-License-Identifier: GPL-3.0-or-later
// The query window of both editions on a database server: each command
// against the same command on the file, what a refused login and a server
// gone in the middle of a session show, command 7 twice, the grid's changes
// and what another session's lock or a connection lost does to them, and a
// network path that stops passing bytes: the waits it ends, the close box
// during them, the status line and the window at start.
#include "session/database_connection.h"
#include "session/result_model.h"
#include "session/result_query.h"
#include "settings/connection_string.h"
#include "settings/natal_texts.h"
#include "settings/server_address.h"
#include "window/result_grid.h"
#include "window/tquestion_1.h"
#include "window/tvraag1.h"

#include "testing/server_desk.h"
#include "testing/server_path.h"
#include "testing/test_server.h"

#include "platform/files/program_folder.h"
#include "platform/regional/regional_settings.h"
#include "platform/testing/scripted_dialogs.h"
#include "platform/window/application.h"
#include "platform/window/dispatch.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using natal::testing::ServerDesk;
using natal::testing::ServerPath;
using natal::testing::TestServer;
using platform::Edition;
using platform::testing::ScriptedDialogsScope;

Q_DECLARE_METATYPE(Edition)

namespace {

// The status line's words, as the desk reads them.
QString connectedWords(Edition edition)
{
    return edition == Edition::Afrikaans ? QStringLiteral("Databasis is gekoppel.")
                                         : QStringLiteral("Database is connected.");
}

QString notConnectedWords(Edition edition)
{
    return edition == Edition::Afrikaans ? QStringLiteral("Databasis NIE gekoppel NIE!")
                                         : QStringLiteral("Database NOT connected.");
}
// How a command's rows may differ between the engines.
enum class Order { AsAsked, Unasked, TopOfTies };

QString databaseName(Edition edition)
{
    return edition == Edition::Afrikaans ? QStringLiteral("BABAINFO.mdb") : QStringLiteral("BABIESINFO.mdb");
}

// Each row as the grid shows it: its cells' displayed texts joined by " | ".
using Shown = QStringList;

QString pick(Edition edition, const char* af, const char* en)
{
    return QString::fromUtf8(edition == Edition::Afrikaans ? af : en);
}

// The shortest wait the setting allows, so that a dead path is given up soon.
const QString kShortAnswer = QStringLiteral(";Answer Timeout=5");

// Runs `action` once, the first time the event loop turns while the window
// waits with its busy pointer.
class WhenBusy
{
public:
    explicit WhenBusy(std::function<void()> action)
        : FAction(std::move(action))
    {
        FTimer.setInterval(0);
        QObject::connect(&FTimer, &QTimer::timeout, &FTimer, [this] {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            if (!cursor || cursor->shape() != Qt::WaitCursor)
                return;
            FTimer.stop();
            FRan = true;
            FAction();
        });
        FTimer.start();
    }
    bool ran() const { return FRan; }

private:
    std::function<void()> FAction;
    QTimer FTimer;
    bool FRan = false;
};

// The title bar's close box, as the window system delivers it: to the
// window system's window, which asks the widget.
void pressCloseBox(QWidget& window)
{
    QCloseEvent close;
    QCoreApplication::sendEvent(window.windowHandle(), &close);
}

// VAN DER MERWE P's tariff, as the server holds it.
QString tariffSql(Edition edition)
{
    return pick(edition, "SELECT \"Tarief\" FROM \"Dokters\" WHERE \"Dokter\" = 'VAN DER MERWE P'",
                "SELECT \"Tariff\" FROM \"Doctors\" WHERE \"Doctor\" = 'VAN DER MERWE P'");
}

} // namespace

Q_DECLARE_METATYPE(Order)

class TestQueryWindowServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void commandsAsOnTheFile_data();
    void commandsAsOnTheFile();
    void newDoctorTwice_data();
    void newDoctorTwice();
    void cannotConnect_data();
    void cannotConnect();
    void serverGoneMidSession();
    void morningAfterRestart();
    void standbyTakesOver();
    void commandMeetsLockedTable_data();
    void commandMeetsLockedTable();
    void editStoredAndShown_data();
    void editStoredAndShown();
    void editMeetsLockedRow_data();
    void editMeetsLockedRow();
    void deletingARow_data();
    void deletingARow();
    void pathDies_data();
    void pathDies();
    void commandWhileConnecting_data();
    void commandWhileConnecting();
    void closeBoxDuringWait_data();
    void closeBoxDuringWait();

private:
    static natal::ResultGrid* grid(const natal::QueryWindow& window);
    static QLineEdit* startEditingTariff(natal::QueryWindow& window, const QString& typed);
    void addBothEditions();
    std::unique_ptr<natal::QueryWindow> createWindow(Edition edition, const QString& connectionString,
                                                     int answerCapMs = 0);
    static void click(natal::QueryWindow& window, int command);
    static QStringList headers(const natal::QueryWindow& window);
    static Shown shown(const natal::QueryWindow& window);
    static QString status(const natal::QueryWindow& window);
    static Shown allowedOnTheFile(Edition edition, const QString& statement);

    QTemporaryDir FSettings; // the desktop settings folders, so that a setting on the machine plays no part
};

void TestQueryWindowServer::initTestCase()
{
    NATAL_REQUIRE_TEST_SERVER();
    QVERIFY(FSettings.isValid());
    qputenv("XDG_CONFIG_HOME", FSettings.path().toUtf8());
    qputenv("XDG_CONFIG_DIRS", FSettings.path().toUtf8());
    QVERIFY(QDir(FSettings.path()).mkpath(QStringLiteral("hospital-suite")));
    // A folder of this test's own where the window looks for its database:
    // other tests from the same build folder run beside it.
    QVERIFY(QDir(FSettings.path()).mkpath(QStringLiteral("program")));
    platform::setProgramFolder(FSettings.filePath(QStringLiteral("program")));
}

void TestQueryWindowServer::init()
{
    platform::RegionalSettings::setCurrent(
        platform::RegionalSettings::fromLocale(QLocale(QLocale::Afrikaans, QLocale::SouthAfrica)));
    for (Edition edition : {Edition::Afrikaans, Edition::English}) {
        const QString file = platform::programFolder() + databaseName(edition);
        QFile::remove(file);
        QVERIFY(QFile::copy(TestServer::sampleFile(edition), file));
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

void TestQueryWindowServer::cleanup()
{
    QFile::remove(FSettings.filePath(QStringLiteral("hospital-suite/natal_query.conf")));
}

void TestQueryWindowServer::addBothEditions()
{
    QTest::addColumn<Edition>("edition");
    QTest::newRow("af") << Edition::Afrikaans;
    QTest::newRow("en") << Edition::English;
}

// As the program starts it, with the setting in force: none for the file.
// With `answerCapMs`, the server's silence is given up after that, sooner
// than the setting allows, from the connecting at start on.
std::unique_ptr<natal::QueryWindow>
TestQueryWindowServer::createWindow(Edition edition, const QString& connectionString, int answerCapMs)
{
    QFile settings(FSettings.filePath(QStringLiteral("hospital-suite/natal_query.conf")));
    settings.remove();
    if (!connectionString.isEmpty()) {
        if (!settings.open(QIODevice::WriteOnly)
            || settings.write("ConnectionString=" + connectionString.toUtf8() + "\n") <= 0)
            qFatal("cannot write the setting");
        settings.close();
    }
    std::unique_ptr<natal::QueryWindow> window;
    if (edition == Edition::Afrikaans)
        window = std::make_unique<natal::TVRAAG1>();
    else
        window = std::make_unique<natal::TQUESTION_1>();
    window->connection().limits().answerCapMs = answerCapMs;
    platform::dispatch([&window] { window->created(); });
    window->show();
    return window;
}

void TestQueryWindowServer::click(natal::QueryWindow& window, int command)
{
    auto* button = window.findChild<QPushButton*>(QStringLiteral("Button%1").arg(command));
    QVERIFY(button);
    button->click();
}

QStringList TestQueryWindowServer::headers(const natal::QueryWindow& window)
{
    const auto* model = window.findChild<natal::ResultModel*>(QStringLiteral("dsrQ1"));
    QStringList titles;
    for (int i = 0; i < model->columnCount(); ++i)
        titles << model->headerData(i, Qt::Horizontal).toString();
    return titles;
}

Shown TestQueryWindowServer::shown(const natal::QueryWindow& window)
{
    const auto* grid = window.findChild<natal::ResultGrid*>(QStringLiteral("dbgResult"));
    Shown rows;
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < grid->model()->columnCount(); ++column) {
            const QModelIndex cell = grid->model()->index(row, column);
            const auto* delegate = static_cast<QStyledItemDelegate*>(grid->itemDelegateForIndex(cell));
            cells << delegate->displayText(cell.data(), QLocale());
        }
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

QString TestQueryWindowServer::status(const natal::QueryWindow& window)
{
    return window.findChild<QStatusBar*>(QStringLiteral("stbQ1"))->currentMessage();
}

// Every row a statement gives on the file, as the grid shows it.
Shown TestQueryWindowServer::allowedOnTheFile(Edition edition, const QString& statement)
{
    natal::DatabaseConnection connection;
    connection.setConnectionString(natal::kTexts.connectionString(edition));
    natal::ResultModel model(connection, platform::RegionalSettings::current());
    natal::ResultQuery(connection, model).open(statement);
    model.readToEnd();
    Shown rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column) {
            const QVariant value = model.index(row, column).data();
            cells << (value.typeId() == QMetaType::QDate
                          ? value.toDate().toString(QString::fromLatin1(natal::ResultColumn::kDateFormat))
                          : value.toString());
        }
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

void TestQueryWindowServer::commandsAsOnTheFile_data()
{
    QTest::addColumn<Edition>("edition");
    QTest::addColumn<int>("command");
    QTest::addColumn<Order>("order");
    for (Edition edition : {Edition::Afrikaans, Edition::English}) {
        const QString ed = edition == Edition::Afrikaans ? QStringLiteral("af ") : QStringLiteral("en ");
        for (int command = 1; command <= 8; ++command) {
            const Order order = command == 6                     ? Order::TopOfTies
                : (command == 2 || command == 5 || command == 8) ? Order::Unasked
                                                                 : Order::AsAsked;
            QTest::newRow(qPrintable(ed + QString::number(command))) << edition << command << order;
        }
    }
}

// The same titles and rows, money and dates shown alike; where the statement
// asks no order they compare as sets, and where TOP leaves ties to the
// engine, any rows the statement allows are right: the same sort keys in the
// same order, each row one the statement gives without its TOP.
void TestQueryWindowServer::commandsAsOnTheFile()
{
    QFETCH(Edition, edition);
    QFETCH(int, command);
    QFETCH(Order, order);
    ScriptedDialogsScope dialogs;
    const auto onFile = createWindow(edition, {});
    click(*onFile, command);
    TestServer& server = TestServer::shared();
    const auto onServer = createWindow(edition, server.connectionString(server.createDatabase(edition, true)));
    click(*onServer, command);
    QCOMPARE(dialogs.errors(), QStringList());
    QCOMPARE(headers(*onServer), headers(*onFile));
    Shown fileRows = shown(*onFile);
    Shown serverRows = shown(*onServer);
    QVERIFY(!fileRows.isEmpty());
    if (order == Order::Unasked) {
        fileRows.sort();
        serverRows.sort();
    }
    if (order != Order::TopOfTies) {
        QCOMPARE(serverRows, fileRows);
        return;
    }
    QCOMPARE(serverRows.size(), fileRows.size());
    const int dateColumn = 2;
    for (int row = 0; row < serverRows.size(); ++row)
        QCOMPARE(serverRows[row].split(" | ")[dateColumn], fileRows[row].split(" | ")[dateColumn]);
    const QString statement = natal::kTexts.commands[5].select(edition);
    const Shown allowed = allowedOnTheFile(edition, QString(statement).remove(QStringLiteral("TOP 5 ")));
    for (const QString& row : std::as_const(serverRows))
        QVERIFY2(allowed.contains(row), qPrintable(row));
}

void TestQueryWindowServer::newDoctorTwice_data()
{
    addBothEditions();
}

// The server refuses a second doctor with the same number, through the
// error report as the file does, and keeps the first.
void TestQueryWindowServer::newDoctorTwice()
{
    QFETCH(Edition, edition);
    ScriptedDialogsScope dialogs;
    TestServer& server = TestServer::shared();
    const auto window = createWindow(edition, server.connectionString(server.createDatabase(edition, true)));
    click(*window, 7);
    QCOMPARE(shown(*window).filter("HOL763").size(), 1);
    click(*window, 7);
    QCOMPARE(dialogs.errors().size(), 1);
    QVERIFY2(dialogs.errors().first().contains("duplicate key value violates unique constraint"),
             qPrintable(dialogs.errors().first()));
    click(*window, 1);
    QCOMPARE(shown(*window).filter("HOLT K").size(), 1);
}

void TestQueryWindowServer::cannotConnect_data()
{
    QTest::addColumn<Edition>("edition");
    QTest::addColumn<bool>("serverThere");
    QTest::addColumn<QString>("reason");
    for (Edition edition : {Edition::Afrikaans, Edition::English}) {
        const QString ed = edition == Edition::Afrikaans ? QStringLiteral("af ") : QStringLiteral("en ");
        QTest::newRow(qPrintable(ed + "login refused")) << edition << true << "role \"nobody\" does not exist";
        QTest::newRow(qPrintable(ed + "no server at the socket")) << edition << false << "No such file or directory";
    }
}

// The window opens unconnected, and every command ends in the report of the
// server's or the client library's own reason, naming the server, and ending
// in one mark, though the library's ends in a question.
void TestQueryWindowServer::cannotConnect()
{
    QFETCH(Edition, edition);
    QFETCH(bool, serverThere);
    QFETCH(QString, reason);
    ScriptedDialogsScope dialogs;
    TestServer& server = TestServer::shared();
    const QTemporaryDir noServer;
    const QString connection = serverThere
        ? server.connectionString(server.createDatabase(edition, true), "nobody")
        : QStringLiteral("Provider=PostgreSQL;Host=%1;Database=births").arg(noServer.path());
    const auto window = createWindow(edition, connection);
    QTRY_COMPARE(status(*window), notConnectedWords(edition));
    QCOMPARE(dialogs.errors(), QStringList());
    click(*window, 1);
    click(*window, 8);
    QCOMPARE(dialogs.errors().size(), 2);
    const QString shownServer = natal::serverAddress(natal::ConnectionString(connection, edition), edition).named;
    for (const QString& error : dialogs.errors()) {
        QVERIFY2(error.contains(reason), qPrintable(error));
        // The server described in the edition's words, "server" said once.
        QVERIFY2(error.contains(shownServer), qPrintable(error));
        QVERIFY2(!error.contains("server PostgreSQL"), qPrintable(error));
        QVERIFY2(error.endsWith(u'.') && !error.chopped(1).back().isPunct(), qPrintable(error));
    }
}

// The command after the server went away says that it cannot be reached,
// and so does the status line; the one after the server is back connects
// again and shows its rows.
void TestQueryWindowServer::serverGoneMidSession()
{
    ScriptedDialogsScope dialogs;
    const auto server = TestServer::startOwn();
    const QString connection = server->connectionString(server->createDatabase(Edition::English, true));
    const auto window = createWindow(Edition::English, connection);
    QTRY_COMPARE(status(*window), "Database is connected.");
    click(*window, 1);
    QCOMPARE(shown(*window).size(), 5);
    server->stop();
    click(*window, 1);
    QCOMPARE(dialogs.errors().size(), 1);
    QVERIFY2(
        dialogs.errors().first().startsWith(QStringLiteral("Cannot connect to the database server %1: ")
                                                .arg(natal::serverAddress(natal::ConnectionString(connection)).named)),
        qPrintable(dialogs.errors().first()));
    QCOMPARE(shown(*window), Shown());
    QCOMPARE(status(*window), "Database NOT connected.");
    server->start();
    click(*window, 1);
    QCOMPARE(dialogs.errors().size(), 1);
    QCOMPARE(shown(*window).size(), 5);
    QCOMPARE(status(*window), "Database is connected.");
}

// The server restarted while the desks stood idle (each connection ended by
// the server): the next command of each desk, a read or a change, connects
// again and runs without a word, and the status line says connected.
void TestQueryWindowServer::morningAfterRestart()
{
    ScriptedDialogsScope dialogs;
    const auto server = TestServer::startOwn();
    const QString afDatabase = server->createDatabase(Edition::Afrikaans, true);
    const QString enDatabase = server->createDatabase(Edition::English, true);
    const auto af = createWindow(Edition::Afrikaans, server->connectionString(afDatabase));
    const auto en = createWindow(Edition::English, server->connectionString(enDatabase));
    QTRY_COMPARE(status(*af), connectedWords(Edition::Afrikaans));
    QTRY_COMPARE(status(*en), connectedWords(Edition::English));
    const auto restart = [&server] {
        server->stop();
        server->start();
    };
    restart();
    click(*af, 1);
    click(*en, 4);
    QCOMPARE(dialogs.errors(), QStringList());
    QCOMPARE(shown(*af).size(), 5);
    QCOMPARE(shown(*en).size(), 1);
    QVERIFY(shown(*en).first().contains("2007/06/16"));
    restart();
    click(*af, 7);
    click(*en, 1);
    QCOMPARE(dialogs.errors(), QStringList());
    QCOMPARE(shown(*af).filter("HOLT K").size(), 1);
    QCOMPARE(shown(*en).size(), 5);
    QCOMPARE(status(*af), connectedWords(Edition::Afrikaans));
    QCOMPARE(status(*en), connectedWords(Edition::English));
}

// A primary and its streaming standby, the desks' setting naming both and
// asking for the one that takes changes. With the primary gone and the
// standby not yet promoted, a command says that no server takes changes;
// once it is promoted, each desk's next command, a read or a change, runs
// on it without a word.
void TestQueryWindowServer::standbyTakesOver()
{
    ScriptedDialogsScope dialogs;
    const auto primary = TestServer::startOwn();
    const QString afDatabase = primary->createDatabase(Edition::Afrikaans, true);
    const QString enDatabase = primary->createDatabase(Edition::English, true);
    const auto standby = TestServer::startStandbyOf(*primary);
    const auto setting = [&](const QString& database) {
        return QStringLiteral(
                   "Provider=PostgreSQL;Host=%1,%2;Database=%3;User=postgres;Target Session Attrs=read-write")
            .arg(primary->socketFolder(), standby->socketFolder(), database);
    };
    const auto af = createWindow(Edition::Afrikaans, setting(afDatabase));
    const auto en = createWindow(Edition::English, setting(enDatabase));
    QTRY_COMPARE(status(*af), connectedWords(Edition::Afrikaans));
    QTRY_COMPARE(status(*en), connectedWords(Edition::English));
    click(*af, 1);
    QCOMPARE(shown(*af).size(), 5);

    primary->stop();
    click(*af, 1);
    QCOMPARE(dialogs.errors().size(), 1);
    QVERIFY2(dialogs.errors().first().contains("read-only"), qPrintable(dialogs.errors().first()));
    QCOMPARE(status(*af), notConnectedWords(Edition::Afrikaans));

    standby->promote();
    click(*af, 1);
    click(*en, 4);
    QCOMPARE(dialogs.errors().size(), 1);
    QCOMPARE(shown(*af).size(), 5);
    QVERIFY(shown(*en).first().contains("2007/06/16"));
    click(*af, 7);
    click(*en, 1);
    QCOMPARE(dialogs.errors().size(), 1);
    QCOMPARE(shown(*af).filter("HOLT K").size(), 1);
    QCOMPARE(shown(*en).size(), 5);
    QCOMPARE(status(*af), connectedWords(Edition::Afrikaans));
    QCOMPARE(status(*en), connectedWords(Edition::English));
}

void TestQueryWindowServer::commandMeetsLockedTable_data()
{
    QTest::addColumn<Edition>("edition");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("error");
    const QString change = "The change was not saved: the row is locked by another session, whose change has not "
                           "ended within 0.3 seconds.";
    const QString read = "The result could not be read: the table is locked by another session, whose change has "
                         "not ended within 0.3 seconds.";
    for (Edition edition : {Edition::Afrikaans, Edition::English}) {
        const QString ed = edition == Edition::Afrikaans ? QStringLiteral("af ") : QStringLiteral("en ");
        QTest::newRow(qPrintable(ed + "read")) << edition << 1 << read;
        QTest::newRow(qPrintable(ed + "command 4")) << edition << 4 << change;
        QTest::newRow(qPrintable(ed + "command 7")) << edition << 7 << change;
    }
}

// Another session holds the command's table locked (LOCK TABLE in an open
// transaction) past the wait for a lock: the command ends in the lock's
// message, worded for what it did, and the connection stays.
void TestQueryWindowServer::commandMeetsLockedTable()
{
    QFETCH(Edition, edition);
    QFETCH(int, command);
    QFETCH(QString, error);
    ScriptedDialogsScope dialogs;
    TestServer& server = TestServer::shared();
    const QString database = server.createDatabase(edition, true);
    const auto window = createWindow(edition, server.connectionString(database) + kShortAnswer);
    QTRY_COMPARE(status(*window), connectedWords(edition));
    window->connection().limits().lockMs = 300;
    window->connection().close();
    ServerDesk other(database);
    QCOMPARE(other.exec("BEGIN"), QString());
    QCOMPARE(other.exec(command == 4 ? pick(edition, "LOCK TABLE \"Babas\"", "LOCK TABLE \"Babies\"")
                                     : pick(edition, "LOCK TABLE \"Dokters\"", "LOCK TABLE \"Doctors\"")),
             QString());
    click(*window, command);
    QCOMPARE(dialogs.errors(), QStringList{error});
    QCOMPARE(shown(*window), Shown());
    QVERIFY(window->connection().isOpen());
    QCOMPARE(status(*window), connectedWords(edition));
    QCOMPARE(other.exec("ROLLBACK"), QString());
    click(*window, command);
    QCOMPARE(dialogs.errors().size(), 1);
    QVERIFY(!shown(*window).isEmpty());
}

natal::ResultGrid* TestQueryWindowServer::grid(const natal::QueryWindow& window)
{
    return window.findChild<natal::ResultGrid*>(QStringLiteral("dbgResult"));
}

// Command 1, and `typed` into VAN DER MERWE P's tariff (610), still in its editor.
QLineEdit* TestQueryWindowServer::startEditingTariff(natal::QueryWindow& window, const QString& typed)
{
    click(window, 1);
    natal::ResultGrid* result = grid(window);
    result->setCurrentIndex(result->model()->index(0, 1));
    QTest::keyClick(result, Qt::Key_F2);
    auto* editor = result->findChild<QLineEdit*>();
    if (editor)
        editor->setText(typed);
    return editor;
}

void TestQueryWindowServer::editStoredAndShown_data()
{
    QTest::addColumn<Edition>("edition");
    QTest::addColumn<QString>("ending"); // how the value leaves its cell
    for (Edition edition : {Edition::Afrikaans, Edition::English}) {
        const QString ed = edition == Edition::Afrikaans ? QStringLiteral("af ") : QStringLiteral("en ");
        for (const char* ending : {"Enter", "next command", "window closed"})
            QTest::newRow(qPrintable(ed + ending)) << edition << QString::fromLatin1(ending);
    }
}

// A tariff changed from 610 to 777 is stored on the server however the cell
// is left, and shown as stored.
void TestQueryWindowServer::editStoredAndShown()
{
    QFETCH(Edition, edition);
    QFETCH(QString, ending);
    ScriptedDialogsScope dialogs;
    TestServer& server = TestServer::shared();
    const QString database = server.createDatabase(edition, true);
    const auto window = createWindow(edition, server.connectionString(database));
    QLineEdit* editor = startEditingTariff(*window, QStringLiteral("777"));
    QVERIFY(editor);
    if (ending == u"Enter") {
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // the delegate commits on a queued call
        QCOMPARE(shown(*window).first(), "VAN DER MERWE P | R777,00");
    } else if (ending == u"next command") {
        click(*window, 3);
        QCOMPARE(headers(*window).size(), 1); // the command ran all the same
    } else {
        window->close();
        QVERIFY(!window->isVisible());
    }
    QCOMPARE(dialogs.errors(), QStringList());
    QCOMPARE(ServerDesk(database).value(tariffSql(edition)), "777.0000");
}

void TestQueryWindowServer::editMeetsLockedRow_data()
{
    QTest::addColumn<Edition>("edition");
    QTest::addColumn<QString>("lock"); // what becomes of the other session's lock during the wait
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("error");
    for (Edition edition : {Edition::Afrikaans, Edition::English}) {
        const QString ed = edition == Edition::Afrikaans ? QStringLiteral("af ") : QStringLiteral("en ");
        QTest::newRow(qPrintable(ed + "released")) << edition << "released"
                                                   << "R777,00" << QString();
        QTest::newRow(qPrintable(ed + "held"))
            << edition << "held"
            << "R610,00"
            << "The change was not saved: the row is locked by another session, whose change has not ended "
               "within 0.3 seconds.";
        QTest::newRow(qPrintable(ed + "connection lost"))
            << edition << "connection lost"
            << "R610,00"
            << "The change may or may not have been stored, since the connection to the database server";
    }
}

// Another session holds VAN DER MERWE P's row (BEGIN; SELECT … FOR UPDATE)
// while the tariff is changed to 777 and Enter pressed. The change waits,
// the window busy and deaf to input; the lock released, it is stored and
// shown; held past the wait, or the connection lost while it waits, the
// reason is reported and the cell shows 610 again, as the server holds. The
// next command connects again where the connection was lost.
void TestQueryWindowServer::editMeetsLockedRow()
{
    QFETCH(Edition, edition);
    QFETCH(QString, lock);
    QFETCH(QString, shown);
    QFETCH(QString, error);
    ScriptedDialogsScope dialogs;
    TestServer& server = TestServer::shared();
    const QString database = server.createDatabase(edition, true);
    const auto window = createWindow(edition, server.connectionString(database));
    if (lock == u"held") {
        // The wait's limit is the session's from its next connection on.
        window->connection().limits().lockMs = 300;
        window->connection().close();
    }
    QLineEdit* editor = startEditingTariff(*window, QStringLiteral("777"));
    QVERIFY(editor);
    ServerDesk other(database);
    QCOMPARE(other.value("BEGIN"), QString());
    QCOMPARE(other.value(tariffSql(edition) + " FOR UPDATE"), "610.0000");

    bool finished = false;
    const auto* model = window->findChild<natal::ResultModel*>(QStringLiteral("dsrQ1"));
    connect(model, &QAbstractItemModel::dataChanged, this, [&finished] { finished = true; });
    connect(model, &natal::ResultModel::failed, this, [&finished] { finished = true; });
    bool waited = false;
    std::function<void()> watch = [&] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        if (!finished && (!cursor || cursor->shape() != Qt::WaitCursor)) {
            QTimer::singleShot(0, watch);
            return;
        }
        if (finished || waited)
            return;
        waited = true;
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Button3")), Qt::LeftButton);
        if (lock == u"released")
            QCOMPARE(other.value("COMMIT"), QString());
        if (lock == u"connection lost")
            QCOMPARE(other.value("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                 "WHERE datname = current_database() AND pid <> pg_backend_pid()"),
                     "t");
    };
    QTimer::singleShot(0, watch);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(finished);
    QVERIFY(waited);
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(headers(*window).size(), 2); // command 3 did not run
    QCOMPARE(this->shown(*window).first(), "VAN DER MERWE P | " + shown);
    QCOMPARE(dialogs.errors().size(), error.isEmpty() ? 0 : 1);
    if (!error.isEmpty())
        QVERIFY2(dialogs.errors().first().startsWith(error), qPrintable(dialogs.errors().first()));
    if (lock == u"connection lost")
        QVERIFY(dialogs.errors().first().endsWith("The next command shows what is stored."));
    other.value("ROLLBACK");
    QCOMPARE(other.value(tariffSql(edition)), shown == u"R777,00" ? "777.0000" : "610.0000");
    click(*window, 1);
    QCOMPARE(this->shown(*window).first(), "VAN DER MERWE P | " + shown);
    QCOMPARE(dialogs.errors().size(), error.isEmpty() ? 0 : 1);
}

void TestQueryWindowServer::deletingARow_data()
{
    addBothEditions();
}

// Ctrl+Delete asks first; a no deletes nothing, a yes deletes the one row
// on the server.
void TestQueryWindowServer::deletingARow()
{
    QFETCH(Edition, edition);
    ScriptedDialogsScope dialogs;
    TestServer& server = TestServer::shared();
    const QString database = server.createDatabase(edition, true);
    const auto window = createWindow(edition, server.connectionString(database));
    ServerDesk desk(database);
    const QString count = pick(edition, "SELECT count(*) FROM \"Dokters\"", "SELECT count(*) FROM \"Doctors\"");
    click(*window, 7);
    natal::ResultGrid* result = grid(*window);
    result->setCurrentIndex(result->model()->index(1, 0)); // HOLT K
    QVERIFY(shown(*window).at(1).startsWith("HOL763"));
    dialogs.confirmAnswers.enqueue(false);
    QTest::keyClick(result, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(desk.value(count), "6");
    dialogs.confirmAnswers.enqueue(true);
    QTest::keyClick(result, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(dialogs.texts(platform::testing::ScriptedDialogs::Kind::Confirm),
             (QStringList{"Delete record?", "Delete record?"}));
    QCOMPARE(dialogs.errors(), QStringList());
    QCOMPARE(desk.value(count), "5");
    QCOMPARE(desk.value(pick(edition, "SELECT count(*) FROM \"Dokters\" WHERE \"PraktykNom\" = 'HOL763'",
                             "SELECT count(*) FROM \"Doctors\" WHERE \"PracNum\" = 'HOL763'")),
             "0");
    QCOMPARE(shown(*window).size(), 5);
}

void TestQueryWindowServer::pathDies_data()
{
    QTest::addColumn<Edition>("edition");
    QTest::addColumn<QString>("when");
    QTest::addColumn<QString>("error"); // what the command reports, %1 the server; a start reports nothing
    for (Edition edition : {Edition::Afrikaans, Edition::English}) {
        const QString ed = edition == Edition::Afrikaans ? QStringLiteral("af ") : QStringLiteral("en ");
        QTest::newRow(qPrintable(ed + "read"))
            << edition << "read"
            << "The result could not be read: the database server %1 did not answer within 1 seconds.";
        QTest::newRow(qPrintable(ed + "change"))
            << edition << "change"
            << "The change may or may not have been stored, since the connection to the database server %1 was "
               "lost: it did not answer within 1 seconds.\nThe next command shows what is stored.";
        QTest::newRow(qPrintable(ed + "connect"))
            << edition << "connect"
            << "Cannot connect to the database server %1: no answer within 1 seconds.";
        QTest::newRow(qPrintable(ed + "start")) << edition << "start" << QString();
        QTest::newRow(qPrintable(ed + "reset"))
            << edition << "reset"
            << "The change may or may not have been stored, since the connection to the database server %1 was "
               "lost: the connection was reset on the network path to the server.\nThe next command shows what is "
               "stored.";
    }
}

// The path stops passing bytes with the connection left open (or resets
// it during a change): during a read (command 1), a change (command 4), a
// command's connect and the connect at start. The wait ends after the limit (the setting's
// shortest, 5 seconds, cut to 1 here so that the test does not wait it out) with
// the reason, the grid empty and "not connected" in the status line; the
// window shows at once all the same. With the path back, the next command
// connects again and the status line says so.
void TestQueryWindowServer::pathDies()
{
    QFETCH(Edition, edition);
    QFETCH(QString, when);
    QFETCH(QString, error);
    ScriptedDialogsScope dialogs;
    TestServer& server = TestServer::shared();
    ServerPath path(server);
    const QString connection = path.connectionString(server.createDatabase(edition, true)) + kShortAnswer;
    const int command = when == u"change" || when == u"reset" ? 4 : 1;
    if (when == u"start")
        path.stall();
    const auto window = createWindow(edition, connection, 1000);
    if (when == u"start") {
        QVERIFY(window->isVisible());
        QCOMPARE(status(*window), QString()); // still connecting
        QTRY_COMPARE_WITH_TIMEOUT(status(*window), notConnectedWords(edition), 20000);
    } else {
        QTRY_COMPARE(status(*window), connectedWords(edition));
        click(*window, 1);
        QCOMPARE(shown(*window).size(), 5);
        if (when == u"connect")
            window->connection().close();
        path.stall();
        const WhenBusy reset([&path, &when] {
            if (when == u"reset")
                path.reset();
        });
        click(*window, command);
        QCOMPARE(dialogs.errors().size(), 1);
        const QString shownServer = natal::serverAddress(natal::ConnectionString(connection, edition), edition).named;
        QVERIFY2(dialogs.errors().first().startsWith(error.arg(shownServer)), qPrintable(dialogs.errors().first()));
        QCOMPARE(shown(*window), Shown());
        QCOMPARE(status(*window), notConnectedWords(edition));
    }
    path.resume();
    click(*window, command);
    QCOMPARE(dialogs.errors().size(), error.isEmpty() ? 0 : 1);
    QVERIFY(!shown(*window).isEmpty());
    QCOMPARE(status(*window), connectedWords(edition));
}

void TestQueryWindowServer::commandWhileConnecting_data()
{
    addBothEditions();
}

// A command pressed while the window still connects waits for the
// connection, and runs once it is made.
void TestQueryWindowServer::commandWhileConnecting()
{
    QFETCH(Edition, edition);
    ScriptedDialogsScope dialogs;
    TestServer& server = TestServer::shared();
    ServerPath path(server);
    path.stall();
    const auto window = createWindow(edition,
                                     path.connectionString(server.createDatabase(edition, true)) + kShortAnswer);
    QCOMPARE(status(*window), QString());
    const WhenBusy pathBack([&path] { path.resume(); });
    click(*window, 1);
    QVERIFY(pathBack.ran());
    QCOMPARE(dialogs.errors(), QStringList());
    QCOMPARE(shown(*window).size(), 5);
    QCOMPARE(status(*window), connectedWords(edition));
}

void TestQueryWindowServer::closeBoxDuringWait_data()
{
    QTest::addColumn<Edition>("edition");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("error"); // %1 the server
    for (Edition edition : {Edition::Afrikaans, Edition::English}) {
        const QString ed = edition == Edition::Afrikaans ? QStringLiteral("af ") : QStringLiteral("en ");
        QTest::newRow(qPrintable(ed + "read")) << edition << 1 << QString();
        QTest::newRow(qPrintable(ed + "change in flight"))
            << edition << 4
            << "The change may or may not have been stored, since the connection to the database server %1 was "
               "lost: the window was closed before the server answered.\nThe next command shows what is stored.";
    }
}

// While a command waits for a server that has stopped answering, a button,
// the Close button and a grid key do nothing, but the close box ends the
// wait at once and closes the window as its close does; a change in flight
// is reported first, a read is not.
void TestQueryWindowServer::closeBoxDuringWait()
{
    QFETCH(Edition, edition);
    QFETCH(int, command);
    QFETCH(QString, error);
    ScriptedDialogsScope dialogs;
    TestServer& server = TestServer::shared();
    ServerPath path(server);
    const QString connection = path.connectionString(server.createDatabase(edition, true)) + kShortAnswer;
    const auto window = createWindow(edition, connection);
    click(*window, 1);
    QTRY_COMPARE(status(*window), connectedWords(edition));
    path.stall();
    const WhenBusy closed([&window] {
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Button3")), Qt::LeftButton);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        QTest::keyClick(grid(*window), Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(window->isVisible());
        pressCloseBox(*window);
    });
    click(*window, command);
    QVERIFY(closed.ran());
    QVERIFY(!window->isVisible());
    QVERIFY(!window->connection().isOpen());
    QCOMPARE(dialogs.texts(platform::testing::ScriptedDialogs::Kind::Confirm), QStringList());
    const QString shownServer = natal::serverAddress(natal::ConnectionString(connection, edition), edition).named;
    QCOMPARE(dialogs.errors(), error.isEmpty() ? QStringList() : QStringList{error.arg(shownServer)});
}

QTEST_MAIN(TestQueryWindowServer)
#include "tst_query_window_server.moc"
