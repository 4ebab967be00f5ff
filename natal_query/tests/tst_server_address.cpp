// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/server_address.h"

#include "records/database_error.h"

#include <QTest>

using platform::Edition;

namespace {
// Keeps the order of the keywords, so comparing the lists also checks the order in which they are
// handed on.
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
    // Idle and interval are in seconds, the user timeout in milliseconds. The last of three probes
    // is due to fail at idle + 3 * interval: 15 + 3 * 5 = 30 s for the default, the same span as
    // the 30000 ms beside it.
    return {QStringLiteral("keepalives=1"), QStringLiteral("keepalives_idle=%1").arg(idle),
            QStringLiteral("keepalives_interval=%1").arg(interval), QStringLiteral("keepalives_count=3"),
            QStringLiteral("tcp_user_timeout=%1").arg(userTimeoutMs)};
}
} // namespace

// Checks how a connection string becomes libpq keywords, a description in each language and an
// answer timeout, which strings are refused and with what words, and which strings name the server
// provider at all. Each test takes its cases from the _data method of the same name, and texts are
// compared whole, so a changed wording has to be changed here too.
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
    QTest::addColumn<QString>("shownAf");
    QTest::addColumn<int>("answerMs");
    // The timeout that holds when the string gives none: 30 seconds.
    const QStringList byDefault = keepalives(15, 5, 30000);
    // The keywords still carry sslmode=verify-full while the description says there is no TLS,
    // because libpq does not use TLS over a local socket. Persist Security Info is accepted but
    // yields no keyword, and without a User no user keyword is sent, so libpq picks the login's
    // name.
    QTest::newRow("socket with peer login")
        << "provider=postgresql;Host=/run/postgresql;Database=births;Persist Security Info=False"
        << QStringList{"host=/run/postgresql", "dbname=births", "sslmode=verify-full"} + byDefault
        << "PostgreSQL server on the socket in /run/postgresql, database births, user (from the login), no TLS on a "
           "local socket"
        << "PostgreSQL-bediener op die sok in /run/postgresql, databasis births, gebruiker (uit die aanmelding), geen "
           "TLS op 'n plaaslike sok nie"
        << 30000;
    // Keys match in any case and with spaces around them and their values. No SSL Mode is given,
    // yet verify-full is sent explicitly; a CA File is what makes that acceptable for a TCP host.
    QTest::newRow("TCP verified against the CA")
        << "Provider=PostgreSQL; host = db.hospital.example ;PORT=5433;Database=births;User=nurse;"
           "CA File=/etc/hospital/ca.pem"
        << QStringList{"host=db.hospital.example",
                       "port=5433",
                       "dbname=births",
                       "user=nurse",
                       "sslmode=verify-full",
                       "sslrootcert=/etc/hospital/ca.pem"}
            + byDefault
        << "PostgreSQL server db.hospital.example:5433, database births, user nurse, TLS verify-full with CA "
           "/etc/hospital/ca.pem"
        << "PostgreSQL-bediener db.hospital.example:5433, databasis births, gebruiker nurse, TLS verify-full met CA "
           "/etc/hospital/ca.pem"
        << 30000;
    // The mode is accepted in any case and passed on in lower case, the form libpq expects. With
    // TLS off no CA File is asked for.
    QTest::newRow("TCP, TLS turned off explicitly")
        << "Provider=PostgreSQL;Host=10.0.0.5;Database=births;SSL Mode=Disable"
        << QStringList{"host=10.0.0.5", "dbname=births", "sslmode=disable"} + byDefault
        << "PostgreSQL server 10.0.0.5, database births, user (from the login), TLS off (SSL Mode=disable)"
        << "PostgreSQL-bediener 10.0.0.5, databasis births, gebruiker (uit die aanmelding), TLS af (SSL Mode=disable)"
        << 30000;
    // require encrypts without checking who answers, so it needs no CA File, and the description
    // has to say that the certificate is not verified. A missing Database or User gives no
    // keyword; the description tells where the value will come from.
    QTest::newRow("TCP, encrypted but not verified")
        << "Provider=PostgreSQL;Host=db;SSL Mode=require" << QStringList{"host=db", "sslmode=require"} + byDefault
        << "PostgreSQL server db, database (the user's name), user (from the login), TLS require, the server's "
           "certificate not verified"
        << "PostgreSQL-bediener db, databasis (die gebruiker se naam), gebruiker (uit die aanmelding), TLS require, "
           "die bediener se sertifikaat word nie geverifieer nie"
        << 30000;
    // A service file can supply the host, the names and the CA, so verify-full without a CA File
    // passes here, although it is refused for a Host given in the string itself.
    QTest::newRow("service names everything")
        << "Provider=PostgreSQL;Service=births" << QStringList{"service=births", "sslmode=verify-full"} + byDefault
        << "PostgreSQL server of service births, database (the service's or the user's name), user (the service's "
           "or from the login), TLS verify-full with the service's CA over TCP"
        << "PostgreSQL-bediener van diens births, databasis (die diens s'n of die gebruiker se naam), gebruiker (die "
           "diens s'n of uit die aanmelding), TLS verify-full met die diens se CA oor TCP"
        << 30000;
    // Without a Host, libpq goes to its default local socket, where the port picks the socket
    // file; no CA File is needed for that.
    QTest::newRow("socket by port alone")
        << "Provider=PostgreSQL;Port=5433" << QStringList{"port=5433", "sslmode=verify-full"} + byDefault
        << "PostgreSQL server on this machine's default socket, port 5433, database (the user's name), user (from "
           "the login), no TLS on a local socket"
        << "PostgreSQL-bediener op hierdie masjien se verstek-sok, poort 5433, databasis (die gebruiker se naam), "
           "gebruiker (uit die aanmelding), geen TLS op 'n plaaslike sok nie"
        << 30000;
    // Ports pair with hosts by position: 5433 belongs to db2 and 5432 to db. The space after the
    // comma is dropped, since it would otherwise become part of the second host name. With
    // read-write libpq passes over a server that accepts no changes and tries the next.
    QTest::newRow("a primary and its standby, the one that takes changes")
        << "Provider=PostgreSQL;Host=db2.hospital.example, db.hospital.example;Port=5433,5432;Database=births;"
           "CA File=/etc/hospital/ca.pem;Target Session Attrs=read-write"
        << QStringList{"host=db2.hospital.example,db.hospital.example",
                       "port=5433,5432",
                       "dbname=births",
                       "sslmode=verify-full",
                       "sslrootcert=/etc/hospital/ca.pem",
                       "target_session_attrs=read-write"}
            + byDefault
        << "PostgreSQL server db2.hospital.example:5433 then db.hospital.example:5432, database births, user (from "
           "the login), TLS verify-full with CA /etc/hospital/ca.pem"
        << "PostgreSQL-bediener db2.hospital.example:5433 dan db.hospital.example:5432, databasis births, gebruiker "
           "(uit die aanmelding), TLS verify-full met CA /etc/hospital/ca.pem"
        << 30000;
    // The lower limit. The probes still add up to the timeout in whole seconds: 2 + 3 * 1 = 5.
    QTest::newRow("the shortest answer timeout")
        << "Provider=PostgreSQL;Host=10.0.0.5;SSL Mode=disable;Answer Timeout=5"
        << QStringList{"host=10.0.0.5", "sslmode=disable"} + keepalives(2, 1, 5000)
        << "PostgreSQL server 10.0.0.5, database (the user's name), user (from the login), TLS off (SSL Mode=disable)"
        << "PostgreSQL-bediener 10.0.0.5, databasis (die gebruiker se naam), gebruiker (uit die aanmelding), TLS af "
           "(SSL Mode=disable)"
        << 5000;
    // The upper limit, with the key in lower case and spaces around the number: 300 + 3 * 100 =
    // 600.
    QTest::newRow("the longest answer timeout")
        << "Provider=PostgreSQL;Host=10.0.0.5;SSL Mode=disable;answer timeout= 600 "
        << QStringList{"host=10.0.0.5", "sslmode=disable"} + keepalives(300, 100, 600000)
        << "PostgreSQL server 10.0.0.5, database (the user's name), user (from the login), TLS off (SSL Mode=disable)"
        << "PostgreSQL-bediener 10.0.0.5, databasis (die gebruiker se naam), gebruiker (uit die aanmelding), TLS af "
           "(SSL Mode=disable)"
        << 600000;
}

// Verification is never left to libpq's default ("prefer" takes any server).
void TestServerAddress::keywords()
{
    QFETCH(QString, connection);
    QFETCH(QStringList, keywords);
    const natal::ServerAddress address = natal::serverAddress(natal::ConnectionString(connection));
    // The application name comes last and is this test program's own name. QFETCH made a local
    // copy, so appending to it leaves the table's row as it was.
    QCOMPARE(keywordsOf(address), keywords << QStringLiteral("application_name=tst_server_address"));
    QTEST(address.shown, "shown");
    const natal::ServerAddress af = natal::serverAddress(natal::ConnectionString(connection, Edition::Afrikaans),
                                                         Edition::Afrikaans);
    // The language may change only the description; what is sent to the server has to be the same
    // for both editions.
    QCOMPARE(af.keywords, address.keywords);
    QTEST(af.shown, "shownAf");
    QTEST(address.answerMs, "answerMs");
}

void TestServerAddress::refused_data()
{
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("errorAf");
    // %1 is the mode in force, filled in for each case below.
    const QString noCa = QStringLiteral(
        "The connection to host \"db\" verifies the server's certificate (SSL Mode=%1) but the connection string "
        "has no CA File: name the hospital's CA certificate with CA File=…, or turn TLS off with SSL Mode=disable");
    const QString noCaAf = QStringLiteral(
        "Die verbinding met gasheer \"db\" verifieer die bediener se sertifikaat (SSL Mode=%1) maar die "
        "verbindingstring het geen CA File nie: noem die hospitaal se CA-sertifikaat met CA File=…, of skakel TLS af "
        "met SSL Mode=disable");
    // No SSL Mode is given, so the message names verify-full, the mode that applies by default.
    QTest::newRow("TCP without CA") << "Provider=PostgreSQL;Host=db;Database=births" << noCa.arg("verify-full")
                                    << noCaAf.arg("verify-full");
    // verify-ca skips the host name but still checks who signed the certificate, so it needs the
    // CA as much as verify-full does.
    QTest::newRow("verify-ca without CA")
        << "Provider=PostgreSQL;Host=db;SSL Mode=verify-ca" << noCa.arg("verify-ca") << noCaAf.arg("verify-ca");
    // The message repeats the key as the user typed it, Password or pwd, but not the password, so
    // the secret does not end up on screen or in a log.
    const QString password = QStringLiteral(
        "The connection string holds a password (%1); a password is never kept in the setting. It belongs in "
        "~/.pgpass readable only by its owner, in a PostgreSQL service file, or is replaced by the server's peer "
        "or Kerberos login");
    const QString passwordAf = QString::fromUtf8(
        "Die verbindingstring bevat 'n wagwoord (%1); 'n wagwoord word nooit in die instelling bewaar nie. Dit hoort "
        "in ~/.pgpass wat net sy eienaar kan lees, in 'n PostgreSQL-dienslêer, of word vervang deur die bediener se "
        "peer- of Kerberos-aanmelding");
    QTest::newRow("Password") << "Provider=PostgreSQL;Host=/run/postgresql;Password=s3cret" << password.arg("Password")
                              << passwordAf.arg("Password");
    QTest::newRow("pwd, before the key is found unknown")
        << "Provider=PostgreSQL;Host=/run/postgresql;pwd='s3cret'" << password.arg("pwd") << passwordAf.arg("pwd");
    // The keys are listed so that the user can correct the string from the message alone. The list
    // has to follow the keys the provider takes.
    QTest::newRow("unknown key") << "Provider=PostgreSQL;Host=/run/postgresql;Server=db"
                                 << "The connection string's key \"Server\" is unknown to the PostgreSQL provider; "
                                    "it knows Host, Port, Database, User, Service, SSL Mode, CA File, Answer "
                                    "Timeout and Target Session Attrs"
                                 << "Die verbindingstring se sleutel \"Server\" is onbekend aan die "
                                    "PostgreSQL-verskaffer; dit ken Host, Port, Database, User, Service, SSL Mode, "
                                    "CA File, Answer Timeout en Target Session Attrs";
    // Two ports for three hosts leave the pairing open. One port would serve all three, and three
    // would pair one to one.
    QTest::newRow("ports for some hosts") << "Provider=PostgreSQL;Host=/a,/b,/c;Port=5432,5433"
                                          << "Port \"5432,5433\" names neither one port for all the hosts nor one "
                                             "for each host"
                                          << "Port \"5432,5433\" noem nie een poort vir al die gashere of een poort "
                                             "vir elke gasheer nie";
    // libpq knows standby too, but only the two values named in the message are accepted here.
    QTest::newRow("target session") << "Provider=PostgreSQL;Host=/a;Target Session Attrs=standby"
                                    << "Target Session Attrs \"standby\" is unknown; it is any or read-write"
                                    << "Target Session Attrs \"standby\" is onbekend; dit is any of read-write";
    // The number is checked for a socket as well, since the port is part of the socket file's
    // name.
    QTest::newRow("port") << "Provider=PostgreSQL;Host=/run/postgresql;Port=70000"
                          << "Port \"70000\" is not a port number (1 to 65535)"
                          << "Poort \"70000\" is nie 'n poortnommer (1 tot 65535) nie";
    // libpq accepts prefer, which falls back to an unencrypted connection when the server offers
    // no TLS, so it is left out of the modes a user may choose.
    QTest::newRow("SSL mode") << "Provider=PostgreSQL;Host=db;SSL Mode=prefer"
                              << "SSL Mode \"prefer\" is unknown; it is one of disable, require, verify-ca and "
                                 "verify-full"
                              << "SSL Mode \"prefer\" is onbekend; dit is een van disable, require, verify-ca en "
                                 "verify-full";
    // Past the range by more than an int of milliseconds holds, and empty.
    for (const char* timeout : {"4", "601", "30s", "+30", "0x1e", "4294973", "4295567", ""}) {
        // 4 and 601 lie just outside the range. 30s, +30 and 0x1e are spellings of thirty that a
        // lenient number parser would take. 4294973 and 4295567 test the range check itself:
        // multiplied by 1000 in 32 bits they wrap round to 5704 and 599704 ms, which look valid,
        // so the seconds must be checked before they are converted.
        QTest::newRow(qPrintable(QStringLiteral("Answer Timeout=%1").arg(timeout)))
            << QStringLiteral("Provider=PostgreSQL;Host=/run/postgresql;Answer Timeout=%1").arg(timeout)
            << QStringLiteral("Answer Timeout \"%1\" is not a number of seconds from 5 to 600").arg(timeout)
            << QStringLiteral("Answer Timeout \"%1\" is nie 'n getal sekondes van 5 tot 600 nie").arg(timeout);
    }
    // A relative path would depend on the folder the program happens to be started in.
    QTest::newRow("relative CA") << "Provider=PostgreSQL;Host=db;CA File=ca.pem"
                                 << "CA File \"ca.pem\" is not an absolute path"
                                 << "CA File \"ca.pem\" is nie 'n absolute pad nie";
    // Keys that differ only in case are the same key, and the message shows the second spelling.
    // If the last one simply won, this string would turn TLS off in spite of its verify-full.
    QTest::newRow("a key twice, in another case")
        << "Provider=PostgreSQL;Host=db;CA File=/etc/ca.pem;SSL Mode=verify-full;ssl mode=disable"
        << "Connection string has the key \"ssl mode\" twice"
        << "Verbindingstring het die sleutel \"ssl mode\" twee keer";
    // libpq takes C strings, which end at the first NUL, so this value would silently become the
    // database births.
    const QString nul = QStringLiteral("Provider=PostgreSQL;Host=/run/postgresql;Database='births") + QChar(0)
        + QStringLiteral("x'");
    QTest::newRow("NUL in a value") << nul << "Connection string part \"Database\" holds a NUL character"
                                    << "Verbindingstring se deel \"Database\" bevat 'n NUL-karakter";
    // libpq can read a database name that contains an equals sign as a whole connection string,
    // whose settings would then override the ones checked here.
    QTest::newRow("a connection string for a database")
        << "Provider=PostgreSQL;Host=/run/postgresql;Database='dbname=births password=s3cret'"
        << "Database \"dbname=births password=s3cret\" is not the name of a database"
        << "Database \"dbname=births password=s3cret\" is nie die naam van 'n databasis nie";
    // The provider is judged before the other keys: Data Source is unknown to the PostgreSQL
    // provider too, but the message is about the provider.
    QTest::newRow("another provider") << "Provider=SQLOLEDB;Data Source=db"
                                      << "Provider \"SQLOLEDB\" is not the PostgreSQL provider"
                                      << "Verskaffer \"SQLOLEDB\" is nie die PostgreSQL-verskaffer nie";
    // A key with no equals sign is an error, not a key with an empty value.
    QTest::newRow("a part without its value") << "Provider=PostgreSQL;Host"
                                              << "Connection string part \"Host\" has no value"
                                              << "Verbindingstring se deel \"Host\" het geen waarde nie";
    // The second quote closes the value, and a doubled quote is no escape for a quote. Read as an
    // escape, the rest up to the last quote, User=u included, would become part of the database
    // name.
    QTest::newRow("text after a closing quote")
        << "Provider=PostgreSQL;Host=/run/postgresql;Database=\"a\"\"b;User=u\""
        << "Connection string part \"Database\" has text after its value's closing quote"
        << QString::fromUtf8("Verbindingstring se deel \"Database\" het teks ná sy waarde se sluitende "
                             "aanhalingsteken");
    // A value that does not start with a quote may not contain one. Taken literally, the quote
    // would leave it unclear whether the semicolon after it still ends the value.
    QTest::newRow("a lone quote inside a value")
        << "Provider=PostgreSQL;Host=/run/postgresql;Database=a\"b;User=u"
        << "Connection string part \"Database\" has a quote inside its value that neither opens nor closes it"
        << "Verbindingstring se deel \"Database\" het 'n aanhalingsteken binne sy waarde wat dit nie open of "
           "sluit nie";
    // The missing quote lets the value run to the end of the string, so the message cannot point
    // to a later part.
    QTest::newRow("a value without its closing quote")
        << "Provider=PostgreSQL;Host='/run"
        << "Connection string has a value without its closing quote"
        << "Verbindingstring het 'n waarde sonder sy sluitende aanhalingsteken";
}

// Refused in the language of the edition whose setting it is.
void TestServerAddress::refused()
{
    QFETCH(QString, connection);
    QFETCH(QString, error);
    QFETCH(QString, errorAf);
    // Parsing and building the address both stand inside the try, because either may refuse: a
    // missing closing quote is an error of the string itself, a port out of range one of the
    // address. Both get the edition, so the words are in its language whichever refuses.
    for (const Edition edition : {Edition::English, Edition::Afrikaans}) {
        try {
            natal::serverAddress(natal::ConnectionString(connection, edition), edition);
            // Reached only when nothing was thrown, so an accepted string fails the test.
            QFAIL("accepted");
        } catch (const natal::ConnectionError& refusal) {
            QCOMPARE(refusal.message(), edition == Edition::English ? error : errorAf);
        }
    }
}

void TestServerAddress::provider_data()
{
    QTest::addColumn<QString>("connection");
    QTest::addColumn<bool>("server");
    QTest::newRow("PostgreSQL") << "Provider=PostgreSQL;Host=/run/postgresql" << true;
    // Name and key match in any case and with spaces around them. The string has no host, so the
    // question is answered from the provider alone, not from whether the address would be valid.
    QTest::newRow("any case") << " provider = POSTGRESQL " << true;
    // Another provider is an ordinary answer here, not an error as it is for serverAddress.
    QTest::newRow("the file's provider") << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=BABAINFO.mdb" << false;
    // The whole name is compared, not its beginning.
    QTest::newRow("a name that starts alike") << "Provider=PostgreSQL2" << false;
}

void TestServerAddress::provider()
{
    QFETCH(QString, connection);
    // No edition is passed, since the answer is a bool and holds no text.
    QTEST(natal::isServerProvider(natal::ConnectionString(connection)), "server");
}

QTEST_GUILESS_MAIN(TestServerAddress)
#include "tst_server_address.moc"
