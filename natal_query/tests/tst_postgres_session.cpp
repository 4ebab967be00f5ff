// SPDX-License-Identifier: GPL-3.0-or-later
// The program's session with a database server and the results it reads
// there, below the window: connecting, values as the file's, bound
// parameters, rows read while another session writes, a read left early,
// a server silent past the answer timeout and one busy within it.
#include "dialect/sql_dialect_adapter.h"
#include "records/database_error.h"
#include "records/decimal.h"
#include "records/row_store.h"
#include "server_engine/postgres_cursor.h"
#include "server_engine/postgres_engine.h"
#include "session/database_connection.h"
#include "session/result_model.h"
#include "session/result_query.h"
#include "settings/server_address.h"

#include "testing/server_desk.h"
#include "testing/server_path.h"
#include "testing/test_server.h"

#include "platform/regional/regional_settings.h"
#include "platform/testing/error_message.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <QTemporaryDir>
#include <QTest>

#include "platform/wait/wait.h"

#include <cerrno>
#include <cstddef>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using natal::DatabaseConnection;
using natal::DatabaseError;
using natal::ResultColumn;
using natal::ResultModel;
using natal::testing::ServerDesk;
using natal::testing::TestServer;
using platform::Edition;
using platform::testing::errorMessage;

Q_DECLARE_METATYPE(Edition)
Q_DECLARE_METATYPE(natal::Purpose)

namespace {
using Kind = ResultColumn::Kind;

QStringList firstColumn(const ResultModel& model)
{
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values << model.index(row, 0).data().toString();
    return values;
}

// As a system that has no thread left to give: from now on the calling
// thread (and whatever it starts) cannot start a thread or a process. For
// good, so only in a process of its own. False where the system cannot
// refuse them.
bool refuseThreadsHere()
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 2, 0),
#ifdef __NR_clone3
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone3, 1, 0),
#else
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 1, 0),
#endif
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EAGAIN),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
        && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) == 0;
}

// The window as a wait sees it: how often it was served with its busy
// pointer and input dropped. Its close box is pressed at the first, so
// that a wait that should not be there ends at once.
class WatchedWindow : public platform::WaitHost
{
public:
    WatchedWindow() { platform::installWaitHost(this); }
    ~WatchedWindow() override { platform::installWaitHost(nullptr); }
    WatchedWindow(const WatchedWindow&) = delete;
    WatchedWindow& operator=(const WatchedWindow&) = delete;

    void serve(int, bool) override { ++served; }
    void end() override {}
    bool closeAsked() const override { return served > 0; }
    void showBusy() override {}
    void endBusy() override {}

    int served = 0;
};

// A long read on its way: its first row read, the rest still to come, a
// row every few tenths of a second, each large enough that the server
// sends it at once.
void startLongRead(natal::PostgresSession& session)
{
    const bool queued = PQsendQuery(session.handle(),
                                    "SELECT repeat('x', 10000) AS wide, pg_sleep(0.3) FROM generate_series(1, 8)");
    if (queued)
        PQsetSingleRowMode(session.handle());
    session.checkSent(queued, natal::Purpose::Read);
    const natal::PgResult first = session.nextResult(natal::Purpose::Read);
    QCOMPARE(PQresultStatus(first.get()), PGRES_SINGLE_TUPLE);
}
} // namespace

class TestPostgresSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void valuesAsTheFileHolds();
    void refusedLoginNamesTheServer();
    void tlsVerifiedAgainstTheSettingsCa();
    void parametersAreBound();
    void readWhileAnotherDeskWrites();
    void readLeftEarly();
    void restComesSlowly();
    void changeMatchesTheRowAsRead_data();
    void changeMatchesTheRowAsRead();
    void twoDesksChangeTheSameRow_data();
    void twoDesksChangeTheSameRow();
    void rowsAlikeNotChanged();
    void changeWhileResultIsRead();
    void silentPastTheLimit();
    void busyWithinTheLimit();
    void closedWhileIdle_data();
    void closedWhileIdle();
    void slowLinkKeepsSending();
    void refusalThenSilence();
    void stalledHostGivesWay_data();
    void stalledHostGivesWay();
    void lockLongerThanTheAnswerLimit_data();
    void lockLongerThanTheAnswerLimit();
    void cancelNotTaken();
    void noThreadForTheCancel();
    void oneCancelOnItsWay();

private:
    natal::PostgresSession& session();
    void connectTo(const QString& database);

    std::unique_ptr<DatabaseConnection> FConnection;
    std::unique_ptr<ResultModel> FModel;
    std::unique_ptr<natal::ResultQuery> FQuery;
    QString FDatabase;
};

void TestPostgresSession::initTestCase()
{
    NATAL_REQUIRE_TEST_SERVER();
}

void TestPostgresSession::init()
{
    platform::RegionalSettings::setCurrent(
        platform::RegionalSettings::fromLocale(QLocale(QLocale::Afrikaans, QLocale::SouthAfrica)));
    FQuery.reset();
    FModel.reset();
    FConnection.reset();
    FDatabase = TestServer::shared().createDatabase(Edition::English, true);
    connectTo(FDatabase);
}

void TestPostgresSession::connectTo(const QString& database)
{
    FQuery.reset();
    FModel.reset();
    FConnection = std::make_unique<DatabaseConnection>();
    FConnection->setConnectionString(TestServer::shared().connectionString(database));
    FModel = std::make_unique<ResultModel>(*FConnection, platform::RegionalSettings::current());
    FQuery = std::make_unique<natal::ResultQuery>(*FConnection, *FModel);
}

// Money exact to its last digit (no double holds 1234567890123.4567), dates
// as the file's text, numbers as numbers, and each column's kind and table,
// so the grid shows and writes them as it does the file's.
void TestPostgresSession::valuesAsTheFileHolds()
{
    ServerDesk desk(FDatabase);
    QCOMPARE(desk.exec("INSERT INTO \"Doctors\" VALUES ('BIG001', 'BIG', 1234567890123.4567)"), QString());
    QCOMPARE(desk.exec("INSERT INTO \"Babies\" VALUES ('Null', 'Doctor', '2010-02-03', 3.25, 'F', 4, NULL, 1001)"),
             QString());
    const auto read = [this](const QString& statement) {
        natal::PostgresCursor cursor(dynamic_cast<natal::PostgresEngine&>(FConnection->engine()).session(),
                                     natal::SqlDialectAdapter::toPostgres(statement), {});
        natal::RowStore rows(int(cursor.columns().size()));
        while (cursor.next())
            cursor.appendTo(rows);
        return std::pair(cursor.columns(), rows.row(0));
    };
    const auto [doctor, tariff] = read("SELECT * FROM Doctors WHERE PracNum = \"BIG001\"");
    QCOMPARE(tariff.at(2).value<natal::Decimal>().text, "1234567890123.4567");
    QCOMPARE(doctor.at(2).kind, Kind::Money);
    const auto [baby, values] = read(
        "SELECT Surname, DOB, Weight, DaysInHosp, DoctorID FROM Babies WHERE Surname = \"Null\"");
    QCOMPARE(values, (QVariantList{"Null", "2010-02-03", 3.25, qint64(4), QVariant()}));
    QList<Kind> kinds;
    for (const ResultColumn& column : baby) {
        kinds << column.kind;
        QCOMPARE(column.table, "Babies");
    }
    QCOMPARE(kinds, (QList<Kind>{Kind::Text, Kind::Date, Kind::Real, Kind::Integer, Kind::Text}));
    QCOMPARE(baby.at(1).origin, "DOB");
    const auto [cost, amount] = read("SELECT Format(DaysInHosp * Tariff, \"Currency\") AS Cost FROM Babies, Doctors "
                                     "WHERE DoctorID = PracNum AND FirstName = \"Liam\"");
    QCOMPARE(cost.at(0).kind, Kind::Money);
    QVERIFY(cost.at(0).table.isEmpty());
    QCOMPARE(amount.at(0).value<natal::Decimal>().text.toDouble(), 1516.5);
}

// The server's own reason, and which server, from the first statement on.
void TestPostgresSession::refusedLoginNamesTheServer()
{
    const QString connection = TestServer::shared().connectionString(FDatabase, "nobody");
    FConnection->setConnectionString(connection);
    const QString error = errorMessage([this] { FQuery->open("SELECT * FROM Doctors"); });
    QVERIFY2(error.contains("role \"nobody\" does not exist"), qPrintable(error));
    QVERIFY2(error.contains(natal::serverAddress(natal::ConnectionString(connection)).named), qPrintable(error));
    QVERIFY(!FConnection->isOpen());
}

// Over TCP the program speaks TLS and checks the server's certificate
// against the CA file its setting names (the cluster takes TLS only there);
// a certificate that CA did not sign is refused, naming the server.
void TestPostgresSession::tlsVerifiedAgainstTheSettingsCa()
{
    const std::unique_ptr<TestServer> server = TestServer::startOwn(true);
    const QString database = server->createDatabase(Edition::English, true);
    const QString verified = server->tlsConnectionString(database);
    FConnection->setConnectionString(verified);
    FQuery->open("SELECT Doctor FROM Doctors ORDER BY Doctor");
    QCOMPARE(FModel->rowCount(), 5);

    QTemporaryDir other;
    const QString otherCa = TestServer::makeUnrelatedCa(other.path());
    QVERIFY(!otherCa.isEmpty());
    connectTo(database);
    const QString forged = QString(verified).replace(server->caFile(), otherCa);
    FConnection->setConnectionString(forged);
    const QString error = errorMessage([this] { FQuery->open("SELECT Doctor FROM Doctors"); });
    QVERIFY2(error.contains("certificate verify failed"), qPrintable(error));
    QVERIFY2(error.contains(natal::serverAddress(natal::ConnectionString(forged)).named), qPrintable(error));
    QVERIFY(!FConnection->isOpen());
}

// A value is never part of the statement's text.
void TestPostgresSession::parametersAreBound()
{
    ServerDesk desk(FDatabase);
    QCOMPARE(desk.exec("INSERT INTO \"Babies\" VALUES ('O''Brien', 'Sean', '2008-02-03', 3.25, 'M', 4, NULL, 1001)"),
             QString());
    FQuery->open("SELECT FirstName FROM Babies WHERE Surname = :Surname", {{":Surname", "O'Brien"}});
    QCOMPARE(firstColumn(*FModel), QStringList{"Sean"});
    FQuery->open("SELECT FirstName FROM Babies WHERE Surname = :Surname", {{":Surname", "x' OR 'a' = 'a"}});
    QCOMPARE(FModel->rowCount(), 0);
}

// A desk still reading holds no other desk's change back, and reads the rows
// as they were when its command ran.
void TestPostgresSession::readWhileAnotherDeskWrites()
{
    ServerDesk desk(FDatabase);
    QCOMPARE(desk.exec("INSERT INTO \"Doctors\" SELECT 'GEN' || i, 'DOCTOR ' || i, 400 + i "
                       "FROM generate_series(1, 3000) i"),
             QString());
    FQuery->open("SELECT PracNum FROM Doctors");
    QCOMPARE(FModel->rowState(), ResultModel::RowCount::Partial);
    // A wait would fail the statement rather than hang the test.
    QCOMPARE(desk.exec("SET lock_timeout = '2s'; SET statement_timeout = '5s'; "
                       "UPDATE \"Doctors\" SET \"Tariff\" = 1; DELETE FROM \"Doctors\" WHERE \"PracNum\" LIKE 'GEN%'"),
             QString());
    FModel->readToEnd();
    QCOMPARE(FModel->rowCount(), 3005);
}

// A new command before the rest of a long result is read leaves the session
// free for it; reading to the end at once gives every row.
void TestPostgresSession::readLeftEarly()
{
    ServerDesk desk(FDatabase);
    QCOMPARE(desk.exec("INSERT INTO \"Doctors\" SELECT 'GEN' || i, 'DOCTOR ' || i, 400 + i "
                       "FROM generate_series(1, 3000) i"),
             QString());
    FQuery->open("SELECT PracNum FROM Doctors");
    QCOMPARE(FModel->rowCount(), ResultModel::kChunk);
    FQuery->open("SELECT Doctor FROM Doctors WHERE PracNum = \"NEL405\"");
    QCOMPARE(firstColumn(*FModel), QStringList{"NEL M"});
    FQuery->open("SELECT PracNum FROM Doctors");
    FModel->readToEnd();
    QCOMPARE(FModel->rowCount(), 3005);
    QCOMPARE(FModel->rowState(), ResultModel::RowCount::Complete);
}

// Rows that keep the window served while they come: reading to the end
// stays one read, the reader's own turn not started inside it.
void TestPostgresSession::restComesSlowly()
{
    // Rows larger than the server's send buffer go out one by one.
    const natal::PostgresStatement slow{"SELECT i, repeat('x', 9000) FROM generate_series(1, 300) i "
                                        "CROSS JOIN LATERAL pg_sleep(CASE WHEN i > 256 THEN 0.02 ELSE 0 END)",
                                        {},
                                        {}};
    FModel->setResult(std::make_unique<natal::PostgresCursor>(
        dynamic_cast<natal::PostgresEngine&>(FConnection->engine()).session(), slow, QVariantMap()));
    FModel->readToEnd();
    QCOMPARE(FModel->rowCount(), 300);
    QCOMPARE(FModel->index(299, 0).data().toString(), "300");
}

// A change finds its row by the values as read, to their last digit: money
// with more digits than the grid shows, a weight no short decimal holds, and
// NULL matched by NULL. The values the row then holds are shown.
void TestPostgresSession::changeMatchesTheRowAsRead_data()
{
    QTest::addColumn<Edition>("edition");
    QTest::newRow("af") << Edition::Afrikaans;
    QTest::newRow("en") << Edition::English;
}

void TestPostgresSession::changeMatchesTheRowAsRead()
{
    QFETCH(Edition, edition);
    const auto pick = [edition](const char* af, const char* en) { return edition == Edition::Afrikaans ? af : en; };
    const QString database = TestServer::shared().createDatabase(edition, true);
    connectTo(database);
    ServerDesk desk(database);
    QCOMPARE(desk.exec(pick("INSERT INTO \"Dokters\" VALUES ('EXA001', 'EXACT', 610.1234)",
                            "INSERT INTO \"Doctors\" VALUES ('EXA001', 'EXACT', 610.1234)")),
             QString());
    QCOMPARE(desk.exec(pick("INSERT INTO \"Babas\" VALUES ('Exact', 'Pi', '2010-02-03', 3.141592653589793, 'F', 4)",
                            "INSERT INTO \"Babies\" VALUES ('Exact', 'Pi', '2010-02-03', 3.141592653589793, 'F', 4)")),
             QString());
    QSignalSpy failures(FModel.get(), &ResultModel::failed);

    FQuery->open(pick("SELECT * FROM Dokters WHERE PraktykNom = :n", "SELECT * FROM Doctors WHERE PracNum = :n"),
                 {{":n", "EXA001"}});
    QVERIFY(FModel->setData(FModel->index(0, 1), "EXACT CHANGED"));
    QCOMPARE(FModel->index(0, 1).data().toString(), "EXACT CHANGED");
    QVERIFY(FModel->setData(FModel->index(0, 2), "777,5"));
    QCOMPARE(FModel->index(0, 2).data().toString(), "R777,50");
    QCOMPARE(desk.value(pick("SELECT \"Dokter\" || ' ' || \"Tarief\" FROM \"Dokters\" WHERE \"PraktykNom\" = 'EXA001'",
                             "SELECT \"Doctor\" || ' ' || \"Tariff\" FROM \"Doctors\" WHERE \"PracNum\" = 'EXA001'")),
             "EXACT CHANGED 777.5000");

    FQuery->open(pick("SELECT * FROM Babas WHERE Van = :n", "SELECT * FROM Babies WHERE Surname = :n"),
                 {{":n", "Exact"}});
    QVERIFY(FModel->setData(FModel->index(0, 1), "Tau"));
    QCOMPARE(failures.size(), 0);
    QCOMPARE(desk.value(pick("SELECT \"Voornaam\" FROM \"Babas\" WHERE \"Van\" = 'Exact'",
                             "SELECT \"FirstName\" FROM \"Babies\" WHERE \"Surname\" = 'Exact'")),
             "Tau");
}

void TestPostgresSession::twoDesksChangeTheSameRow_data()
{
    changeMatchesTheRowAsRead_data();
}

// Two desks read the same doctor; the second's change comes after the
// first's is stored, and is refused: the first's change is not lost, and
// the second desk's cell shows what it read.
void TestPostgresSession::twoDesksChangeTheSameRow()
{
    QFETCH(Edition, edition);
    const auto pick = [edition](const char* af, const char* en) { return edition == Edition::Afrikaans ? af : en; };
    const QString database = TestServer::shared().createDatabase(edition, true);
    const QString statement = pick("SELECT * FROM Dokters WHERE PraktykNom = \"NEL405\"",
                                   "SELECT * FROM Doctors WHERE PracNum = \"NEL405\"");
    connectTo(database);
    FQuery->open(statement);
    DatabaseConnection second;
    second.setConnectionString(TestServer::shared().connectionString(database));
    ResultModel secondModel(second, platform::RegionalSettings::current());
    natal::ResultQuery(second, secondModel).open(statement);
    QSignalSpy failures(&secondModel, &ResultModel::failed);

    QVERIFY(FModel->setData(FModel->index(0, 2), "777"));
    QVERIFY(!secondModel.setData(secondModel.index(0, 1), "NEL CHANGED"));
    QCOMPARE(failures.size(), 1);
    QCOMPARE(errorMessage([&failures] { std::rethrow_exception(failures[0][0].value<std::exception_ptr>()); }),
             "The row was not changed: it has been changed or deleted since it was read");
    QCOMPARE(secondModel.index(0, 1).data().toString(), "NEL M");
    ServerDesk desk(database);
    QCOMPARE(desk.value(pick("SELECT \"Dokter\" || ' ' || \"Tarief\" FROM \"Dokters\" WHERE \"PraktykNom\" = 'NEL405'",
                             "SELECT \"Doctor\" || ' ' || \"Tariff\" FROM \"Doctors\" WHERE \"PracNum\" = 'NEL405'")),
             "NEL M 777.0000");
}

// Two babies alike in every column: neither a change nor a deletion can
// tell them apart, and both stay as they were.
void TestPostgresSession::rowsAlikeNotChanged()
{
    ServerDesk desk(FDatabase);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(desk.exec("INSERT INTO \"Babies\" VALUES ('Twin', 'Same', '2010-02-03', 3.25, 'F', 4, NULL, NULL)"),
                 QString());
    FQuery->open("SELECT Surname, FirstName FROM Babies WHERE Surname = \"Twin\"");
    QSignalSpy failures(FModel.get(), &ResultModel::failed);
    QVERIFY(!FModel->setData(FModel->index(0, 1), "Other"));
    QCOMPARE(failures.size(), 1);
    QCOMPARE(errorMessage([&failures] { std::rethrow_exception(failures[0][0].value<std::exception_ptr>()); }),
             "The row was not changed: more than one row holds the same values");
    QCOMPARE(errorMessage([this] { FModel->deleteRow(0); }),
             "The row was not deleted: more than one row holds the same values");
    QCOMPARE(desk.value("SELECT count(*) FROM \"Babies\" WHERE \"Surname\" = 'Twin' AND \"FirstName\" = 'Same'"), "2");
}

// A change in a result still being read is stored and committed at once:
// another desk sees it while the desk that made it has not been asked to
// read further, and writes meanwhile are not held back.
void TestPostgresSession::changeWhileResultIsRead()
{
    ServerDesk desk(FDatabase);
    QCOMPARE(desk.exec("INSERT INTO \"Doctors\" SELECT 'GEN' || i, 'DOCTOR ' || i, 400 + i "
                       "FROM generate_series(1, 3000) i"),
             QString());
    FQuery->open("SELECT * FROM Doctors ORDER BY PracNum");
    QCOMPARE(FModel->rowState(), ResultModel::RowCount::Partial);
    QCOMPARE(desk.exec("SET lock_timeout = '2s'; UPDATE \"Doctors\" SET \"Tariff\" = 1 WHERE \"PracNum\" = 'GEN9'"),
             QString());
    QCOMPARE(FModel->index(0, 0).data().toString(), "ABR112");
    QVERIFY(FModel->setData(FModel->index(0, 2), "777"));
    QCOMPARE(desk.value("SELECT \"Tariff\" FROM \"Doctors\" WHERE \"PracNum\" = 'ABR112'"), "777.0000");
    QCOMPARE(FModel->rowCount(), 3005);
    QCOMPARE(FModel->index(0, 2).data().toString(), "R777,00");
}

natal::PostgresSession& TestPostgresSession::session()
{
    return dynamic_cast<natal::PostgresEngine&>(FConnection->engine()).session();
}

// A statement during which the server sends nothing for longer than the
// setting's 5 seconds is given up: cancelled on the server, the connection
// closed, the reason reported.
void TestPostgresSession::silentPastTheLimit()
{
    const QString connection = TestServer::shared().connectionString(FDatabase) + ";Answer Timeout=5";
    FConnection->setConnectionString(connection);
    const QString error = errorMessage(
        [this] { session().run("SELECT pg_sleep(60) AS silent", {}, natal::Purpose::Read); });
    QCOMPARE(error,
             QStringLiteral("The result could not be read: the database server %1 did not answer within 5 seconds")
                 .arg(natal::serverAddress(natal::ConnectionString(connection)).named));
    QVERIFY(!FConnection->isOpen());
    ServerDesk desk(FDatabase);
    QTRY_COMPARE(desk.value("SELECT count(*) FROM pg_stat_activity WHERE query LIKE '%AS silent'"
                            " AND pid <> pg_backend_pid()"),
                 "0");
}

// A statement that keeps the server busy longer than the limit, sending
// something now and then (a notice every 2 seconds), is not cut short.
void TestPostgresSession::busyWithinTheLimit()
{
    FConnection->setConnectionString(TestServer::shared().connectionString(FDatabase) + ";Answer Timeout=5");
    QCOMPARE(errorMessage([this] {
                 session().run("DO $$ BEGIN FOR i IN 1..3 LOOP PERFORM pg_sleep(2); RAISE NOTICE 'round %', i; "
                               "END LOOP; END $$",
                               {}, natal::Purpose::Change);
             }),
             QString());
    QVERIFY(FConnection->isOpen());
}

void TestPostgresSession::closedWhileIdle_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("ended by the server's administrator") << "terminated";
    QTest::newRow("reset on the network path") << "reset";
}

// A connection closed under the session while it stood idle (the server
// ended it, or the path reset it) is made again before the next statement,
// a read or a change, which then runs without a word; the window is told
// connected, never not connected.
void TestPostgresSession::closedWhileIdle()
{
    QFETCH(QString, how);
    natal::testing::ServerPath path(TestServer::shared());
    FConnection->setConnectionString(path.connectionString(FDatabase));
    QList<bool> told;
    FConnection->onConnectionChange([&told](bool connected) { told << connected; });
    ServerDesk desk(FDatabase);
    const auto closeUnderIt = [&] {
        if (how == u"reset")
            path.reset();
        else
            QCOMPARE(desk.value("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                                "WHERE datname = current_database() AND pid <> pg_backend_pid()"),
                     "1");
        // What the close left on the session's socket has come.
        pollfd socket{PQsocket(session().handle()), POLLIN, 0};
        QTRY_VERIFY(::poll(&socket, 1, 0) > 0);
    };
    FQuery->open("SELECT Doctor FROM Doctors");
    QCOMPARE(FModel->rowCount(), 5);
    closeUnderIt();
    FQuery->open("SELECT Doctor FROM Doctors");
    QCOMPARE(FModel->rowCount(), 5);
    closeUnderIt();
    FQuery->execSql("UPDATE Doctors SET Tariff = 700 WHERE PracNum = \"NEL405\"");
    QCOMPARE(desk.value("SELECT \"Tariff\" FROM \"Doctors\" WHERE \"PracNum\" = 'NEL405'"), "700.0000");
    QVERIFY(!told.isEmpty());
    QVERIFY(!told.contains(false));
    QVERIFY(FConnection->isOpen());
}

// A large statement over a slow link takes several times the answer
// timeout (1 second here) to send: the bytes the link takes count as an
// answer, so the statement is not cut while they flow.
void TestPostgresSession::slowLinkKeepsSending()
{
    natal::testing::ServerPath path(TestServer::shared());
    natal::WaitLimits limits;
    limits.answerMs = 1000;
    natal::PostgresSession session(limits);
    session.open(natal::serverAddress(natal::ConnectionString(path.connectionString(FDatabase))));
    path.throttle(16 * 1024 * 1024);
    const QByteArray value(40 * 1024 * 1024, 'x');
    QElapsedTimer sending;
    sending.start();
    const natal::PgResult length = session.run("SELECT length($1)", {value}, natal::Purpose::Read);
    QCOMPARE(PQgetvalue(length.get(), 0, 0), QByteArray::number(value.size()));
    QVERIFY2(sending.elapsed() > 2000, "the link was not slow enough to show anything");
}

// The server refuses a change and then says nothing more (its "ready"
// never comes): the change was refused, not perhaps stored, and the
// report says so once the answer timeout (1 second here) has passed.
void TestPostgresSession::refusalThenSilence()
{
    natal::testing::ServerPath path(TestServer::shared());
    natal::WaitLimits limits;
    limits.answerMs = 1000;
    natal::PostgresSession session(limits);
    session.open(natal::serverAddress(natal::ConnectionString(path.connectionString(FDatabase))));
    path.holdNextSync();
    QCOMPARE(errorMessage(
                 [&session] { session.run("UPDATE \"Doctors\" SET \"Tariff\" = 1 / 0", {}, natal::Purpose::Change); }),
             "division by zero");
    QVERIFY(!session.isOpen());
}

void TestPostgresSession::stalledHostGivesWay_data()
{
    QTest::addColumn<bool>("inBackground");
    QTest::newRow("a command's connect") << false;
    QTest::newRow("the connect at start") << true;
}

// The first host of the list takes the connection and then says nothing;
// after its own answer timeout (1 second here) the next host is tried, and
// the statement runs there.
void TestPostgresSession::stalledHostGivesWay()
{
    QFETCH(bool, inBackground);
    natal::testing::ServerPath stalled(TestServer::shared());
    stalled.stall();
    TestServer& server = TestServer::shared();
    const QString connection =
        QStringLiteral("Provider=PostgreSQL;Host=127.0.0.1,%1;Port=%2,%3;Database=%4;User=%5;SSL Mode=disable")
            .arg(server.socketFolder())
            .arg(stalled.port())
            .arg(server.socketFile().section(u'.', -1))
            .arg(FDatabase, server.user());
    natal::WaitLimits limits;
    limits.answerMs = 1000;
    natal::PostgresSession session(limits);
    QList<bool> told;
    session.setStateListener([&told](bool connected) { told << connected; });
    const natal::ServerAddress address = natal::serverAddress(natal::ConnectionString(connection));
    if (inBackground) {
        session.openInBackground(address);
        QTRY_COMPARE_WITH_TIMEOUT(told, QList<bool>{true}, 5000);
    } else {
        session.open(address);
        QCOMPARE(told, QList<bool>{true});
    }
    QCOMPARE(PQntuples(session.run("SELECT * FROM \"Doctors\"", {}, natal::Purpose::Read).get()), 5);
}

void TestPostgresSession::lockLongerThanTheAnswerLimit_data()
{
    QTest::addColumn<natal::Purpose>("purpose");
    QTest::addColumn<QString>("error");
    QTest::newRow("read") << natal::Purpose::Read
                          << "The result could not be read: the table is locked by another session, whose change "
                             "has not ended within 2 seconds";
    QTest::newRow("change") << natal::Purpose::Change
                            << "The change was not saved: the row is locked by another session, whose change has "
                               "not ended within 2 seconds";
}

// Another session's lock held past the wait for it (2 seconds here), with an
// answer timeout shorter than that wait (1 second): the statement ends as a
// lock, not as a server that stopped answering, and the connection stays.
void TestPostgresSession::lockLongerThanTheAnswerLimit()
{
    QFETCH(natal::Purpose, purpose);
    QFETCH(QString, error);
    natal::WaitLimits limits;
    limits.lockMs = 2000;
    limits.answerMs = 1000;
    natal::PostgresSession server(limits);
    server.open(natal::serverAddress(natal::ConnectionString(TestServer::shared().connectionString(FDatabase))));
    ServerDesk other(FDatabase);
    QCOMPARE(other.exec("BEGIN"), QString());
    QCOMPARE(other.exec("LOCK TABLE \"Doctors\""), QString());
    QElapsedTimer waited;
    waited.start();
    QCOMPARE(errorMessage([&] {
                 if (purpose == natal::Purpose::Change)
                     server.run("UPDATE \"Doctors\" SET \"Tariff\" = 1", {}, purpose);
                 else
                     natal::PostgresCursor(server, natal::SqlDialectAdapter::toPostgres("SELECT * FROM Doctors"), {});
             }),
             error);
    QVERIFY(waited.elapsed() >= 1900); // the whole wait, in rounds the answer timeout allows
    QVERIFY(server.isOpen());
    QCOMPARE(other.exec("ROLLBACK"), QString());
    QCOMPARE(PQntuples(server.run("SELECT * FROM \"Doctors\"", {}, natal::Purpose::Read).get()), 5);
}

// A read left early whose cancel never reached the server (the path's
// firewall refuses the cancel's own connection) is not waited out as if it
// had stopped: the connection is closed, which ends it.
void TestPostgresSession::cancelNotTaken()
{
    natal::testing::ServerPath path(TestServer::shared());
    natal::WaitLimits limits;
    limits.answerMs = 5000;
    natal::PostgresSession session(limits);
    QList<bool> told;
    session.setStateListener([&told](bool connected) { told << connected; });
    session.open(natal::serverAddress(natal::ConnectionString(path.connectionString(FDatabase))));
    startLongRead(session);
    path.refuseNew();
    session.abandon();
    QVERIFY(!session.isOpen());
    QCOMPARE(told, (QList<bool>{true, false}));
}

// Without a thread to send a read's cancel from, the window is not kept
// waiting for a cancel that was never sent: the connection is closed at
// once. The system's refusal lasts for the process, so the read is left in
// a process of its own.
void TestPostgresSession::noThreadForTheCancel()
{
    natal::WaitLimits limits;
    limits.answerMs = 5000;
    natal::PostgresSession session(limits);
    session.open(natal::serverAddress(natal::ConnectionString(TestServer::shared().connectionString(FDatabase))));
    startLongRead(session);
    enum Outcome { Closed, WindowKept, LeftOpen, NoRefusal };
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        if (!refuseThreadsHere())
            ::_exit(NoRefusal);
        WatchedWindow window;
        session.abandon();
        ::_exit(window.served > 0 ? WindowKept : session.isOpen() ? LeftOpen : Closed);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    QVERIFY(WIFEXITED(status));
    if (WEXITSTATUS(status) == NoRefusal)
        QSKIP("This system cannot refuse a thread to a test");
    const QStringList outcomes{"closed at once", "the window kept waiting", "left open"};
    QCOMPARE(outcomes.value(WEXITSTATUS(status), "ended otherwise"), outcomes[Closed]);
}

// A path that dies under a statement takes the statement's cancel with it,
// and the cancel waits there for as long as the path lives. Another
// statement given up meanwhile sends none of its own (its connection is
// closed all the same): the desk does not heap up cancels on a dead path.
void TestPostgresSession::oneCancelOnItsWay()
{
    natal::testing::ServerPath path(TestServer::shared());
    natal::WaitLimits limits;
    limits.answerMs = 1000;
    natal::PostgresSession session(limits);
    const natal::ServerAddress address = natal::serverAddress(
        natal::ConnectionString(path.connectionString(FDatabase)));
    session.open(address);
    const QString silent = QStringLiteral(
                               "The result could not be read: the database server %1 did not answer within 1 seconds")
                               .arg(address.named);
    path.stall();
    QCOMPARE(errorMessage([&session] { session.run("SELECT 1", {}, natal::Purpose::Read); }), silent);
    QTRY_COMPARE(path.taken(), 2); // the desk's connection, then the cancel's
    path.holdOpen();
    path.resume();
    QCOMPARE(PQntuples(session.run("SELECT * FROM \"Doctors\"", {}, natal::Purpose::Read).get()), 5);
    QCOMPARE(path.taken(), 3);
    path.holdOpen();
    QCOMPARE(errorMessage([&session] { session.run("SELECT 1", {}, natal::Purpose::Read); }), silent);
    QVERIFY(!session.isOpen());
    // A cancel sent now would reach the path well within this.
    QTest::qWait(1000);
    QCOMPARE(path.taken(), 3);
}

QTEST_MAIN(TestPostgresSession)
#include "tst_postgres_session.moc"
