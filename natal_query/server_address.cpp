// SPDX-License-Identifier: GPL-3.0-or-later
#include "server_address.h"

#include "database_error.h"

namespace natal {

// Turns the program's connection settings into keyword and value pairs for libpq, and tells
// whether the settings ask for a server at all.
ServerAddress serverAddress(const ConnectionString& settings)
{
    // Checked before anything is copied, so a refused password reaches neither the keywords nor
    // the text for messages.
    for (const char* key : {"Password", "Pwd"}) {
        if (!settings.value(QString::fromLatin1(key)).isEmpty())
            throw ConnectionError(QStringLiteral("A password does not belong in the connection string; "
                                                 "put it in ~/.pgpass, readable only by its owner"));
    }
    ServerAddress address;
    const std::pair<const char*, const char*> keys[] = {
        {"Host", "host"}, {"Port", "port"}, {"Database", "dbname"}, {"User", "user"}, {"Service", "service"}};
    for (const auto& [key, keyword] : keys) {
        const QString value = settings.value(QString::fromLatin1(key));
        // An empty setting is left out rather than sent, which leaves libpq to its own default for
        // that keyword.
        if (!value.isEmpty())
            address.keywords.append(std::pair(QByteArray(keyword), value.toUtf8()));
    }
    const QString mode = settings.value(QStringLiteral("SSL Mode"));
    // With no mode given, the server's certificate and host name must both check out; a given mode
    // replaces that.
    address.keywords.append(
        std::pair(QByteArray("sslmode"), mode.isEmpty() ? QByteArray("verify-full") : mode.toUtf8()));
    address.keywords.append(std::pair(QByteArray("connect_timeout"), QByteArray("5")));
    address.shown = QStringLiteral("%1/%2").arg(settings.value(QStringLiteral("Host")),
                                                settings.value(QStringLiteral("Database")));
    return address;
}

bool isServerProvider(const ConnectionString& settings)
{
    return settings.provider().compare(QStringLiteral("PostgreSQL"), Qt::CaseInsensitive) == 0;
}

} // namespace natal
