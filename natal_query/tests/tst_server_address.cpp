// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/server_address.h"

#include "records/database_error.h"

#include <QTest>

namespace {
QStringList keywordsOf(const natal::ServerAddress& address)
{
    QStringList pairs;
    for (const auto& [keyword, value] : address.keywords)
        pairs << QString::fromUtf8(keyword + '=' + value);
    return pairs;
}

// A dead path is given up after the answer timeout, by TCP too.
QStringList keepalives(int idle, int interval, int userTimeoutMs)
{
    return {QStringLiteral("keepalives=1"), QStringLiteral("keepalives_idle=%1").arg(idle),
            QStringLiteral("keepalives_interval=%1").arg(interval), QStringLiteral("keepalives_count=3"),
            QStringLiteral("tcp_user_timeout=%1").arg(userTimeoutMs)};
}
} // namespace

class TestServerAddress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keywords_data();
    void keywords();
    void refused_data();
    void refused();
    void provider_data();
    void provider();
};

void TestServerAddress::keywords_data()
{
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QStringList>("keywords"); // application_name follows them
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("answerMs");
    const QStringList byDefault = keepalives(15, 5, 30000);
    QTest::newRow("socket with peer login")
        << "provider=postgresql;Host=/run/postgresql;Database=births;Persist Security Info=False"
        << QStringList{"host=/run/postgresql", "dbname=births", "sslmode=verify-full", "connect_timeout=5"} + byDefault
        << "PostgreSQL server on the socket in /run/postgresql, database births, user (from the login), no TLS on a "
           "local socket"
        << 30000;
    QTest::newRow("TCP verified against the CA")
        << "Provider=PostgreSQL; host = db.hospital.example ;PORT=5433;Database=births;User=nurse;"
           "CA File=/etc/hospital/ca.pem"
        << QStringList{"host=db.hospital.example",
                       "port=5433",
                       "dbname=births",
                       "user=nurse",
                       "sslmode=verify-full",
                       "sslrootcert=/etc/hospital/ca.pem",
                       "connect_timeout=5"}
            + byDefault
        << "PostgreSQL server db.hospital.example:5433, database births, user nurse, TLS verify-full with CA "
           "/etc/hospital/ca.pem"
        << 30000;
    QTest::newRow("TCP, TLS turned off explicitly")
        << "Provider=PostgreSQL;Host=10.0.0.5;Database=births;SSL Mode=Disable"
        << QStringList{"host=10.0.0.5", "dbname=births", "sslmode=disable", "connect_timeout=5"} + byDefault
        << "PostgreSQL server 10.0.0.5, database births, user (from the login), TLS off (SSL Mode=disable)" << 30000;
    QTest::newRow("TCP, encrypted but not verified")
        << "Provider=PostgreSQL;Host=db;SSL Mode=require"
        << QStringList{"host=db", "sslmode=require", "connect_timeout=5"} + byDefault
        << "PostgreSQL server db, database (the user's name), user (from the login), TLS require, the server's "
           "certificate not verified"
        << 30000;
    QTest::newRow("service names everything")
        << "Provider=PostgreSQL;Service=births"
        << QStringList{"service=births", "sslmode=verify-full", "connect_timeout=5"} + byDefault
        << "PostgreSQL server of service births, database (the service's or the user's name), user (the service's "
           "or from the login), TLS verify-full with the service's CA over TCP"
        << 30000;
    QTest::newRow("the shortest answer timeout")
        << "Provider=PostgreSQL;Host=10.0.0.5;SSL Mode=disable;Answer Timeout=5"
        << QStringList{"host=10.0.0.5", "sslmode=disable", "connect_timeout=5"} + keepalives(2, 1, 5000)
        << "PostgreSQL server 10.0.0.5, database (the user's name), user (from the login), TLS off (SSL Mode=disable)"
        << 5000;
    QTest::newRow("the longest answer timeout")
        << "Provider=PostgreSQL;Host=10.0.0.5;SSL Mode=disable;answer timeout= 600 "
        << QStringList{"host=10.0.0.5", "sslmode=disable", "connect_timeout=5"} + keepalives(300, 100, 600000)
        << "PostgreSQL server 10.0.0.5, database (the user's name), user (from the login), TLS off (SSL Mode=disable)"
        << 600000;
}

// Verification is never left to libpq's default ("prefer" takes any server).
void TestServerAddress::keywords()
{
    QFETCH(QString, connection);
    QFETCH(QStringList, keywords);
    const natal::ServerAddress address = natal::serverAddress(natal::ConnectionString(connection));
    QCOMPARE(keywordsOf(address), keywords << QStringLiteral("application_name=tst_server_address"));
    QTEST(address.shown, "shown");
    QTEST(address.answerMs, "answerMs");
}

void TestServerAddress::refused_data()
{
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("error");
    const QString noCa = QStringLiteral(
        "The connection to host \"db\" verifies the server's certificate (SSL Mode=%1) but the connection string "
        "has no CA File: name the hospital's CA certificate with CA File=…, or turn TLS off with SSL Mode=disable");
    QTest::newRow("TCP without CA") << "Provider=PostgreSQL;Host=db;Database=births" << noCa.arg("verify-full");
    QTest::newRow("verify-ca without CA") << "Provider=PostgreSQL;Host=db;SSL Mode=verify-ca" << noCa.arg("verify-ca");
    const QString password = QStringLiteral(
        "The connection string holds a password (%1); a password is never kept in the setting. It belongs in "
        "~/.pgpass readable only by its owner, in a PostgreSQL service file, or is replaced by the server's peer "
        "or Kerberos login");
    QTest::newRow("Password") << "Provider=PostgreSQL;Host=/run/postgresql;Password=s3cret" << password.arg("Password");
    QTest::newRow("pwd, before the key is found unknown")
        << "Provider=PostgreSQL;Host=/run/postgresql;pwd='s3cret'" << password.arg("pwd");
    QTest::newRow("unknown key") << "Provider=PostgreSQL;Host=/run/postgresql;Server=db"
                                 << "The connection string's key \"Server\" is unknown to the PostgreSQL provider; "
                                    "it knows Host, Port, Database, User, Service, SSL Mode, CA File and Answer "
                                    "Timeout";
    QTest::newRow("port") << "Provider=PostgreSQL;Host=/run/postgresql;Port=70000"
                          << "Port \"70000\" is not a port number (1 to 65535)";
    QTest::newRow("SSL mode") << "Provider=PostgreSQL;Host=db;SSL Mode=prefer"
                              << "SSL Mode \"prefer\" is unknown; it is one of disable, require, verify-ca and "
                                 "verify-full";
    for (const char* timeout : {"4", "601", "30s", "+30", "0x1e"}) {
        QTest::newRow(qPrintable(QStringLiteral("Answer Timeout=%1").arg(timeout)))
            << QStringLiteral("Provider=PostgreSQL;Host=/run/postgresql;Answer Timeout=%1").arg(timeout)
            << QStringLiteral("Answer Timeout \"%1\" is not a number of seconds from 5 to 600").arg(timeout);
    }
    QTest::newRow("relative CA") << "Provider=PostgreSQL;Host=db;CA File=ca.pem"
                                 << "CA File \"ca.pem\" is not an absolute path";
    QTest::newRow("a connection string for a database")
        << "Provider=PostgreSQL;Host=/run/postgresql;Database='dbname=births password=s3cret'"
        << "Database \"dbname=births password=s3cret\" is not the name of a database";
}

void TestServerAddress::refused()
{
    QFETCH(QString, connection);
    QFETCH(QString, error);
    try {
        natal::serverAddress(natal::ConnectionString(connection));
        QFAIL("accepted");
    } catch (const natal::ConnectionError& refusal) {
        QCOMPARE(refusal.message(), error);
    }
}

void TestServerAddress::provider_data()
{
    QTest::addColumn<QString>("connection");
    QTest::addColumn<bool>("server");
    QTest::newRow("PostgreSQL") << "Provider=PostgreSQL;Host=/run/postgresql" << true;
    QTest::newRow("any case") << " provider = POSTGRESQL " << true;
    QTest::newRow("the file's provider") << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=BABAINFO.mdb" << false;
    QTest::newRow("a name that starts alike") << "Provider=PostgreSQL2" << false;
}

void TestServerAddress::provider()
{
    QFETCH(QString, connection);
    QTEST(natal::isServerProvider(natal::ConnectionString(connection)), "server");
}

QTEST_GUILESS_MAIN(TestServerAddress)
#include "tst_server_address.moc"
