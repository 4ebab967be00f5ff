// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/server_address.h"

#include "records/database_error.h"
#include "settings/natal_texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace natal {

using platform::Edition;

namespace {
// Held in lower case because checkKeys lowers a key before it looks here. A new setting has to be
// entered here as well as read in serverAddress, or it is refused as unknown. "persist security
// info" is accepted but adds no keyword.
const QStringList kKeys = {QStringLiteral("provider"),
                           QStringLiteral("host"),
                           QStringLiteral("port"),
                           QStringLiteral("database"),
                           QStringLiteral("user"),
                           QStringLiteral("service"),
                           QStringLiteral("ssl mode"),
                           QStringLiteral("ca file"),
                           QStringLiteral("answer timeout"),
                           QStringLiteral("target session attrs"),
                           QStringLiteral("persist security info")};
// libpq's "allow" and "prefer" are left out, so checkedSslMode refuses the modes that can fall
// back to an unencrypted connection.
const QStringList kSslModes = {QStringLiteral("disable"), QStringLiteral("require"), QStringLiteral("verify-ca"),
                               QStringLiteral("verify-full")};

[[noreturn]] void refuse(const QString& message)
{
    throw ConnectionError(message);
}

// The password test comes first so that such a key gets the text on where a password belongs, not
// the plain unknown-key message.
void checkKeys(const ConnectionString& settings, Edition edition)
{
    for (const QString& key : settings.keys()) {
        if (isPasswordKey(key))
            refuse(passwordRefusedText(key, edition));
        if (!kKeys.contains(key.toLower()))
            refuse(kTexts.server.unknownKey(edition).arg(key));
    }
}

// An empty port passes and means that none was given. toInt would read "+5432" as 5432, so the
// sign is refused separately; 0 and 65536 fall outside the range. The text is returned as written,
// not the number.
QString checkedPort(const QString& port, Edition edition)
{
    bool number = false;
    const int value = port.toInt(&number);
    if (!port.isEmpty() && (!number || value < 1 || value > 65535 || port.startsWith(u'+')))
        refuse(kTexts.server.badPort(edition).arg(port));
    return port;
}

// A list, as libpq's host and port take one: its items without blanks.
QStringList listOf(const QString& value)
{
    // split keeps empty items, so an empty value gives a list of one empty string and the result
    // has at least one item. hostsOf relies on this when it takes ports.first().
    QStringList items;
    for (const QString& item : value.split(u','))
        items << item.trimmed();
    return items;
}

// With three hosts, "5432" and "5432,5433,5434" pass and "5432,5433" is refused. An empty item is
// allowed and leaves that host without a port. When no host is given, the caller's count is still
// 1, so a list of two ports is refused.
QString checkedPorts(const QString& ports, int hosts, Edition edition)
{
    const QStringList list = listOf(ports);
    if (!ports.isEmpty() && list.size() != 1 && list.size() != hosts)
        refuse(kTexts.server.portList(edition).arg(ports));
    for (const QString& port : list)
        checkedPort(port, edition);
    return list.join(u',');
}

// An empty value comes back empty, and serverAddress then adds no keyword for it.
QString checkedTargetSession(const QString& given, Edition edition)
{
    const QString attrs = given.toLower();
    if (!given.isEmpty() && attrs != u"any" && attrs != u"read-write")
        refuse(kTexts.server.badTargetSession(edition).arg(given));
    return attrs;
}

// Each host with its port, for the session to try one by one.
QList<QList<std::pair<QByteArray, QByteArray>>> hostsOf(const QString& host, const QString& port)
{
    // Expects ports that checkedPorts has passed: one for all the hosts or one for each. "db1,db2"
    // with "5432" gives both hosts 5432. Without a host the list is empty.
    QList<QList<std::pair<QByteArray, QByteArray>>> hosts;
    if (host.isEmpty())
        return hosts;
    const QStringList names = listOf(host);
    const QStringList ports = listOf(port);
    for (qsizetype i = 0; i < names.size(); ++i) {
        QList<std::pair<QByteArray, QByteArray>> one{{QByteArrayLiteral("host"), names[i].toUtf8()}};
        const QString itsPort = ports.size() == names.size() ? ports[i] : ports.first();
        // The host pair stands first and the port pair, if there is one, second; where() reads
        // them by these positions.
        if (!itsPort.isEmpty())
            one.append({QByteArrayLiteral("port"), itsPort.toUtf8()});
        hosts.append(one);
    }
    return hosts;
}

// Without an SSL Mode the strictest one applies, so a TCP host given with no mode also needs a CA
// File to get past serverAddress.
QString checkedSslMode(const QString& given, Edition edition)
{
    if (given.isEmpty())
        return QStringLiteral("verify-full");
    const QString mode = given.toLower();
    if (!kSslModes.contains(mode))
        refuse(kTexts.server.badSslMode(edition).arg(given));
    return mode;
}

// Not given, the default; given, it must be a number of seconds in the
// range, checked as seconds before anything is multiplied.
int checkedAnswerMs(const ConnectionString& settings, platform::Edition edition)
{
    const QString key = QStringLiteral("Answer Timeout");
    // has() tells a missing key from an empty value: "Answer Timeout=" counts as given, fails
    // toInt and is refused instead of taking the default.
    if (!settings.has(key))
        return WaitLimits::kAnswerMs;
    const QString given = settings.value(key);
    bool number = false;
    const int seconds = given.toInt(&number);
    // toInt also accepts a sign, so "+30" is a number to it but fails here.
    const bool digits = std::all_of(given.cbegin(), given.cend(), [](QChar c) { return c.isDigit(); });
    if (!number || !digits || seconds < WaitLimits::kLeastAnswerMs / 1000 || seconds > WaitLimits::kMostAnswerMs / 1000)
        refuse(kTexts.server.badAnswerTimeout(edition)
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
    // For 60 seconds the interval is 10 and the idle time 60 - 3 * 10 = 30, so three lost probes
    // end at 30 + 30 = 60. The lower bound of 1 matters for short timeouts, since libpq takes 0 as
    // the system's default. tcp_user_timeout is in milliseconds, the other times in seconds.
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
QString checkedDatabase(const QString& database, Edition edition)
{
    if (database.contains(u'=') || database.contains(QStringLiteral("://")))
        refuse(kTexts.server.badDatabase(edition).arg(database));
    return database;
}

// libpq reads a host that begins with a slash as the folder of a Unix socket.
bool isSocketFolder(const QString& host)
{
    return host.startsWith(u'/');
}

// Falls back to a fixed name when there is no application object or its name is empty, so the
// keyword has a value either way.
QByteArray applicationName()
{
    const QString name = QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    return name.isEmpty() ? QByteArrayLiteral("natal_query") : name.toUtf8();
}

QString where(const QString& host, const QString& port, const QString& service, Edition edition)
{
    const ServerTexts& t = kTexts.server;
    QString text;
    // A list returns early because each host carries its own port, as in "db1:5432 then db2:5433".
    if (host.contains(u',')) {
        // Each host with its port, in the order they are tried.
        QStringList tried;
        for (const auto& one : hostsOf(host, port)) {
            tried << QString::fromUtf8(one.first().second)
                    + (one.size() > 1 ? u':' + QString::fromUtf8(one[1].second) : QString());
        }
        return t.onHost(edition).arg(tried.join(t.then(edition)))
            + (service.isEmpty() ? QString() : t.ofService(edition).arg(service));
    }
    if (isSocketFolder(host))
        text = t.onSocket(edition).arg(host);
    else if (!host.isEmpty())
        text = t.onHost(edition).arg(host);
    else if (service.isEmpty())
        text = t.onDefaultSocket(edition);
    else
        text = t.onService(edition);
    // A TCP host takes its port after a colon, "db1:5432"; a socket folder or an absent host takes
    // the worded form, ", port 5432".
    if (!port.isEmpty())
        text += (host.isEmpty() || isSocketFolder(host) ? t.port(edition) : QStringLiteral(":")) + port;
    if (!service.isEmpty())
        text += t.ofService(edition).arg(service);
    return text;
}

// Without a host, libpq goes to its default socket unless a service names a host.
QString tls(const QString& host, const QString& service, const QString& mode, const QString& caFile, Edition edition)
{
    const ServerTexts& t = kTexts.server;
    if (isSocketFolder(host) || (host.isEmpty() && service.isEmpty()))
        return t.noTlsLocal(edition);
    if (mode == u"disable")
        return t.tlsOff(edition);
    QString text = t.tls(edition).arg(mode);
    // The order matters: with a CA file libpq verifies the certificate even under "require", so
    // only "require" without one is called not verified. serverAddress has already refused a
    // verifying mode for a TCP host without a CA, which leaves the service to supply it.
    if (!caFile.isEmpty())
        text += t.withCa(edition).arg(caFile);
    else if (mode == u"require")
        text += t.notVerified(edition);
    else if (host.isEmpty())
        text += t.serviceCa(edition);
    // Here a service is named and may itself point to a socket, where TLS does not apply, so the
    // text limits the claim to TCP.
    if (host.isEmpty())
        text += t.overTcp(edition);
    return text;
}
} // namespace

// libpq ends its messages with a newline, so trimming must come before the look at the last
// character. Just one closing mark is dropped, and a null message gives an empty text.
QString connectionFailure(const char* message)
{
    QString text = QString::fromUtf8(message).trimmed();
    if (text.endsWith(u'.') || text.endsWith(u'?') || text.endsWith(u'!'))
        text.chop(1);
    return text;
}

// "pwd" must be the whole key, while "password" counts anywhere in it, as in "Database Password".
bool isPasswordKey(const QString& key)
{
    const QString name = key.trimmed().toLower();
    return name == u"pwd" || name.contains(QStringLiteral("password"));
}

// Takes the key alone, so the password itself cannot reach the message.
QString passwordRefusedText(const QString& key, platform::Edition edition)
{
    return kTexts.settings.password(edition).arg(key);
}

// A string without a Provider gives an empty name here and so is not a server's.
bool isServerProvider(const ConnectionString& settings)
{
    return settings.provider().compare(QStringLiteral("PostgreSQL"), Qt::CaseInsensitive) == 0;
}

// Checks the settings before it builds anything; a fault leaves as ConnectionError, so no
// half-filled address is returned.
ServerAddress serverAddress(const ConnectionString& settings, Edition edition)
{
    if (!isServerProvider(settings))
        refuse(kTexts.server.notPostgres(edition).arg(settings.provider()));
    checkKeys(settings, edition);
    // Joined again without blanks, so "db1, db2" becomes "db1,db2" for libpq and for the functions
    // below that split it.
    const QString host = listOf(settings.value(QStringLiteral("Host"))).join(u',');
    const QString port = checkedPorts(settings.value(QStringLiteral("Port")), int(listOf(host).size()), edition);
    const QString targetSession = checkedTargetSession(settings.value(QStringLiteral("Target Session Attrs")), edition);
    const QString database = checkedDatabase(settings.value(QStringLiteral("Database")), edition);
    const QString user = settings.value(QStringLiteral("User"));
    const QString service = settings.value(QStringLiteral("Service"));
    const QString mode = checkedSslMode(settings.value(QStringLiteral("SSL Mode")), edition);
    const QString caFile = settings.value(QStringLiteral("CA File"));
    const int answerMs = checkedAnswerMs(settings, edition);
    if (!caFile.isEmpty() && !QDir::isAbsolutePath(caFile))
        refuse(kTexts.server.relativeCa(edition).arg(caFile));
    const QStringList hostList = listOf(host);
    // One TCP host in the list is enough: "/run/postgresql,db1" needs a CA file when the mode
    // verifies. Without a host this is false, since a service may bring its own CA.
    const bool tcp = std::any_of(hostList.cbegin(), hostList.cend(),
                                 [](const QString& one) { return !one.isEmpty() && !isSocketFolder(one); });
    const bool verifies = mode == u"verify-ca" || mode == u"verify-full";
    if (tcp && verifies && caFile.isEmpty())
        refuse(kTexts.server.verifyWithoutCa(edition).arg(host, mode));

    ServerAddress address;
    address.answerMs = answerMs;
    // An empty setting is left out so that libpq can fill it from the service or its own defaults.
    // The mode is never empty, and a keyword given outright wins over the service file, so a
    // service cannot weaken it.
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
    add("target_session_attrs", targetSession);
    address.hosts = hostsOf(host, port);
    // Reads address.answerMs, so it must come after that is set.
    addKeepalives(address);
    address.keywords.append({QByteArrayLiteral("application_name"), applicationName()});
    const ServerTexts& t = kTexts.server;
    // With a service, an absent database or user may come from it, and the text then reads "(the
    // service's or the user's name)".
    const QString unnamed = service.isEmpty() ? QString() : t.serviceOr(edition);
    // All four values go into one arg call, which replaces in a single pass, so a "%2" inside a
    // host or database name stays as it is.
    address.shown = t.address(edition).arg(
        where(host, port, service, edition), database.isEmpty() ? t.userName(edition).arg(unnamed) : database,
        user.isEmpty() ? t.fromLogin(edition).arg(unnamed) : user, tls(host, service, mode, caFile, edition));
    // Every description starts with the server's kind (onService alone).
    address.named = address.shown.mid(t.onService(edition).size()).trimmed();
    return address;
}

} // namespace natal
