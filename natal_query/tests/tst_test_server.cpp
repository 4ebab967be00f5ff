// SPDX-License-Identifier: GPL-3.0-or-later
// The tests' own PostgreSQL server and the schema it loads: what the server
// tests of the program rely on.
#include "testing/test_server.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <libpq-fe.h>
#include <sqlite3.h>

using natal::testing::TestServer;
using platform::Edition;

// Runs real PostgreSQL servers and checks their sample data, text order, TLS setup and restart.
// The sample and sorting tests use the shared server and have a database created for each edition,
// while the TLS and restart tests start servers of their own. Small helpers open libpq connections
// and return query results as text, with a failed query turned into text that begins with "error:
// ", so that a plain comparison reports it. The expected row counts are read from the sample files
// through SQLite. The declaration here lets an Edition be a column of test data.
Q_DECLARE_METATYPE(platform::Edition)

namespace {

using Connection = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Waits until the attempt has succeeded or failed. A failed one also gives an object, which
// carries the status and message and must be freed too, so callers have to look at PQstatus.
Connection open(const QByteArray& info)
{
    return Connection(PQconnectdb(info.constData()), &PQfinish);
}

// The first value of the first row, or the server's error.
QString value(PGconn* connection, const QString& sql)
{
    const Result result(PQexec(connection, sql.toUtf8().constData()), &PQclear);
    // Also true of a lost connection, which stopAndStart relies on.
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        return QStringLiteral("error: ") + QString::fromUtf8(PQerrorMessage(connection));
    // A NULL reads as an empty text here, just like an empty value.
    return QString::fromUtf8(PQgetvalue(result.get(), 0, 0));
}

// Every column of the first row, joined with "|".
QString row(PGconn* connection, const QString& sql)
{
    // A failed query has no fields, so it gives an empty text, which no caller expects.
    const Result result(PQexec(connection, sql.toUtf8().constData()), &PQclear);
    QStringList values;
    for (int column = 0; column < PQnfields(result.get()); ++column)
        values << QString::fromUtf8(PQgetvalue(result.get(), 0, column));
    return values.join(QLatin1Char('|'));
}

// Each table of the sample file with its row count, "Table=n".
QStringList sampleCounts(Edition edition)
{
    sqlite3* database = nullptr;
    // Read-only, so the tests cannot alter the sample, and a missing file is not created.
    sqlite3_open_v2(TestServer::sampleFile(edition).toUtf8().constData(), &database, SQLITE_OPEN_READONLY, nullptr);
    QStringList tables, counts;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(database, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &statement,
                       nullptr);
    // The names are collected before the counting starts, because the same statement variable is
    // used again for each table.
    while (sqlite3_step(statement) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    for (const QString& table : tables) {
        // The name goes in unquoted, so it must be a plain word.
        sqlite3_prepare_v2(database, QStringLiteral("SELECT count(*) FROM %1").arg(table).toUtf8().constData(), -1,
                           &statement, nullptr);
        sqlite3_step(statement);
        counts << QStringLiteral("%1=%2").arg(table).arg(sqlite3_column_int(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close(database);
    return counts;
}

QByteArray tlsInfo(const TestServer& server, const QString& mode, const QString& caFile)
{
    // verify-full compares the host with the name in the certificate, so localhost is part of what
    // is tested. The quotes keep an empty path, as the plain connection passes it, a valid value.
    return QStringLiteral(
               "host=localhost port=%1 dbname=postgres user=%2 sslmode=%3 sslrootcert='%4' connect_timeout=5")
        .arg(QString::number(server.tcpPort()), server.user(), mode, caFile)
        .toUtf8();
}

} // namespace

class TestTestServer : public QObject
{
    Q_OBJECT

private:
    // Private but not a slot, so Qt Test does not run it as a test; two _data slots share it.
    void addEditions()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("doctors");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tariff");
        QTest::newRow("af") << Edition::Afrikaans << "Dokters"
                            << "PraktykNom"
                            << "Dokter"
                            << "Tarief";
        QTest::newRow("en") << Edition::English << "Doctors"
                            << "PracNum"
                            << "Doctor"
                            << "Tariff";
    }

private Q_SLOTS:
    void initTestCase() { NATAL_REQUIRE_TEST_SERVER(); }

    void sampleRowsAsInTheFile_data() { addEditions(); }
    void sampleRowsAsInTheFile()
    {
        QFETCH(Edition, edition);
        QFETCH(QString, doctors);
        QFETCH(QString, number);
        QFETCH(QString, tariff);
        TestServer& server = TestServer::shared();
        const Connection database = open(server.libpqConnectionInfo(server.createDatabase(edition, true)));
        QCOMPARE(PQstatus(database.get()), CONNECTION_OK);

        QStringList counts;
        // The table names come from the file, so a table that the server lacks shows up as
        // "Table=error: ...".
        for (const QString& entry : sampleCounts(edition)) {
            const QString table = entry.section(QLatin1Char('='), 0, 0);
            // Without the quotes PostgreSQL would fold a name such as Dokters to small letters and
            // not find it.
            counts << table + QLatin1Char('=')
                    + value(database.get(), QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table));
        }
        QCOMPARE(counts, sampleCounts(edition));
        // Two empty lists would be equal as well, so the comparison above proves something only
        // with this count.
        QCOMPARE(counts.size(), 3);

        // Money is an exact decimal of four places, as the file's currency.
        QCOMPARE(
            value(
                database.get(),
                QStringLiteral("SELECT \"%1\"::text FROM \"%2\" WHERE \"%3\" = 'SMI907'").arg(tariff, doctors, number)),
            QStringLiteral("505.5000"));
    }

    // Text sorts byte-wise as in the file, although the server's own order
    // (as on most servers) is by language.
    void textSortsByteWise_data() { addEditions(); }
    void textSortsByteWise()
    {
        QFETCH(Edition, edition);
        QFETCH(QString, doctors);
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(QString, tariff);
        TestServer& server = TestServer::shared();
        const Connection database = open(server.libpqConnectionInfo(server.createDatabase(edition, false)));
        // Two bare literals are compared in the database's default order. By bytes a (97) is
        // greater than Z (90) and the answer would be t; f shows a language order, without which
        // the check below would prove nothing about the columns.
        QCOMPARE(value(database.get(), QStringLiteral("SELECT 'a' > 'Z'")), QStringLiteral("f"));

        PQclear(PQexec(database.get(),
                       QStringLiteral("INSERT INTO \"%1\" (\"%2\", \"%3\", \"%4\") VALUES "
                                      "('1', 'a', 1), ('2', 'Z', 1)")
                           .arg(doctors, number, name, tariff)
                           .toUtf8()
                           .constData()));
        // DESC puts the greatest first: a by bytes, Z by language.
        QCOMPARE(
            value(database.get(), QStringLiteral("SELECT \"%1\" FROM \"%2\" ORDER BY \"%1\" DESC").arg(name, doctors)),
            QStringLiteral("a"));
        // Every text column of the three tables, not only the one tried.
        QCOMPARE(value(database.get(),
                       QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE "
                                      "table_schema = 'public' AND data_type = 'text' AND "
                                      "collation_name IS DISTINCT FROM 'C'")),
                 QStringLiteral("0"));
    }

    void tlsVerifiedAgainstItsCa()
    {
        // Asking for TLS also opens a TCP port; the server started without it in stopAndStart has
        // port 0.
        const std::unique_ptr<TestServer> server = TestServer::startOwn(true);
        QVERIFY(server->tcpPort() > 0);

        const Connection verified = open(tlsInfo(*server, QStringLiteral("verify-full"), server->caFile()));
        QVERIFY2(PQstatus(verified.get()) == CONNECTION_OK, PQerrorMessage(verified.get()));
        // The server describes this very session: encrypted, and with a client address, which is
        // NULL over a Unix socket.
        QCOMPARE(row(verified.get(),
                     QStringLiteral("SELECT s.ssl, a.client_addr IS NOT NULL FROM pg_stat_ssl s "
                                    "JOIN pg_stat_activity a USING (pid) WHERE pid = pg_backend_pid()")),
                 QStringLiteral("t|t"));

        // Must outlive the connection attempt below, since the directory and the CA file in it are
        // deleted with this object.
        QTemporaryDir other;
        const QString otherCa = TestServer::makeUnrelatedCa(other.path());
        QVERIFY(!otherCa.isEmpty());
        const Connection forged = open(tlsInfo(*server, QStringLiteral("verify-full"), otherCa));
        QCOMPARE(PQstatus(forged.get()), CONNECTION_BAD);
        // A refused port would give a bad status too; the message shows that the certificate was
        // the reason.
        QVERIFY2(QByteArray(PQerrorMessage(forged.get())).contains("certificate verify failed"),
                 PQerrorMessage(forged.get()));

        // Over TCP the server takes TLS connections only.
        const Connection plain = open(tlsInfo(*server, QStringLiteral("disable"), QString()));
        QCOMPARE(PQstatus(plain.get()), CONNECTION_BAD);
    }

    // A server that goes away ends the sessions on it and comes back with
    // its data.
    void stopAndStart()
    {
        // Its own server, because stopping the shared one would break the other tests.
        const std::unique_ptr<TestServer> server = TestServer::startOwn();
        QCOMPARE(server->tcpPort(), 0);
        const QString name = server->createDatabase(Edition::English, true);
        const Connection before = open(server->libpqConnectionInfo(name));
        QCOMPARE(value(before.get(), QStringLiteral("SELECT count(*) FROM \"Babies\"")), QStringLiteral("28"));

        server->stop();
        // The old session notices the loss when it is next used.
        QVERIFY(value(before.get(), QStringLiteral("SELECT 1")).startsWith(QLatin1String("error: ")));
        // The temporary connection lives until the comparison is done, so its status is read
        // before PQfinish runs.
        QCOMPARE(PQstatus(open(server->libpqConnectionInfo(name)).get()), CONNECTION_BAD);

        server->start();
        // A restart does not revive the old session, so a new one is opened.
        const Connection after = open(server->libpqConnectionInfo(name));
        QCOMPARE(value(after.get(), QStringLiteral("SELECT count(*) FROM \"Babies\"")), QStringLiteral("28"));
    }
};

QTEST_GUILESS_MAIN(TestTestServer)
#include "tst_test_server.moc"
