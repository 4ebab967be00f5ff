// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "connection_string.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

namespace natal {

// The libpq connection keywords a "Provider=PostgreSQL;…" connection string stands for.
struct ServerAddress
{
    QList<std::pair<QByteArray, QByteArray>> keywords; // for PQconnectStartParams; no password ever
    QString shown;                                     // where it connects, for messages
};

ServerAddress serverAddress(const ConnectionString& settings); // raises ConnectionError
bool isServerProvider(const ConnectionString& settings);       // Provider=PostgreSQL (any case)

} // namespace natal
