// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/server_address.h"

#include "records/database_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace natal {

namespace {
const QStringList kKeys = {QStringLiteral("provider"),       QStringLiteral("host"),
                           QStringLiteral("port"),           QStringLiteral("database"),
                           QStringLiteral("user"),           QStringLiteral("service"),
                           QStringLiteral("ssl mode"),       QStringLiteral("ca file"),
                           QStringLiteral("answer timeout"), QStringLiteral("persist security info")};
const QStringList kSslModes = {QStringLiteral("disable"), QStringLiteral("require"), QStringLiteral("verify-ca"),
                               QStringLiteral("verify-full")};

[[noreturn]] void refuse(const QString& message)
{
    throw ConnectionError(message);
}

void checkKeys(const ConnectionString& settings)
{
    for (const QString& key : settings.keys()) {
        if (isPasswordKey(key))
            refuse(passwordRefusedText(key));
        if (!kKeys.contains(key.toLower()))
            refuse(QStringLiteral("The connection string's key \"%1\" is unknown to the PostgreSQL provider; "
                                  "it knows Host, Port, Database, User, Service, SSL Mode, CA File and Answer Timeout")
                       .arg(key));
    }
}

QString checkedPort(const QString& port)
{
    bool number = false;
    const int value = port.toInt(&number);
    if (!port.isEmpty() && (!number || value < 1 || value > 65535 || port.startsWith(u'+')))
        refuse(QStringLiteral("Port \"%1\" is not a port number (1 to 65535)").arg(port));
    return port;
}

QString checkedSslMode(const QString& given)
{
    if (given.isEmpty())
        return QStringLiteral("verify-full");
    const QString mode = given.toLower();
    if (!kSslModes.contains(mode))
        refuse(QStringLiteral("SSL Mode \"%1\" is unknown; it is one of disable, require, verify-ca and verify-full")
                   .arg(given));
    return mode;
}

int checkedAnswerMs(const QString& given)
{
    if (given.isEmpty())
        return WaitLimits::kAnswerMs;
    bool number = false;
    const int seconds = given.toInt(&number);
    const bool digits = std::all_of(given.cbegin(), given.cend(), [](QChar c) { return c.isDigit(); });
    if (!number || !digits || seconds * 1000 < WaitLimits::kLeastAnswerMs || seconds * 1000 > WaitLimits::kMostAnswerMs)
        refuse(QStringLiteral("Answer Timeout \"%1\" is not a number of seconds from %2 to %3")
                   .arg(given)
                   .arg(WaitLimits::kLeastAnswerMs / 1000)
                   .arg(WaitLimits::kMostAnswerMs / 1000));
    return seconds * 1000;
}

// A path that drops packets is given up as soon as one that stalls: TCP's
// own retries end at the answer timeout (tcp_user_timeout), and an idle
// connection is probed so that three unanswered probes end there too.
void addKeepalives(ServerAddress& address)
{
    const int seconds = address.answerMs / 1000;
    const int interval = std::max(1, seconds / 6);
    const int probes = 3;
    const int idle = std::max(1, seconds - probes * interval);
    const QList<std::pair<const char*, int>> keywords = {{"keepalives", 1},
                                                         {"keepalives_idle", idle},
                                                         {"keepalives_interval", interval},
                                                         {"keepalives_count", probes},
                                                         {"tcp_user_timeout", address.answerMs}};
    for (const auto& [keyword, value] : keywords)
        address.keywords.append({QByteArray(keyword), QByteArray::number(value)});
}

// libpq would take a database name holding "=" or a URI for a whole
// connection string of its own, password included, if it were ever asked to
// expand it.
QString checkedDatabase(const QString& database)
{
    if (database.contains(u'=') || database.contains(QStringLiteral("://")))
        refuse(QStringLiteral("Database \"%1\" is not the name of a database").arg(database));
    return database;
}

bool isSocketFolder(const QString& host)
{
    return host.startsWith(u'/');
}

QByteArray applicationName()
{
    const QString name = QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    return name.isEmpty() ? QByteArrayLiteral("natal_query") : name.toUtf8();
}

QString where(const QString& host, const QString& port, const QString& service)
{
    QString text;
    if (isSocketFolder(host))
        text = QStringLiteral("PostgreSQL server on the socket in %1").arg(host);
    else if (!host.isEmpty())
        text = QStringLiteral("PostgreSQL server %1").arg(host);
    else if (service.isEmpty())
        text = QStringLiteral("PostgreSQL server on this machine's default socket");
    else
        text = QStringLiteral("PostgreSQL server");
    if (!port.isEmpty())
        text += (host.isEmpty() || isSocketFolder(host) ? QStringLiteral(", port ") : QStringLiteral(":")) + port;
    if (!service.isEmpty())
        text += QStringLiteral(" of service %1").arg(service);
    return text;
}

// Without a host, libpq goes to its default socket unless a service names a host.
QString tls(const QString& host, const QString& service, const QString& mode, const QString& caFile)
{
    if (isSocketFolder(host) || (host.isEmpty() && service.isEmpty()))
        return QStringLiteral("no TLS on a local socket");
    if (mode == u"disable")
        return QStringLiteral("TLS off (SSL Mode=disable)");
    QString text = QStringLiteral("TLS %1").arg(mode);
    if (!caFile.isEmpty())
        text += QStringLiteral(" with CA %1").arg(caFile);
    else if (mode == u"require")
        text += QStringLiteral(", the server's certificate not verified");
    else if (host.isEmpty())
        text += QStringLiteral(" with the service's CA");
    if (host.isEmpty())
        text += QStringLiteral(" over TCP");
    return text;
}
} // namespace

bool isPasswordKey(const QString& key)
{
    const QString name = key.trimmed().toLower();
    return name == u"pwd" || name.contains(QStringLiteral("password"));
}

QString passwordRefusedText(const QString& key)
{
    return QStringLiteral(
               "The connection string holds a password (%1); a password is never kept in the setting. It belongs "
               "in ~/.pgpass readable only by its owner, in a PostgreSQL service file, or is replaced by the "
               "server's peer or Kerberos login")
        .arg(key);
}

bool isServerProvider(const ConnectionString& settings)
{
    return settings.provider().compare(QStringLiteral("PostgreSQL"), Qt::CaseInsensitive) == 0;
}

ServerAddress serverAddress(const ConnectionString& settings)
{
    if (!isServerProvider(settings))
        refuse(QStringLiteral("Provider \"%1\" is not the PostgreSQL provider").arg(settings.provider()));
    checkKeys(settings);
    const QString host = settings.value(QStringLiteral("Host"));
    const QString port = checkedPort(settings.value(QStringLiteral("Port")));
    const QString database = checkedDatabase(settings.value(QStringLiteral("Database")));
    const QString user = settings.value(QStringLiteral("User"));
    const QString service = settings.value(QStringLiteral("Service"));
    const QString mode = checkedSslMode(settings.value(QStringLiteral("SSL Mode")));
    const QString caFile = settings.value(QStringLiteral("CA File"));
    const int answerMs = checkedAnswerMs(settings.value(QStringLiteral("Answer Timeout")));
    if (!caFile.isEmpty() && !QDir::isAbsolutePath(caFile))
        refuse(QStringLiteral("CA File \"%1\" is not an absolute path").arg(caFile));
    const bool tcp = !host.isEmpty() && !isSocketFolder(host);
    const bool verifies = mode == u"verify-ca" || mode == u"verify-full";
    if (tcp && verifies && caFile.isEmpty())
        refuse(QStringLiteral("The connection to host \"%1\" verifies the server's certificate (SSL Mode=%2) but "
                              "the connection string has no CA File: name the hospital's CA certificate with "
                              "CA File=…, or turn TLS off with SSL Mode=disable")
                   .arg(host, mode));

    ServerAddress address;
    address.answerMs = answerMs;
    auto add = [&address](const char* keyword, const QString& value) {
        if (!value.isEmpty())
            address.keywords.append({QByteArray(keyword), value.toUtf8()});
    };
    add("host", host);
    add("port", port);
    add("dbname", database);
    add("user", user);
    add("service", service);
    add("sslmode", mode);
    add("sslrootcert", caFile);
    // For a blocking connect (the copy tool); the window's connecting waits
    // under the answer timeout instead.
    add("connect_timeout", QStringLiteral("5"));
    addKeepalives(address);
    address.keywords.append({QByteArrayLiteral("application_name"), applicationName()});
    const QString unnamed = service.isEmpty() ? QString() : QStringLiteral("the service's or ");
    address.shown = QStringLiteral("%1, database %2, user %3, %4")
                        .arg(where(host, port, service),
                             database.isEmpty() ? QStringLiteral("(%1the user's name)").arg(unnamed) : database,
                             user.isEmpty() ? QStringLiteral("(%1from the login)").arg(unnamed) : user,
                             tls(host, service, mode, caFile));
    return address;
}

} // namespace natal
