// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <libpq-fe.h>

namespace natal {

// The database server's client library (libpq) is not among what the
// programs are linked with: a desk whose records are a file would load it,
// and the TLS, Kerberos and LDAP libraries it brings, at every start for
// nothing. Every function of <libpq-fe.h> that a client of ours may call is
// defined in libpq_on_demand.cpp instead, as a forwarder to the library's
// own, which is loaded at the first call (or at the first libpqMissing()).
//
// Empty once the library is loaded; else why it cannot be, as a reason for
// the connection's error. A forwarder called while the library is missing
// ends the program, so every way to a server asks this first.
QString libpqMissing();

} // namespace natal
