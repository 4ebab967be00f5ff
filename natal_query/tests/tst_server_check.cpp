// SPDX-License-Identifier: GPL-3.0-or-later
// --check's points on the database server, against the tests' own cluster:
// reached or not, TLS in use with the certificate verified, and the desk's
// role holding every right the commands and the grid's edits use.
#include "session/server_check.h"
#include "testing/test_server.h"

#include "platform/start/desk_check.h"

#include <QTest>

#include <libpq-fe.h>
#include <memory>

using natal::testing::TestServer;
using platform::DeskCheck;
using platform::Edition;

// Lets an Edition be stored in a QVariant, as the test data column for it needs. The macro has to
// stand outside every namespace.
Q_DECLARE_METATYPE(platform::Edition)

namespace {

using Connection = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Runs one statement on a connection of its own. Anything but PGRES_COMMAND_OK is fatal, so it
// suits statements that return no rows; a SELECT would end the program. It stops everything
// because a test whose roles or grants are missing would prove nothing.
void run(const QString& database, const QString& sql)
{
    // PQfinish is due for a failed connection too, since PQconnectdb still hands back an object
    // that holds the error message.
    Connection connection(PQconnectdb(TestServer::shared().libpqConnectionInfo(database).constData()), &PQfinish);
    if (PQstatus(connection.get()) != CONNECTION_OK)
        qFatal("%s", PQerrorMessage(connection.get()));
    Result result(PQexec(connection.get(), sql.toUtf8().constData()), &PQclear);
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
        qFatal("%s: %s", qPrintable(sql), PQerrorMessage(connection.get()));
}

struct Tables
{
    // tablesOf fills these by position, so their order matters there. The check's texts use
    // another order: doctors, parents, babies.
    QString doctors, babies, parents;
};

Tables tablesOf(Edition edition)
{
    return edition == Edition::Afrikaans ? Tables{"Dokters", "Babas", "Ouers"} : Tables{"Doctors", "Babies", "Parents"};
}

// What the user reads, written out.
QString rightsPoint(Edition edition, const QString& role)
{
    const Tables tables = tablesOf(edition);
    return (edition == Edition::Afrikaans ? QStringLiteral("regte van %1 op %2, %3, %4")
                                          : QStringLiteral("rights of %1 on %2, %3, %4"))
        .arg(role, tables.doctors, tables.parents, tables.babies);
}

// Passes the same edition twice, so the tables looked for and the language of the lines belong
// together. The tests compare the lines by position.
QStringList checked(const QString& connectionString, Edition edition)
{
    DeskCheck check(edition);
    natal::checkServer(check, connectionString, edition, edition);
    return check.lines();
}

// Roles belong to the whole cluster and outlive the database they were made for. The number keeps
// them apart within one run, the process id between runs.
int roleNumber = 0;

} // namespace

// Runs the check against real servers and compares the lines it prints. A local socket gives a
// line for the server and one for the rights, TCP puts a line about TLS between them, and a server
// that cannot be reached gives one line only.
class TestServerCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { NATAL_REQUIRE_TEST_SERVER(); }

    // Global data: each test runs once for each edition, and a test with two rows of its own runs
    // four times.
    void initTestCase_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::newRow("af") << Edition::Afrikaans;
        QTest::newRow("en") << Edition::English;
    }

    // Over the server's own socket there is no network for TLS to protect.
    void allRightsOverTheSocketHold()
    {
        QFETCH_GLOBAL(Edition, edition);
        const QString database = TestServer::shared().createDatabase(edition, false);
        const QStringList lines = checked(TestServer::shared().connectionString(database), edition);
        // The server and the rights; a third line would mean that TLS was judged on a socket.
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].endsWith(QStringLiteral(": ok")), qPrintable(lines[0]));
        QCOMPARE(lines[1], rightsPoint(edition, QStringLiteral("postgres")) + QStringLiteral(": ok"));
    }

    void rightsMissingAreNamedWithTheirGrant_data()
    {
        QTest::addColumn<QString>("granted"); // on the doctors' table; none on the others
        QTest::addColumn<QString>("missingOnDoctors");
        // %1 stays open here because the table's name depends on the edition, which is known only
        // when the test runs.
        QTest::newRow("none") << QString() << "SELECT ON \"%1\", INSERT ON \"%1\", UPDATE ON \"%1\", DELETE ON \"%1\"";
        QTest::newRow("reading only") << "SELECT"
                                      << "INSERT ON \"%1\", UPDATE ON \"%1\", DELETE ON \"%1\"";
    }

    // A desk role without a right fails the commands that need it: the
    // check names every missing right and the grant that mends them.
    void rightsMissingAreNamedWithTheirGrant()
    {
        QFETCH_GLOBAL(Edition, edition);
        QFETCH(QString, granted);
        QFETCH(QString, missingOnDoctors);
        const QString database = TestServer::shared().createDatabase(edition, false);
        const QString role = QStringLiteral("desk_check_%1_%2").arg(::getpid()).arg(++roleNumber);
        const Tables tables = tablesOf(edition);
        // A new role holds no rights on the tables, so what the next step grants is all it has.
        run(database, QStringLiteral("CREATE ROLE %1 LOGIN").arg(role));
        // The quotes keep the capital letter: PostgreSQL folds an unquoted Doctors to doctors and
        // would not find the table.
        if (!granted.isEmpty())
            run(database, QStringLiteral("GRANT %1 ON \"%2\" TO %3").arg(granted, tables.doctors, role));
        const QStringList lines = checked(TestServer::shared().connectionString(database, role), edition);
        QCOMPARE(lines.size(), 2);
        const QString all = QStringLiteral("SELECT ON \"%1\", INSERT ON \"%1\", UPDATE ON \"%1\", DELETE ON \"%1\"");
        // The missing rights come table by table in the order of the rights line. With SELECT
        // granted on the doctors' table that makes 3 + 4 + 4 = 11, without it 12.
        const QString missing =
            QStringList{missingOnDoctors.arg(tables.doctors), all.arg(tables.parents), all.arg(tables.babies)}.join(
                QStringLiteral(", "));
        // The grant names the role births_desk, not the one under test, and lists all four rights
        // on all three tables even if some are held; granting a right again does no harm in
        // PostgreSQL. The note on who should run it is an SQL comment, so the whole text can be
        // pasted.
        const QString grant =
            QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON \"%1\", \"%2\", \"%3\" TO births_desk;  -- %4")
                .arg(tables.doctors, tables.parents, tables.babies,
                     edition == Edition::Afrikaans ? QStringLiteral("as die databasis se eienaar")
                                                   : QStringLiteral("as the database's owner"));
        QCOMPARE(lines[1],
                 edition == Edition::Afrikaans
                     ? QStringLiteral("%1: ontbreek: %2; herstel: %3").arg(rightsPoint(edition, role), missing, grant)
                     : QStringLiteral("%1: missing: %2; mend: %3").arg(rightsPoint(edition, role), missing, grant));
    }

    // A server that is not there: one line, with the client library's reason.
    void unreachableServerIsOneLine()
    {
        QFETCH_GLOBAL(Edition, edition);
        // A Host that starts with a slash is a socket folder to libpq. This one does not exist, so
        // connecting fails at once without any network.
        const QStringList lines = checked(
            QStringLiteral("Provider=PostgreSQL;Host=/nonexistent-socket-folder;Database=births"), edition);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith(edition == Edition::Afrikaans ? QStringLiteral("databasisbediener ")
                                                                   : QStringLiteral("database server ")),
                 qPrintable(lines[0]));
        QVERIFY2(lines[0].contains(QStringLiteral("/nonexistent-socket-folder")), qPrintable(lines[0]));
        // Only the start, the folder and the missing ok are checked, since the reason in between
        // is the client library's own wording.
        QVERIFY2(!lines[0].endsWith(QStringLiteral(": ok")), qPrintable(lines[0]));
    }

    void tlsIsInUseAndVerified_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("line"); // %1 the host
        // An empty line stands for ok; otherwise it is the mode the complaint must name.
        QTest::newRow("verify-full") << "verify-full"
                                     << "";
        QTest::newRow("require") << "require"
                                 << "require";
    }

    // Over TCP the desk must speak TLS and check the server's certificate;
    // a setting that asks only for encryption is named.
    void tlsIsInUseAndVerified()
    {
        QFETCH_GLOBAL(Edition, edition);
        QFETCH(QString, mode);
        QFETCH(QString, line);
        // Static, so the server is started once and serves all four runs of this test.
        static const std::unique_ptr<TestServer> server = TestServer::startOwn(true);
        const QString database = server->createDatabase(edition, false);
        QString connection = server->tlsConnectionString(database);
        connection.replace(QStringLiteral("SSL Mode=verify-full"), QStringLiteral("SSL Mode=") + mode);
        // Adds the mode only where the replacement found none, because a connection string with
        // the same key twice is refused.
        if (!connection.contains(QStringLiteral("SSL Mode=")))
            connection += QStringLiteral(";SSL Mode=") + mode;
        const QStringList lines = checked(connection, edition);
        // Server, TLS and rights. The lines are printed on failure, since the number alone would
        // not tell which one is missing.
        QVERIFY2(lines.size() == 3, qPrintable(lines.join(u'\n')));
        const QString point = (edition == Edition::Afrikaans ? QStringLiteral("TLS na %1")
                                                             : QStringLiteral("TLS to %1"))
                                  .arg(QStringLiteral("localhost"));
        if (line.isEmpty()) {
            QCOMPARE(lines[1], point + QStringLiteral(": ok"));
        } else {
            const QString wrong = edition == Edition::Afrikaans
                ? QStringLiteral("die bediener se sertifikaat word nie nagegaan nie (SSL Mode=%1)")
                : QStringLiteral("the server's certificate is not verified (SSL Mode=%1)");
            // Only the beginning is compared, so the line may go on after the complaint.
            QVERIFY2(lines[1].startsWith(point + QStringLiteral(": ") + wrong.arg(line)), qPrintable(lines[1]));
        }
        // Holds for require as well: a complaint about TLS does not keep the rights from being
        // checked.
        QVERIFY2(lines[2].endsWith(QStringLiteral(": ok")), qPrintable(lines[2]));
    }
};

QTEST_GUILESS_MAIN(TestServerCheck)
#include "tst_server_check.moc"
