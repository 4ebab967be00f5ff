// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/wait_limits.h"
#include "settings/connection_string.h"

#include "platform/text/edition.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

namespace natal {

// The libpq connection keywords a "Provider=PostgreSQL;…" connection string
// stands for. The connection string's own keys, matched without regard to
// case: Host (a name or address for TCP, a folder starting with "/" for the
// server's Unix socket), Port, Database, User, Service (a name in the
// PostgreSQL service file), SSL Mode (disable | require | verify-ca |
// verify-full, verify-full when not given), CA File (the hospital's CA
// certificate, PEM, an absolute path), Answer Timeout (whole seconds, 5
// to 600, that the server may send nothing while the program waits for it;
// 30 when not given) and Target Session Attrs (any, or read-write: only a
// server that takes changes, not a standby). Host may list several hosts,
// separated by commas, tried in turn (Port then one port for all, or one
// for each). Persist Security Info may stand and means nothing here.
//
// Over TCP the server's certificate is verified against the CA file unless
// the setting says otherwise: Debian's client library does not look in the
// system's certificate store, so without the CA file a verified connection
// could only fail. A password is never taken from the setting; credentials
// come from ~/.pgpass, the service file, or the server's peer or Kerberos
// login. The connection's TCP keepalives and its TCP user timeout follow
// the answer timeout, so that a path that drops packets is found as soon as
// one that stalls.
struct ServerAddress
{
    QList<std::pair<QByteArray, QByteArray>> keywords; // for PQconnectStartParams; no password ever
    // Host by host, in the order tried: each one's "host" (and "port")
    // keywords in place of those of `keywords`. Empty without a Host.
    QList<QList<std::pair<QByteArray, QByteArray>>> hosts;
    QString shown; // where it connects, for --show-connection and the copy tool
    // The same after "the database server" in a message: without the
    // server's kind in front, which would say "server" twice.
    QString named;
    int answerMs = WaitLimits::kAnswerMs; // Answer Timeout, for WaitLimits::answerMs
};

// Raises ConnectionError for an unknown key, a password, a bad port, SSL
// Mode or Answer Timeout, and a TCP host that is to be verified without a CA file. Connects to
// nothing. The keywords are meant for expand_dbname = 0: a database name is
// a name, never a connection string of its own. The refusals and `shown` are
// in `edition`'s language.
ServerAddress serverAddress(const ConnectionString& settings, platform::Edition edition = platform::Edition::English);
// Provider=PostgreSQL, in any case.
bool isServerProvider(const ConnectionString& settings);

// The client library's message on a connection that failed or was lost, as
// a clause of the program's own sentence: without the blanks around it and
// without its closing mark ("…on that socket?"), which the sentence around
// it, or the error report's full stop, would otherwise follow with another.
QString connectionFailure(const char* message);

// A connection string key that would carry a password (Password, Pwd, any
// case; also the file engine's database password keys).
bool isPasswordKey(const QString& key);
// What the user reads when a connection string holds a password.
QString passwordRefusedText(const QString& key, platform::Edition edition = platform::Edition::English);

} // namespace natal
