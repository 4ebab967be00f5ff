// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_server.h"

#include "copy/records_copy.h"
#include "dialect/sql_dialect_adapter.h"
#include "settings/connection_string.h"
#include "settings/server_address.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <libpq-fe.h>

namespace natal::testing {

namespace {

using Connection = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// qFatal ends the whole test program, so code after a failed check never runs: connect, for one,
// returns only when its connection is open.
[[noreturn]] void fault(const QString& what)
{
    qFatal("The tests' PostgreSQL server: %s", qPrintable(what));
}

// Quotes a value for libpq's key=value form. Backslashes are doubled first; the other way round,
// the backslash put before a quote would be doubled too. So a'b\c becomes a'b\\c, then a\'b\\c,
// and goes out between single quotes. An empty value still gives '', which libpq reads as a value.
QByteArray connectionValue(const QString& value)
{
    QString quoted = value;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return '\'' + quoted.toUtf8() + '\'';
}

Connection connect(const QByteArray& info)
{
    Connection connection(PQconnectdb(info.constData()), &PQfinish);
    // PQconnectdb gives an object for a refused connection too, and that object holds the reason.
    if (PQstatus(connection.get()) != CONNECTION_OK)
        fault(QString::fromUtf8(PQerrorMessage(connection.get())).trimmed());
    return connection;
}

// PQexec takes several statements in one text and gives back the last result, or the error that
// stopped it. PGRES_COMMAND_OK means a statement without rows, so a text that ends in a SELECT, or
// holds no statement, counts as a fault here.
void execute(PGconn* connection, const QByteArray& sql)
{
    const Result result(PQexec(connection, sql.constData()), &PQclear);
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
        fault(QString::fromUtf8(PQerrorMessage(connection)).trimmed());
}

QString schemaFile(platform::Edition edition)
{
    return QStringLiteral(NATAL_SQL_DIR "/postgres_%1.sql")
        .arg(edition == platform::Edition::Afrikaans ? QStringLiteral("babainfo") : QStringLiteral("babiesinfo"));
}

} // namespace

// Only notes the link; the folder and the port stay unset until readFolder runs, which needs the
// link to exist.
TestServer::TestServer(const QString& link, bool owned, bool tls)
    : FLink(link)
    , FOwned(owned)
    , FTls(tls)
{
}

// The body runs before the members go, so the temporary folder that holds the link is still there
// while the script stops the cluster. The shared cluster is not owned and keeps running for the
// other test programs.
TestServer::~TestServer()
{
    if (FOwned)
        runScript({QStringLiteral("stop"), FLink});
}

bool TestServer::sharedAvailable(QString* whyNot)
{
    // An empty reason stands for "available". Only the symbolic link is looked at; no connection
    // is tried.
    const QString link = qEnvironmentVariable("NATAL_TEST_SERVER");
    QString reason;
    if (link.isEmpty())
        reason = QStringLiteral("NATAL_TEST_SERVER is not set: run the server tests through ctest, "
                                "whose fixture starts the server");
    else if (!QFileInfo(link).isSymLink())
        reason = QStringLiteral("No test server at %1: is the PostgreSQL server package installed?").arg(link);
    if (whyNot)
        *whyNot = reason;
    return reason.isEmpty();
}

TestServer& TestServer::shared()
{
    // Made once, at the first call, even when threads race for it. The constructor is private, so
    // std::make_unique cannot reach it and new is used.
    static const std::unique_ptr<TestServer> server = [] {
        QString whyNot;
        if (!sharedAvailable(&whyNot))
            fault(whyNot);
        std::unique_ptr<TestServer> made(new TestServer(qEnvironmentVariable("NATAL_TEST_SERVER"), false, false));
        made->readFolder();
        return made;
    }();
    return *server;
}

std::unique_ptr<TestServer> TestServer::startOwn(bool tcpWithTls)
{
    auto linkFolder = std::make_unique<QTemporaryDir>();
    if (!linkFolder->isValid())
        fault(linkFolder->errorString());
    std::unique_ptr<TestServer> server(
        new TestServer(linkFolder->filePath(QStringLiteral("server")), true, tcpWithTls));
    // The object takes the temporary folder over, so the link's place lasts as long as the cluster
    // does.
    server->FLinkFolder = std::move(linkFolder);
    QStringList arguments{QStringLiteral("start"), server->FLink};
    if (tcpWithTls)
        arguments << QStringLiteral("--tls");
    server->runScript(arguments);
    // The script can succeed without making a cluster; the missing link is what tells.
    if (!QFileInfo(server->FLink).isSymLink())
        fault(QStringLiteral("no PostgreSQL server is installed under /usr/lib/postgresql"));
    server->readFolder();
    return server;
}

std::unique_ptr<TestServer> TestServer::startStandbyOf(const TestServer& primary)
{
    auto linkFolder = std::make_unique<QTemporaryDir>();
    if (!linkFolder->isValid())
        fault(linkFolder->errorString());
    std::unique_ptr<TestServer> server(new TestServer(linkFolder->filePath(QStringLiteral("standby")), true, false));
    server->FLinkFolder = std::move(linkFolder);
    // The primary's link comes first, the standby's own second.
    server->runScript({QStringLiteral("standby"), primary.FLink, server->FLink});
    server->readFolder();
    return server;
}

void TestServer::readFolder()
{
    // FFolder has to be set first: the port file and caFile() are both found through it. FTls then
    // follows from the certificate being there, whatever the constructor was given.
    FFolder = QFileInfo(FLink).symLinkTarget();
    QFile port(FFolder + QStringLiteral("/port"));
    if (!port.open(QIODevice::ReadOnly))
        fault(port.fileName() + QStringLiteral(": ") + port.errorString());
    FPort = port.readAll().trimmed().toInt();
    FTls = QFileInfo::exists(caFile());
}

void TestServer::runScript(const QStringList& arguments) const
{
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    script.start(QStringLiteral(NATAL_TEST_SERVER_SCRIPT), arguments);
    // Waits at most 180000 ms, three minutes. A script that cannot start, runs too long, crashes
    // or exits with another code than 0 is a fault; its own error output has already gone to the
    // test's.
    if (!script.waitForFinished(180000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
        fault(QStringLiteral("test_server.sh %1 failed").arg(arguments.join(QLatin1Char(' '))));
}

QString TestServer::sampleFile(platform::Edition edition)
{
    return QStringLiteral(NATAL_SAMPLE_DIR "/%1")
        .arg(edition == platform::Edition::Afrikaans ? QStringLiteral("BABAINFO.mdb")
                                                     : QStringLiteral("BABIESINFO.mdb"));
}

QString TestServer::caFile() const
{
    return FFolder.isEmpty() ? QString() : FFolder + QStringLiteral("/ca.crt");
}

QString TestServer::createDatabase(platform::Edition edition, bool withSampleRows)
{
    // The process id keeps apart test programs that share a cluster, the counter the databases of
    // one program: process 4711 makes nq_af_4711_1, then nq_en_4711_2.
    static int made = 0;
    const QString name = QStringLiteral("nq_%1_%2_%3")
                             .arg(edition == platform::Edition::Afrikaans ? QStringLiteral("af") : QStringLiteral("en"))
                             .arg(QCoreApplication::applicationPid())
                             .arg(++made);
    // Goes through the postgres database, as the new one does not exist yet, and in a call of its
    // own, as PostgreSQL refuses CREATE DATABASE inside a transaction. The temporary connection
    // closes at the end of the statement.
    execute(connect(libpqConnectionInfo(QStringLiteral("postgres"))).get(),
            QStringLiteral("CREATE DATABASE %1").arg(quotedName(name)).toUtf8());

    QFile schema(schemaFile(edition));
    if (!schema.open(QIODevice::ReadOnly))
        fault(schema.fileName() + QStringLiteral(": ") + schema.errorString());
    const Connection database = connect(libpqConnectionInfo(name));
    execute(database.get(), schema.readAll());
    // The copy tool's own copy, so the tests' rows arrive as a hospital's do.
    if (withSampleRows) {
        try {
            RecordsCopy::copy(sampleFile(edition), serverAddress(ConnectionString(connectionString(name))));
        } catch (const platform::AppError& error) {
            fault(error.message());
        }
    }
    return name;
}

QString TestServer::connectionString(const QString& database, const QString& login) const
{
    // The port is named only when it differs from 5432: with 5433 the text goes on with
    // "Port=5433;" after the host.
    QString text = QStringLiteral("Provider=PostgreSQL;Host=%1;").arg(FFolder);
    if (FPort != 5432)
        text += QStringLiteral("Port=%1;").arg(FPort);
    return text + QStringLiteral("Database=%1;User=%2").arg(database, login.isEmpty() ? user() : login);
}

QString TestServer::tlsConnectionString(const QString& database) const
{
    // verify-full compares the host with the name in the certificate, so the host is written as
    // localhost and not as an address.
    return QStringLiteral(
               "Provider=PostgreSQL;Host=localhost;Port=%1;Database=%2;User=%3;SSL Mode=verify-full;CA File=%4")
        .arg(QString::number(FPort), database, user(), caFile());
}

QString TestServer::makeUnrelatedCa(const QString& folder)
{
    const QString certificate = folder + QStringLiteral("/other.crt");
    // -nodes leaves the key without a passphrase, so openssl does not stop to ask for one. A
    // missing or crashed openssl gives a negative status, and so an empty name as well.
    const int status = QProcess::execute(
        QStringLiteral("openssl"),
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
         QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
         QStringLiteral("-keyout"), folder + QStringLiteral("/other.key"), QStringLiteral("-out"), certificate,
         QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=another CA")});
    return status == 0 ? certificate : QString();
}

QByteArray TestServer::libpqConnectionInfo(const QString& database) const
{
    // The host is a folder path, which makes libpq use the Unix socket in it; the port is then
    // part of the socket's file name.
    return "host=" + connectionValue(FFolder) + " port=" + QByteArray::number(FPort)
        + " dbname=" + connectionValue(database) + " user=" + connectionValue(user());
}

void TestServer::stop()
{
    Q_ASSERT(FOwned);
    // "down" and not the destructor's "stop": the cluster has to remain for start() to bring up.
    runScript({QStringLiteral("down"), FLink});
}

void TestServer::start()
{
    Q_ASSERT(FOwned);
    // The folder and port read at the beginning are kept, not read again.
    runScript({QStringLiteral("up"), FLink});
}

void TestServer::promote()
{
    Q_ASSERT(FOwned);
    runScript({QStringLiteral("promote"), FLink});
}

} // namespace natal::testing
