// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_engine/sqlite_engine.h"
#include "records/row_writer.h"
#include "session/database_connection.h"
#include "session/result_model.h"
#include "session/result_query.h"
#include "settings/connection_string.h"

#include "testing/file_digest.h"
#include "testing/other_desk.h"
#include "testing/vfs_shim.h"

#include "platform/errors/app_error.h"
#include "platform/files/program_folder.h"
#include "platform/regional/regional_settings.h"
#include "platform/testing/crash_states.h"
#include "platform/testing/error_message.h"
#include "platform/testing/file_bytes.h"
#include "platform/testing/scripted_dialogs.h"
#include "platform/window/application.h"
#include "platform/window/window_wait.h"

#include <QCursor>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>
#include <unistd.h>

using natal::ConnectionString;
using natal::DatabaseConnection;
using natal::ResultModel;
using natal::ResultQuery;

using natal::testing::digestOf;
using natal::testing::OtherDesk;
using natal::testing::VfsShim;
using platform::testing::errorMessage;
using platform::testing::writeBytes;

namespace {
// How 2080 is shown under the regional settings init() chooses: a no-break space between the
// thousands and a comma before the cents.
const QString kMoney = QStringLiteral("R2\u00A0080,00");
// The wait for another program's lock, lowered from the program's 10 s where
// a test lets it run out.
constexpr int kShortWaitMs = 200;

// One value read by a connection of its own, which may write: a commit that
// failed leaves its journal for the next writer to roll back.
QString valueIn(const QString& file, const char* sql)
{
    // Opened for reading and writing but not for creating. Of the result, the first column of the
    // first row counts; "(none)" stands for a statement that fails or gives no row, which is how
    // the tests recognise a deleted row.
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* statement = nullptr;
    QString value = QStringLiteral("(none)");
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    // The statement goes before the connection, since sqlite3_close() refuses to close while one
    // is still alive, and the file would stay open.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

// overrideCursor() is null when no cursor has been set, hence the test before its shape is read.
bool showsBusyCursor()
{
    return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

// Runs SQL on the file through a connection of its own, as another program would.
void execOn(const QString& file, const char* sql)
{
    sqlite3* db = nullptr;
    // Without the create flag a wrong path fails here instead of making a new, empty database.
    QCOMPARE(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char* message = nullptr;
    // No busy timeout is set, so a lock held by the program's own connection makes this fail at
    // once. Tests use that to show that a reading has let go of the file. One call may hold
    // several statements parted by semicolons.
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    // The message is SQLite's memory: it is copied before sqlite3_free() takes it, and is null
    // when all went well.
    const QString text = QString::fromUtf8(message ? message : "");
    sqlite3_free(message);
    // Closed before the result is checked, because a failing QVERIFY2 returns from here and would
    // leave the connection open.
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(text));
}

// The provider is named as the configured string names it, though the file is a SQLite one and is
// opened by SqliteEngine. Called with "%1" it gives a pattern, which openFailures() fills in
// later.
QString connectionTo(const QString& file)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False").arg(file);
}
} // namespace

// Drives the database layer as the program does: a DatabaseConnection opens a file, a ResultQuery
// runs statements on it, and a ResultModel holds the rows and writes edits and deletions back.
// Tests work on a fresh copy of the sample database, mostly through open() and select(), and use
// valueIn() and execOn() as a second program on the same file. Faults come from outside the layer:
// another desk's lock, a failing sync, a row file cut short, a power cut.
class TestDatabase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void connectionString_data();
    void connectionString();
    void connectionStringRefused();
    void openFailures_data();
    void openFailures();
    void bareNameLiesInProgramFolder();
    void readOnlyFileAllowsReadsOnly();
    void writableAgainAtTheNextStatement();
    void sqlFunctions_data();
    void sqlFunctions();
    void sqlFunctionErrors_data();
    void sqlFunctionErrors();
    void editWritesBackTheOneRow();
    void editOfDateAndNumberColumns();
    void editRefusedForDuplicateRows();
    void editOfOddlyNamedTable_data();
    void editOfOddlyNamedTable();
    void editRefusedWhenRowChangedMeanwhile();
    void computedResultsAreReadOnly_data();
    void computedResultsAreReadOnly();
    void deleteRemovesTheOneRow();
    void largeResultIsReadInChunks_data();
    void largeResultIsReadInChunks();
    void failureWhileReadingMoreRowsEmptiesTheResult_data();
    void failureWhileReadingMoreRowsEmptiesTheResult();
    void rowFileFailingUnderTheGrid();
    void storedValuesAsShown_data();
    void storedValuesAsShown();
    void anotherDesksLock_data();
    void anotherDesksLock();
    void commitWhoseSyncFails_data();
    void commitWhoseSyncFails();
    void confirmedChangeLeavesNoJournalToRollBack_data();
    void confirmedChangeLeavesNoJournalToRollBack();
    void everyCutKeepsTheConfirmedChange_data();
    void everyCutKeepsTheConfirmedChange();

private:
    // What `action` reports ("(no error)" when it succeeds): a grid edit or
    // deletion of ABRAHAMS J, command 4's kind of change, or a select.
    QString act(const QString& action);
    // What the model reports of a change typed into a cell, "(no error)" when stored.
    QString change(const QModelIndex& cell, const QVariant& typed);
    QString freshCopy(const QString& name = QStringLiteral("BABIESINFO.mdb"));
    void open(const QString& file);
    void select(const QString& statement);

    // Declared first and so destroyed last: the query refers to the model and the connection, the
    // model to the connection, and the connection's file lies in this folder.
    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<DatabaseConnection> FConnection;
    std::unique_ptr<ResultModel> FModel;
    std::unique_ptr<ResultQuery> FQuery;
};

// Every connection of this process goes through the shim, whose faults are
// off until a test turns them on.
void TestDatabase::initTestCase()
{
    VfsShim::install();
    // The grid stands alone here: its waits serve it as a window's would.
    platform::installWindowWait();
}

// Gives each data row the same start. The locale is fixed because the expected amounts and decimal
// commas depend on it, and must not follow the machine the test runs on.
void TestDatabase::init()
{
    platform::RegionalSettings::setCurrent(
        platform::RegionalSettings::fromLocale(QLocale(QLocale::Afrikaans, QLocale::SouthAfrica)));
    // Users go before what they use. All three are gone before FDir is replaced, since that
    // deletes the folder holding the file they had open.
    FQuery.reset();
    FModel.reset();
    FConnection.reset();
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
}

// Puts a writable copy of a sample database into FDir, so a test can change it without touching
// the sample.
QString TestDatabase::freshCopy(const QString& name)
{
    const QString file = FDir->filePath(name);
    // QFile::copy() does not overwrite, so an earlier copy has to go first.
    QFile::remove(file);
    // QVERIFY returns without a value and cannot be used in a function that gives one back, so a
    // failed copy ends the run.
    if (!QFile::copy(QStringLiteral(NATAL_SAMPLE_DIR "/") + name, file))
        qFatal("cannot copy the sample database");
    // The copy takes over the sample's permissions; a sample that is read-only would otherwise
    // make the write tests fail.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file;
}

// Sends a typed value through setData() as a cell editor would. setData() answers no more than
// true or false, so the reason is caught from the failed signal.
QString TestDatabase::change(const QModelIndex& cell, const QVariant& typed)
{
    QString failure = QStringLiteral("(no error)");
    const auto connection = QObject::connect(FModel.get(), &ResultModel::failed, [&failure](std::exception_ptr error) {
        failure = errorMessage([error] { std::rethrow_exception(error); });
    });
    const bool stored = FModel->setData(cell, typed);
    // The slot writes to a local by reference, so it must not outlive this call.
    QObject::disconnect(connection);
    // The answer and the signal must agree: stored without a failure, or not stored with one. If
    // setData() gave true and a failure was sent all the same, the result is "setData answered 1",
    // which matches no expected text.
    return stored == (failure == u"(no error)") ? failure : QStringLiteral("setData answered %1").arg(stored);
}

// Builds the three objects from the bottom up, each taking references to those before it. It
// counts on init() having emptied the pointers, and is called once in a test. The model gets the
// regional settings here, so a later change of them is not what the tests rely on.
void TestDatabase::open(const QString& file)
{
    FConnection = std::make_unique<DatabaseConnection>();
    FModel = std::make_unique<ResultModel>(*FConnection, platform::RegionalSettings::current());
    FQuery = std::make_unique<ResultQuery>(*FConnection, *FModel);
    FConnection->setConnectionString(connectionTo(file));
    FConnection->open();
}

// Closes the previous result first, which has to work too when nothing was opened before.
void TestDatabase::select(const QString& statement)
{
    FQuery->close();
    FQuery->open(statement);
}

void TestDatabase::connectionString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("dataSource");
    QTest::newRow("as configured")
        << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=BABAINFO.mdb;Persist Security Info=False"
        << "Microsoft.Jet.OLEDB.4.0"
        << "BABAINFO.mdb";
    // Keys are matched in any case, blanks around keys and values are dropped, and the semicolon
    // at the end adds no empty part.
    QTest::newRow("keys in any case, blanks around") << " provider = SQLite ; DATA SOURCE = /data/x.mdb ;"
                                                     << "SQLite"
                                                     << "/data/x.mdb";
    // Inside quotes a semicolon belongs to the value; the quotes themselves are not kept.
    QTest::newRow("quoted value with semicolon") << "Provider=SQLite;Data Source=\"a;b.mdb\""
                                                 << "SQLite"
                                                 << "a;b.mdb";
    // A quote counts as one when it opens the value. Here it stands after the O and is an ordinary
    // character. The keys also come in the other order.
    QTest::newRow("apostrophe inside a value") << "Data Source=O'Brien.mdb;Provider=SQLite"
                                               << "SQLite"
                                               << "O'Brien.mdb";
    // Parsing accepts a missing data source and answers an empty one; refusing it is left to
    // opening, as openFailures() checks.
    QTest::newRow("no data source") << "Provider=Microsoft.Jet.OLEDB.4.0"
                                    << "Microsoft.Jet.OLEDB.4.0"
                                    << "";
}

void TestDatabase::connectionString()
{
    QFETCH(QString, text);
    const ConnectionString parsed(text);
    QTEST(parsed.provider(), "provider");
    QTEST(parsed.dataSource(), "dataSource");
}

// Faults in the text show in the constructor, before a file is looked for: a part without an
// equals sign, then a quote that is not closed.
void TestDatabase::connectionStringRefused()
{
    QVERIFY(
        errorMessage([] { ConnectionString(QStringLiteral("Provider=SQLite;BABAINFO.mdb")); }).contains("no value"));
    QVERIFY(errorMessage([] { ConnectionString(QStringLiteral("Data Source=\"x.mdb")); }).contains("closing quote"));
}

// None of these may leave a file behind: opening never creates a database.
void TestDatabase::openFailures_data()
{
    QTest::addColumn<QString>("content"); // "-": no file
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("message");
    // %1 stands for the file's path and %2 for its folder; the path is not known until
    // openFailures() runs.
    QTest::newRow("missing file") << "-" << connectionTo("%1") << "not found";
    QTest::newRow("not a database") << "Baby names, weights and dates\n"
                                    << connectionTo("%1") << "file is not a database";
    // A path that leads to a folder is reported like one that leads nowhere.
    QTest::newRow("folder, not a file") << "-" << connectionTo("%2") << "not found";
    // The file is empty, yet the message is about the provider, so the provider is judged before
    // the file is.
    QTest::newRow("other provider") << ""
                                    << "Provider=Other.Engine;Data Source=%1"
                                    << "Provider \"Other.Engine\"";
    // Parsing accepts any provider's name, opening does not: the engine behind the data cannot be
    // asked for by its own name.
    QTest::newRow("engine's own name as provider") << "SQLite format 3"
                                                   << "Provider=SQLite;Data Source=%1"
                                                   << "Provider \"SQLite\" cannot be found";
    // SQLite would take an empty file for a new database and write into it.
    QTest::newRow("empty file") << "" << connectionTo("%1") << "is empty: it is not a database";
    QTest::newRow("no data source") << ""
                                    << "Provider=Microsoft.Jet.OLEDB.4.0"
                                    << "no data source";
    QTest::newRow("no connection string") << ""
                                          << ""
                                          << "no connection string";
}

void TestDatabase::openFailures()
{
    QFETCH(QString, content);
    QFETCH(QString, connection);
    QFETCH(QString, message);
    const QString file = FDir->filePath(QStringLiteral("BABIESINFO.mdb"));
    // "-" leaves the file out, while an empty content creates a file of no bytes, which is a case
    // of its own.
    if (content != u"-") {
        QVERIFY(writeBytes(file, content.toUtf8()));
    }
    // Taken before opening and compared after it, so a failed open that wrote into the file would
    // show.
    const QByteArray before = digestOf(file);
    DatabaseConnection db;
    // replace() leaves strings without a marker as they are, which the rows with fixed or empty
    // connection strings need.
    db.setConnectionString(
        QString(connection).replace(QStringLiteral("%1"), file).replace(QStringLiteral("%2"), FDir->path()));
    const QString error = errorMessage([&db] { db.open(); });
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY(!db.isOpen());
    QCOMPARE(digestOf(file), before);
    // Lists all files in the folder, so a journal or a newly made database left behind by the
    // failed open is found as well.
    const QStringList left = QDir(FDir->path()).entryList(QDir::Files);
    QCOMPARE(left, content == u"-" ? QStringList() : QStringList{QStringLiteral("BABIESINFO.mdb")});
}

// The file start-up finds beside the program is the one opened, wherever the
// program was started from; nothing is created in the working folder.
void TestDatabase::bareNameLiesInProgramFolder()
{
    // A name of the test's own, so that no database lying beside the program is overwritten. The
    // removal before the copy clears what a broken-off run may have left, as QFile::copy() would
    // fail on it.
    const QString name = QStringLiteral("tst_database_bare.mdb");
    const QString beside = platform::programFolder() + name;
    QFile::remove(beside);
    QVERIFY(QFile::copy(freshCopy(), beside));
    const QString previous = QDir::currentPath();
    // Makes the working folder differ from the program's folder. A bare name resolved against the
    // working folder would not find the copy, which lies beside the program.
    QDir::setCurrent(FDir->path());
    open(name);
    select(QStringLiteral("SELECT Doctor FROM Doctors"));
    QCOMPARE(FModel->rowCount(), 5);
    // The file is closed before it is deleted, and the working folder put back for the tests that
    // follow.
    FConnection->close();
    QDir::setCurrent(previous);
    QFile::remove(beside);
    QVERIFY(!QFile::exists(FDir->filePath(name)));
}

// A file without write permission still opens and can be read; a command and a grid edit are both
// refused with SQLite's reason, and the digest shows that the bytes stay the same.
void TestDatabase::readOnlyFileAllowsReadsOnly()
{
    const QString file = freshCopy();
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const QByteArray before = digestOf(file);
    open(file);
    // The cast to a reference throws if the engine is of another type, so it also checks which
    // engine the connection string led to.
    QVERIFY(dynamic_cast<natal::SqliteEngine&>(FConnection->engine()).isReadOnly());
    select(QStringLiteral("SELECT * FROM Doctors"));
    QCOMPARE(FModel->rowCount(), 5);
    const QString error = errorMessage([this] { FQuery->execSql(QStringLiteral("UPDATE Doctors SET Tariff = 1")); });
    QVERIFY2(error.contains("readonly"), qPrintable(error));
    select(QStringLiteral("SELECT Doctor, Tariff FROM Doctors"));
    QVERIFY(change(FModel->index(0, 1), QStringLiteral("1")).contains("readonly"));
    FConnection->close();
    QCOMPARE(digestOf(file), before);
}

// A permission put right while the program runs: the next statement may write.
void TestDatabase::writableAgainAtTheNextStatement()
{
    const QString file = freshCopy();
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // Opened while the file is still read-only; the test does not open it again, so the change to
    // writing has to happen within this connection.
    open(file);
    // Statements that go through the query put text in double quotes. Those for valueIn() and
    // execOn() go straight to SQLite and use single ones.
    const QString update = QStringLiteral("UPDATE Doctors SET Tariff = 777 WHERE Doctor = \"ABRAHAMS J\"");
    QVERIFY(errorMessage([&] { FQuery->execSql(update); }).contains("readonly"));
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(errorMessage([&] { FQuery->execSql(update); }), QString());
    QVERIFY(!dynamic_cast<natal::SqliteEngine&>(FConnection->engine()).isReadOnly());
    QCOMPARE(valueIn(file, "SELECT Tariff FROM Doctors WHERE Doctor = 'ABRAHAMS J'"), QStringLiteral("777"));
    select(QStringLiteral("SELECT Doctor, Tariff FROM Doctors ORDER BY Doctor"));
    // The grid's way of writing is tried after the command's, as the two go through different
    // calls.
    QCOMPARE(change(FModel->index(0, 1), QStringLiteral("778")), QStringLiteral("(no error)"));
    QCOMPARE(valueIn(file, "SELECT Tariff FROM Doctors WHERE Doctor = 'ABRAHAMS J'"), QStringLiteral("778"));
}

void TestDatabase::sqlFunctions_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");
    QTest::newRow("year") << "Year(\"2008-01-05\")"
                          << "2008";
    QTest::newRow("month") << "Month(\"2008-01-05\")"
                           << "1";
    // A time behind the date is allowed and does not move the month, not even a minute before
    // midnight on the last day of the year.
    QTest::newRow("month of a date with a time") << "Month(\"2008-12-31 23:59\")"
                                                 << "12";
    QTest::newRow("year of a date with seconds after a T") << "Year(\"2008-12-31T23:59:59.5\")"
                                                           << "2008";
    QTest::newRow("year of null is null") << "Year(NULL) IS NULL"
                                          << "1";
    // A date between # signs is a date literal: 2007 * 100 + 6 gives 200706.
    QTest::newRow("stored date") << "Year(#2007/06/16#) * 100 + Month(#2007/06/16#)"
                                 << "200706";
    QTest::newRow("currency") << "Format(2080, \"Currency\")" << kMoney;
    // 0.125 is exact in binary, so this is a true tie: half up gives 0,13 where rounding to the
    // even digit would give 0,12.
    QTest::newRow("currency rounds half up") << "Format(0.125, \"Currency\")"
                                             << "R0,13";
    // Negative amounts stand in brackets without a minus sign, and the thousands are still parted.
    QTest::newRow("negative currency") << "Format(-1234.5, \"Currency\")"
                                       << "(R1\u00A0234,50)";
    QTest::newRow("currency of text holding a number") << "Format(\"2080\", \"Currency\")" << kMoney;
    QTest::newRow("currency of null is null") << "Format(NULL, \"Currency\") IS NULL"
                                              << "1";
}

void TestDatabase::sqlFunctions()
{
    QFETCH(QString, expression);
    open(freshCopy());
    // The alias in brackets gives the computed column a name.
    select(QStringLiteral("SELECT ") + expression + QStringLiteral(" AS [x]"));
    QTEST(FModel->index(0, 0).data().toString(), "expected");
}

void TestDatabase::sqlFunctionErrors_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("message");
    QTest::newRow("year of text") << "Year(\"soon\")"
                                  << "Year: the value is not a date";
    // A bare number is refused and not taken for a count of days.
    QTest::newRow("month of a number") << "Month(5)"
                                       << "Month: the value is not a date";
    // The first ten characters are a valid date; the one after them must make the whole value
    // invalid, as a reader that stops after the day would miss it.
    QTest::newRow("year of a date with a byte after it")
        << QString::fromUtf8("Year(\"5535-03-24\u00d0\")") << "Year: the value is not a date";
    QTest::newRow("month of a date with text after it") << "Month(\"2008-03-24 and more\")"
                                                        << "Month: the value is not a date";
    // Hours end at 23, so 24:00 is refused even though the date before it is right.
    QTest::newRow("month of a date with a time past midnight") << "Month(\"2008-03-24 24:00\")"
                                                               << "Month: the value is not a date";
    QTest::newRow("currency of text") << "Format(\"five\", \"Currency\")"
                                      << "Format: the value is not a number";
}

void TestDatabase::sqlFunctionErrors()
{
    QFETCH(QString, expression);
    QFETCH(QString, message);
    open(freshCopy());
    // The whole message is compared, not a part of it, so nothing may be wrapped around the
    // function's own words.
    QCOMPARE(errorMessage([&] { select(QStringLiteral("SELECT ") + expression); }), message);
    // After a failed select the model has no columns either, so nothing of an earlier or half-made
    // result is left to show.
    QCOMPARE(FModel->columnCount(), 0);
}

// Follows one amount through its three forms: typed as 600,50, shown as R600,50 and offered for
// editing as 600,5. The count at the end compares with 600.5 in SQL, which shows that a number was
// stored and not the typed text.
void TestDatabase::editWritesBackTheOneRow()
{
    const QString file = freshCopy();
    open(file);
    select(QStringLiteral("SELECT Doctor, Tariff FROM Doctors ORDER BY Doctor"));
    QVERIFY(FModel->isEditable());
    QCOMPARE(FModel->index(0, 0).data().toString(), QStringLiteral("ABRAHAMS J"));
    QCOMPARE(change(FModel->index(0, 1), QStringLiteral("600,50")), QStringLiteral("(no error)"));
    QCOMPARE(FModel->index(0, 1).data().toString(), QStringLiteral("R600,50"));
    select(QStringLiteral("SELECT Tariff FROM Doctors WHERE Doctor = \"ABRAHAMS J\""));
    QCOMPARE(FModel->index(0, 0).data(Qt::EditRole).toString(), QStringLiteral("600,5"));
    select(QStringLiteral("SELECT Count(*) AS [n] FROM Doctors WHERE Tariff = 600.5"));
    QCOMPARE(FModel->index(0, 0).data().toInt(), 1);
    select(QStringLiteral("SELECT Doctor, Tariff FROM Doctors"));
    // Text that is no number is refused with a reason instead of being stored as it is or as zero.
    QVERIFY(change(FModel->index(0, 1), QStringLiteral("six")).contains("is not a valid floating point value"));
}

void TestDatabase::editOfDateAndNumberColumns()
{
    open(freshCopy());
    select(QStringLiteral("SELECT * FROM Babies WHERE Surname = \"Pike\""));
    // The editor gets a real date and not its text. The columns count from 0: 2 is DOB, 3 Weight
    // and 5 DaysInHosp.
    QCOMPARE(FModel->index(0, 2).data(Qt::EditRole), QVariant(QDate(2007, 6, 6)));
    // Three edits of one row in turn. A row is found again by the values it was read with, so
    // after each edit the model has to hold the new ones, or the next edit would not find its row.
    QCOMPARE(change(FModel->index(0, 2), QDate(2007, 6, 20)), QStringLiteral("(no error)"));
    QCOMPARE(change(FModel->index(0, 3), QStringLiteral("3,25")), QStringLiteral("(no error)"));
    // Blanks around a typed number are ignored.
    QCOMPARE(change(FModel->index(0, 5), QStringLiteral(" 7 ")), QStringLiteral("(no error)"));
    // One count over all three new values and the first name shows that the edits landed in the
    // same row.
    select(QStringLiteral("SELECT Count(*) AS [n] FROM Babies WHERE DOB = #2007/06/20# AND Weight = 3.25 "
                          "AND DaysInHosp = 7 AND FirstName = \"Wilfred\""));
    QCOMPARE(FModel->index(0, 0).data().toInt(), 1);
}

// Rows that hold the same values cannot be told apart: nothing is changed.
void TestDatabase::editRefusedForDuplicateRows()
{
    const QString file = freshCopy();
    // Copies the whole row, so the two Pike rows agree in all columns, not just in those selected
    // below.
    execOn(file, "INSERT INTO Babies SELECT * FROM Babies WHERE FirstName = 'Wilfred'");
    open(file);
    select(QStringLiteral("SELECT Surname, FirstName FROM Babies WHERE Surname = \"Pike\""));
    QCOMPARE(FModel->rowCount(), 2);
    const QString error = change(FModel->index(0, 1), QStringLiteral("Wilma"));
    QVERIFY2(error.contains("more than one row"), qPrintable(error));
    // A refused edit leaves the old value in the cell, so the grid keeps showing what the file
    // holds.
    QCOMPARE(FModel->index(0, 1).data().toString(), QStringLiteral("Wilfred"));
    QVERIFY(errorMessage([this] { FModel->deleteRow(0); }).contains("more than one row"));
    select(QStringLiteral("SELECT FirstName FROM Babies WHERE Surname = \"Pike\" AND FirstName = \"Wilfred\""));
    QCOMPARE(FModel->rowCount(), 2);
}

// A table's and a column's name reach the file whole, whatever they hold:
// a full stop is no schema's, brackets and double quotes are no quoting.
void TestDatabase::editOfOddlyNamedTable_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    // Unquoted, SQL would read this as the table Doctors in a schema called Ward.
    QTest::newRow("full stop") << "Ward.Doctors"
                               << "Dr. Name";
    QTest::newRow("brackets") << "Doctors [old]"
                              << "Rate [R]";
    QTest::newRow("double quotes") << "Doctors \"A\""
                                   << "\"Name\"";
}

void TestDatabase::editOfOddlyNamedTable()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    const QString file = freshCopy();
    // Makes an SQL identifier: double quotes around the name and each one inside doubled, so
    // Doctors "A" becomes "Doctors ""A""". The name is taken by value because replace() changes it
    // in place.
    const auto quoted = [](QString name) { return u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"'; };
    execOn(file,
           QStringLiteral("CREATE TABLE %1 (%2 TEXT, Tariff REAL); INSERT INTO %1 VALUES ('NEL M', 520)")
               .arg(quoted(table), quoted(column))
               .toUtf8()
               .constData());
    open(file);
    // Asks the engine for the writer directly and hands it the plain names; quoting them is the
    // writer's work.
    const std::unique_ptr<natal::RowWriter> writer = FConnection->engine().rowWriter(
        table, {column, QStringLiteral("Tariff")});
    // The arguments are the row as it was read, the index of the changed column and its new value.
    // The row comes back as it is now, and those are the values the later remove() needs to find
    // it.
    QCOMPARE(writer->update({QStringLiteral("NEL M"), 520.0}, 0, QStringLiteral("NEL MJ")),
             (QVariantList{QStringLiteral("NEL MJ"), 520.0}));
    const QByteArray count =
        QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = 'NEL MJ'").arg(quoted(table), quoted(column)).toUtf8();
    QCOMPARE(valueIn(file, count.constData()), QStringLiteral("1"));
    writer->remove({QStringLiteral("NEL MJ"), 520.0});
    QCOMPARE(valueIn(file, count.constData()), QStringLiteral("0"));
}

// Another program changes Tariff after the row was read, then the grid edits Doctor. The edit is
// refused although it touches a different column, because the row is looked for by all the values
// read, and one of them no longer fits.
void TestDatabase::editRefusedWhenRowChangedMeanwhile()
{
    const QString file = freshCopy();
    open(file);
    select(QStringLiteral("SELECT Doctor, Tariff FROM Doctors ORDER BY Doctor"));
    // Goes through although the grid still shows its rows: the short result has been read to its
    // end and holds no lock.
    execOn(file, "UPDATE Doctors SET Tariff = 999 WHERE Doctor = 'ABRAHAMS J'");
    const QString error = change(FModel->index(0, 0), QStringLiteral("ABRAHAMS JP"));
    QVERIFY2(error.contains("changed or deleted since it was read"), qPrintable(error));
    select(QStringLiteral("SELECT Doctor, Tariff FROM Doctors WHERE Doctor = \"ABRAHAMS J\""));
    QCOMPARE(FModel->rowCount(), 1);
    // The other program's 999 must survive, and the doctor's name as well, which the select above
    // asks for.
    QCOMPARE(FModel->index(0, 1).data(Qt::EditRole).toString(), QStringLiteral("999"));
}

// Results whose cells do not each stand for one column of one table's row: there would be no
// single place to write a change to.
void TestDatabase::computedResultsAreReadOnly_data()
{
    QTest::addColumn<QString>("statement");
    QTest::newRow("join") << "SELECT FirstName, Doctor FROM Babies, Doctors WHERE DoctorID = PracNum";
    QTest::newRow("expression") << "SELECT FirstName, DaysInHosp * 2 AS [Twice] FROM Babies";
    QTest::newRow("count") << "SELECT Count(*) AS [n] FROM Babies";
    // Both columns come from one stored value, so a change to one cell would leave the other
    // showing the old one.
    QTest::newRow("one column twice") << "SELECT FirstName, FirstName AS [Again] FROM Babies";
}

void TestDatabase::computedResultsAreReadOnly()
{
    QFETCH(QString, statement);
    const QString file = freshCopy();
    open(file);
    select(statement);
    QVERIFY(!FModel->isEditable());
    const QString error = change(FModel->index(0, 0), QStringLiteral("Zoe"));
    QVERIFY2(error.contains("cannot be changed"), qPrintable(error));
    QVERIFY(errorMessage([this] { FModel->deleteRow(0); }).contains("cannot be changed"));
    // The connection is closed while the query is still open, and the query destroyed after it;
    // that order has to work too.
    FConnection->close();
    FQuery.reset();
}

void TestDatabase::deleteRemovesTheOneRow()
{
    open(freshCopy());
    select(QStringLiteral("SELECT * FROM Doctors ORDER BY Doctor"));
    // Row 0 is ABRAHAMS J thanks to the ORDER BY. The model drops the row by itself, so the count
    // and the next name are checked before the result is read again.
    FModel->deleteRow(0);
    QCOMPARE(FModel->rowCount(), 4);
    QCOMPARE(FModel->index(0, 1).data().toString(), QStringLiteral("MOKOENA T"));
    select(QStringLiteral("SELECT * FROM Doctors"));
    QCOMPARE(FModel->rowCount(), 4);
}

void TestDatabase::largeResultIsReadInChunks_data()
{
    QTest::addColumn<bool>("toEndAtOnce");
    QTest::newRow("read while idle") << false;
    QTest::newRow("read to the end at once") << true;
}

// The first chunk comes at once, the rest is read to its end (rows kept in a
// file of their own beyond the first block), and then the statement no longer
// holds the database: another program's write goes through.
void TestDatabase::largeResultIsReadInChunks()
{
    QFETCH(bool, toEndAtOnce);
    const QString file = freshCopy();
    // Makes 3000 rows numbered by i, with the name No<i>, the weight i / 4 and i days, so any
    // row's content can be worked out from its position.
    execOn(file,
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
           "INSERT INTO Babies SELECT 'Baby', 'No' || i, '2010-01-01', i / 4.0, 'F', i, 'NEL405', 1001 FROM n");
    open(file);
    select(QStringLiteral("SELECT FirstName, Weight, DaysInHosp FROM Babies WHERE Surname = \"Baby\""));
    // Opening returns with the first chunk and not with all 3000 rows, and the state says that
    // more are to come.
    QCOMPARE(FModel->rowCount(), ResultModel::kChunk);
    QCOMPARE(FModel->rowState(), ResultModel::RowCount::Partial);
    if (toEndAtOnce)
        FModel->readToEnd();
    // QTRY_COMPARE lets the event loop run while it waits, which is when the reading goes on if
    // readToEnd() was not called.
    QTRY_COMPARE(FModel->rowState(), ResultModel::RowCount::Complete);
    QCOMPARE(FModel->rowCount(), 3000);
    // The first and last rows and those on either side of a multiple of 1024. Row 1024 must be
    // No1025 with the weight 1025 / 4, shown as 256,25.
    for (const int row : {0, 1023, 1024, 2047, 2999}) {
        QCOMPARE(FModel->index(row, 0).data().toString(), QStringLiteral("No%1").arg(row + 1));
        QCOMPARE(FModel->index(row, 1).data(Qt::EditRole).toString(),
                 QString::number((row + 1) / 4.0).replace(u'.', u','));
        QCOMPARE(FModel->index(row, 2).data().toString(), QString::number(row + 1));
    }
    // Changes no value but needs the write lock, so it fails if the finished reading still holds
    // the file.
    execOn(file, "UPDATE Doctors SET Tariff = Tariff");
    // Row 2999 lies far beyond the first block, so this edits a row kept in the temporary file.
    QCOMPARE(change(FModel->index(2999, 0), QStringLiteral("Last")), QStringLiteral("(no error)"));
    QCOMPARE(FModel->index(2999, 0).data().toString(), QStringLiteral("Last"));
    // Takes out No1025, so the rows behind it move up by one: No1026 is now at 1024 and the edited
    // last row at 2998.
    FModel->deleteRow(1024);
    QCOMPARE(FModel->rowCount(), 2999);
    QCOMPARE(FModel->index(1024, 0).data().toString(), QStringLiteral("No1026"));
    QCOMPARE(FModel->index(2998, 0).data().toString(), QStringLiteral("Last"));
}

// The temporary file of the rows fails after they were all read (cut short
// under the program): the cell asked for next tells it once, by the
// model's failure, and the grid is emptied rather than showing blank cells.
void TestDatabase::rowFileFailingUnderTheGrid()
{
    QTemporaryDir temp;
    const QByteArray previousTemp = qgetenv("TMPDIR");
    // Sends the row file into a folder of this test's own, by which its descriptor is recognised
    // below.
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    const QString file = freshCopy();
    execOn(file,
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
           "INSERT INTO Babies SELECT 'Baby', 'No' || i, '2010-01-01', 3.1, 'F', 1, 'NEL405', 1001 FROM n");
    open(file);
    QStringList failures;
    QObject::connect(FModel.get(), &ResultModel::failed, [&failures](std::exception_ptr error) {
        failures << errorMessage([error] { std::rethrow_exception(error); });
    });
    select(QStringLiteral("SELECT FirstName FROM Babies WHERE Surname = \"Baby\""));
    FModel->readToEnd();
    // Put back once the rows are all read: the row file is open by then and no longer depends on
    // the variable.
    qputenv("TMPDIR", previousTemp);
    QCOMPARE(FModel->rowCount(), 3000);
    int cut = 0;
    // Goes through the process's open descriptors on Linux, where each link in /proc/self/fd leads
    // to the open file's path. The path still begins with the folder after the file's name was
    // removed, so the prefix finds it either way. readlink() ends its text with no zero byte,
    // hence the size.
    for (int fd = 0; fd < 1024; ++fd) {
        const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
        char target[4096];
        const ssize_t size = ::readlink(link.constData(), target, sizeof target);
        if (size > 0 && QByteArray(target, size).startsWith(QFile::encodeName(temp.path())) && ::ftruncate(fd, 0) == 0)
            ++cut;
    }
    // Exactly one file was cut: with none the test would prove nothing.
    QCOMPARE(cut, 1);
    // The first cell meets the fault and the second is asked for after it; both are blank, yet one
    // failure is reported, not two.
    QCOMPARE(FModel->index(1500, 0).data(), QVariant());
    QCOMPARE(FModel->index(1600, 0).data(), QVariant());
    QTRY_COMPARE(failures.size(), 1);
    QVERIFY2(failures.first().startsWith("Cannot keep the rows of the result"), qPrintable(failures.first()));
    QCOMPARE(FModel->rowCount(), 0);
}

void TestDatabase::failureWhileReadingMoreRowsEmptiesTheResult_data()
{
    QTest::addColumn<QString>("tempPath"); // where the rows beyond the first block go (none is made in /proc)
    QTest::addColumn<QString>("message");
    // The row comes from the 1300th baby, whose date of birth is written as text below.
    QTest::newRow("a row that cannot be read") << ""
                                               << "Year: the value is not a date";
    QTest::newRow("no room for the rows") << "/proc"
                                          << "Cannot keep the rows of the result";
}

// A failure after the first screen ends the reading and is sent out for the
// window to report; no part of the result stays as if it were all of it, the
// model says reading is over, and the file is free.
void TestDatabase::failureWhileReadingMoreRowsEmptiesTheResult()
{
    QFETCH(QString, tempPath);
    QFETCH(QString, message);
    const QByteArray previousTemp = qgetenv("TMPDIR");
    if (!tempPath.isEmpty())
        qputenv("TMPDIR", tempPath.toLocal8Bit());
    const QString file = freshCopy();
    // Row 1300 of 1400 holds "soon" as its date, so Year() fails there, after the first chunk has
    // already been shown.
    execOn(file,
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1400) "
           "INSERT INTO Babies SELECT 'Baby', 'No' || i, CASE i WHEN 1300 THEN 'soon' ELSE '2010-01-01' END,"
           " 3.1, 'F', 1, 'NEL405', 1001 FROM n");
    open(file);
    QStringList failures;
    QObject::connect(FModel.get(), &ResultModel::failed, [&failures](std::exception_ptr error) {
        failures << errorMessage([error] { std::rethrow_exception(error); });
    });
    QList<bool> reading;
    QObject::connect(FModel.get(), &ResultModel::readingChanged, [&reading](bool now) { reading << now; });
    select(QStringLiteral("SELECT FirstName, Year(DOB) AS [y] FROM Babies WHERE Surname = \"Baby\""));
    QCOMPARE(FModel->rowCount(), ResultModel::kChunk);
    // Complete means here that the reading is over, not that it went well; the window would
    // otherwise wait for rows that do not come.
    QTRY_COMPARE(FModel->rowState(), ResultModel::RowCount::Complete);
    // Not earlier: the row file is made during the reading, and with the old folder back the /proc
    // row would find room for it.
    qputenv("TMPDIR", previousTemp);
    QCOMPARE(failures.size(), 1);
    QVERIFY2(failures.first().startsWith(message), qPrintable(failures.first()));
    QCOMPARE(FModel->rowCount(), 0);
    QCOMPARE(FModel->columnCount(), 0);
    // Reading is announced once as begun and once as ended, also when it ends in a failure.
    QCOMPARE(reading, (QList<bool>{true, false}));
    execOn(file, "UPDATE Doctors SET Tariff = Tariff");
}

void TestDatabase::storedValuesAsShown_data()
{
    QTest::addColumn<QString>("stored"); // SQL for Tariff of 'NEL M'
    QTest::addColumn<QString>("shown");
    QTest::newRow("money") << "520"
                           << "R520,00";
    QTest::newRow("money with cents") << "505.5"
                                      << "R505,50";
    // Written by another program: shown as stored, never as an amount of 0,00.
    QTest::newRow("text in a money column") << "'abc'"
                                            << "abc";
    // Empty text stays empty, like NULL below, and is not shown as an amount of nothing.
    QTest::newRow("empty text in a money column") << "''"
                                                  << "";
    QTest::newRow("null") << "NULL"
                          << "";
}

void TestDatabase::storedValuesAsShown()
{
    QFETCH(QString, stored);
    const QString file = freshCopy();
    // A table of its own with the money type spelled out. SQLite gives a column declared CURRENCY
    // numeric affinity: it turns text that looks like a number into one but keeps 'abc' as text,
    // so a money column can hold both.
    execOn(file, "CREATE TABLE Fees (Doctor TEXT, Tariff CURRENCY)");
    execOn(file, qPrintable(QStringLiteral("INSERT INTO Fees VALUES ('NEL M', %1)").arg(stored)));
    open(file);
    select(QStringLiteral("SELECT Doctor, Tariff FROM Fees"));
    QTEST(FModel->index(0, 1).data().toString(), "shown");
    // What a screen reader is given must be the same text as the one shown.
    QTEST(FModel->index(0, 1).data(Qt::AccessibleTextRole).toString(), "shown");
}

// Counts on a result of Doctor and Tariff, ordered by Doctor, being in the model: row 0 is then
// ABRAHAMS J and column 1 the tariff. Any action other than edit, delete or change is taken for a
// select.
QString TestDatabase::act(const QString& action)
{
    QString error;
    // Returns straight away because change() already gives "(no error)", while errorMessage()
    // gives an empty text that is translated at the end.
    if (action == u"edit")
        return change(FModel->index(0, 1), QStringLiteral("777"));
    if (action == u"delete")
        error = errorMessage([this] { FModel->deleteRow(0); });
    else if (action == u"change")
        error = errorMessage([this] {
            FQuery->execSql(QStringLiteral("UPDATE Doctors SET Tariff = 777 WHERE Doctor = \"ABRAHAMS J\""));
        });
    else
        error = errorMessage([this] { select(QStringLiteral("SELECT Doctor, Tariff FROM Doctors ORDER BY Doctor")); });
    return error.isEmpty() ? QStringLiteral("(no error)") : error;
}

void TestDatabase::anotherDesksLock_data()
{
    QTest::addColumn<QString>("lock"); // what the other desk holds: lock_holder's commands
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("released");  // within the wait, else only after it
    QTest::addColumn<QString>("error");  // empty: done
    QTest::addColumn<QString>("tariff"); // ABRAHAMS J's in the file then
    QTest::addColumn<QString>("doctors");
    const QString notSaved = QStringLiteral("The change was not saved: the database is in use by another program");
    // The commit of an edit waits for the other desk's reading to end.
    QTest::newRow("edit, reader done meanwhile") << "read"
                                                 << "edit" << true << ""
                                                 << "777"
                                                 << "5";
    QTest::newRow("edit, reader goes on") << "read"
                                          << "edit" << false << notSaved << "480"
                                          << "5";
    // A writer that has not committed yet keeps other writers out. The deleted doctor is read back
    // as "(none)", and four are left.
    QTest::newRow("delete, writer done meanwhile") << "write"
                                                   << "delete" << true << ""
                                                   << "(none)"
                                                   << "4";
    QTest::newRow("delete, writer goes on")
        << "write"
        << "delete" << false << "The row was not deleted: the database is in use by another program"
        << "480"
        << "5";
    QTest::newRow("command's change, reader done meanwhile") << "read"
                                                             << "change" << true << ""
                                                             << "777"
                                                             << "5";
    QTest::newRow("command's change, reader goes on") << "read"
                                                      << "change" << false << notSaved << "480"
                                                      << "5";
    // Selects are tried against an exclusive lock because, with a rollback journal, a writer that
    // is not yet committing still lets others read.
    QTest::newRow("select, writer done meanwhile") << "exclusive"
                                                   << "select" << true << ""
                                                   << "480"
                                                   << "5";
    QTest::newRow("select, writer goes on")
        << "exclusive"
        << "select" << false << "The result could not be read: the database is in use by another program"
        << "480"
        << "5";
}

// A statement that meets another desk's lock waits, with the busy cursor,
// and then either does its work once the lock is given back or, past the
// wait, fails with the reason and changes nothing. Never shown as done when
// it is not.
void TestDatabase::anotherDesksLock()
{
    QFETCH(QString, lock);
    QFETCH(QString, action);
    QFETCH(bool, released);
    QFETCH(QString, error);
    const QString file = freshCopy();
    open(file);
    select(QStringLiteral("SELECT Doctor, Tariff FROM Doctors ORDER BY Doctor"));
    // Shortened for the rows that must run into the limit. The others keep the long wait, so a
    // slow machine still gives the lock back in time.
    if (!released)
        FConnection->limits().lockMs = kShortWaitMs;
    OtherDesk other(QStringLiteral(LOCK_HOLDER), file);
    QCOMPARE(other.tell(lock), QStringLiteral("ok"));
    // Runs first thing in the wait: nothing else lets the loop run meanwhile.
    bool waited = false;
    // Queued before the action and run by the event loop that the wait lets turn. It therefore
    // sees the cursor during the wait, and in the released rows gives back the very lock the
    // action is waiting for.
    QTimer::singleShot(0, [&] {
        waited = showsBusyCursor();
        if (released)
            QCOMPARE(other.tell(QStringLiteral("release")), QStringLiteral("ok"));
    });
    const QString outcome = act(action);
    // Without this a statement that met no lock would pass the released rows unnoticed.
    QVERIFY(waited);
    QVERIFY(!QGuiApplication::overrideCursor());
    // Given back before the file is read below, since valueIn() sets no busy timeout and would be
    // shut out by the lock.
    if (!released)
        QCOMPARE(other.tell(QStringLiteral("release")), QStringLiteral("ok"));
    QCOMPARE(outcome, error.isEmpty() ? QStringLiteral("(no error)") : error);
    QFETCH(QString, tariff);
    QCOMPARE(valueIn(file, "SELECT Tariff FROM Doctors WHERE Doctor = 'ABRAHAMS J'"), tariff);
    QTEST(valueIn(file, "SELECT count(*) FROM Doctors"), "doctors");
    // 777 when the edit was stored and 480 when it was not.
    if (action == u"edit") // the cell shows what the file holds
        QCOMPARE(FModel->index(0, 1).data(Qt::EditRole).toString(), tariff);
    // A select that failed leaves an empty grid, not the five rows it showed before.
    if (action == u"select")
        QCOMPARE(FModel->rowCount(), released ? 5 : 0);
}

void TestDatabase::commitWhoseSyncFails_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("error");
    QTest::newRow("edit") << "edit"
                          << "The change was not saved: disk I/O error";
    QTest::newRow("delete") << "delete"
                            << "The row was not deleted: disk I/O error";
    QTest::newRow("command's change") << "change"
                                      << "The change was not saved: disk I/O error";
}

// The disk fails the commit's sync: the change is reported as not made, the
// grid keeps the value the file keeps, and the file is whole.
void TestDatabase::commitWhoseSyncFails()
{
    QFETCH(QString, action);
    const QString file = freshCopy();
    open(file);
    select(QStringLiteral("SELECT Doctor, Tariff FROM Doctors ORDER BY Doctor"));
    // The fault is on for the action alone. It is turned off before the first check, because a
    // failed check returns from the test and would leave it on for the tests after it.
    VfsShim::setSyncFails(true);
    const QString outcome = act(action);
    VfsShim::setSyncFails(false);
    QTEST(outcome, "error");
    if (action != u"change") { // a command's change empties the grid first
        QCOMPARE(FModel->index(0, 1).data().toString(), QStringLiteral("R480,00"));
        QCOMPARE(FModel->rowCount(), 5);
    }
    // Reading again on the same connection shows that the failed commit left no half-open
    // transaction in its way and that the file holds the old amount.
    select(QStringLiteral("SELECT Doctor, Tariff FROM Doctors ORDER BY Doctor"));
    QCOMPARE(FModel->index(0, 1).data().toString(), QStringLiteral("R480,00"));
    // Closed first, so that valueIn() sees the file as the next program would, rolling back a
    // journal if one was left.
    FConnection->close();
    QCOMPARE(valueIn(file, "SELECT Tariff FROM Doctors WHERE Doctor = 'ABRAHAMS J'"), QStringLiteral("480"));
    QCOMPARE(valueIn(file, "SELECT count(*) FROM Doctors"), QStringLiteral("5"));
    QCOMPARE(valueIn(file, "PRAGMA integrity_check"), QStringLiteral("ok"));
}

void TestDatabase::confirmedChangeLeavesNoJournalToRollBack_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("edit") << "edit";
    QTest::newRow("delete") << "delete";
    QTest::newRow("command's change") << "change";
}

// A change is reported stored when its commit returns. A rollback journal
// whose unlink a power cut undid would be hot at the next open and take the
// change back, so the journal's unlink must reach the disk (its folder
// synced) before the commit returns; then no cut can leave it after.
void TestDatabase::confirmedChangeLeavesNoJournalToRollBack()
{
    QFETCH(QString, action);
    const QString path = freshCopy();
    open(path);
    select(QStringLiteral("SELECT Doctor, Tariff FROM Doctors ORDER BY Doctor"));
    QStringList unsyncedJournals;
    int journalsTakenAway = 0;
    // Told of each file the engine deletes and whether its folder is to be synced with it. Files
    // other than journals do not matter here and are passed over.
    VfsShim::setDeleteWatcher([&](const char* deleted, bool syncsFolder) {
        if (!QByteArray(deleted).endsWith("-journal"))
            return;
        ++journalsTakenAway;
        if (!syncsFolder)
            unsyncedJournals << QString::fromUtf8(deleted);
    });
    const QString outcome = act(action);
    // Taken off before the checks, as it writes to locals of this test by reference.
    VfsShim::setDeleteWatcher({});
    QCOMPARE(outcome, QStringLiteral("(no error)"));
    // An empty list of unsynced journals proves nothing unless a journal was deleted at all.
    QVERIFY(journalsTakenAway > 0);
    QCOMPARE(unsyncedJournals, QStringList());
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));
    FConnection->close();
    // WAL mode is kept in the database file, so a connection opened afresh would answer "wal" if
    // the program had switched to it, and the checks on the journal's deletion would then no
    // longer apply.
    QCOMPARE(valueIn(path, "PRAGMA journal_mode"), QStringLiteral("delete"));
}

void TestDatabase::everyCutKeepsTheConfirmedChange_data()
{
    confirmedChangeLeavesNoJournalToRollBack_data();
}

// The engine's file calls of one change, recorded through the test's file
// layer, and every state a power cut can leave after each prefix of them:
// each is opened as the next start opens it (a journal left behind rolled
// back), and must be a whole database holding the change once it was
// reported stored, and the old rows or the change before.
void TestDatabase::everyCutKeepsTheConfirmedChange()
{
    using platform::testing::CrashRecorder;
    QFETCH(QString, action);
    const QString path = freshCopy();
    std::vector<platform::testing::CrashState> states;
    {
        // Lives in this block only, and the shim is told to let go of it before the block ends.
        CrashRecorder recorder(FDir->path(), CrashRecorder::Source::Told);
        VfsShim::setRecorder(&recorder, FDir->path());
        open(path);
        select(QStringLiteral("SELECT Doctor, Tariff FROM Doctors ORDER BY Doctor"));
        const QString outcome = act(action);
        // Marks the moment the change was reported as stored. States recorded from here on have
        // confirmed above 0 and are held to the stricter rule below.
        recorder.confirm();
        VfsShim::setRecorder(nullptr, {});
        QCOMPARE(outcome, QStringLiteral("(no error)"));
        states = recorder.states();
    }
    // The program's objects let go of the database before the states are replayed, so what is
    // checked are the replayed files alone.
    FQuery.reset();
    FModel.reset();
    FConnection.reset();
    const QString replay = FDir->filePath(QStringLiteral("replay"));
    QVERIFY(QDir().mkpath(replay));
    // Has to carry the name of the recorded file, as the states are laid out in this folder under
    // their own names.
    const QString file = replay + QStringLiteral("/BABIESINFO.mdb");
    const QString changed = action == u"delete" ? QStringLiteral("(none)") : QStringLiteral("777");
    // The check runs on the laid-out states and answers with an empty text when a state is in
    // order; any other text is the fault.
    const QString fault = CrashRecorder::firstFault(
        states, replay, [&](const platform::testing::CrashState& state) -> QString {
            // The first opening after the cut. Since valueIn() may write, a journal left behind is
            // rolled back here, and the amount read next is the recovered one.
            const QString integrity = valueIn(file, "PRAGMA integrity_check");
            if (integrity != u"ok")
                return integrity;
            const QString tariff = valueIn(file, "SELECT Tariff FROM Doctors WHERE Doctor = 'ABRAHAMS J'");
            // Once confirmed, the new value alone will do: 777, or "(none)" for the deletion.
            if (state.confirmed > 0 && tariff != changed)
                return QStringLiteral("the change is gone (%1)").arg(tariff);
            // Before that the cut may fall on either side of the commit, so the old 480 is right
            // too, but nothing else.
            if (tariff != changed && tariff != u"480")
                return tariff;
            return {};
        });
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // Puts the number of states into the log, where a recording that caught next to nothing would
    // stand out.
    qInfo("%d states", int(states.size()));
}

// Needs a GUI application, unlike a test without a window, because the busy cursor is read from
// QGuiApplication.
QTEST_MAIN(TestDatabase)
#include "tst_database.moc"
