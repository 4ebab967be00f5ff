// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/text/edition.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace natal::testing {

// A PostgreSQL cluster of the tests' own (tests/test_server.sh makes it):
// initdb and pg_ctl from /usr/lib/postgresql/<version>/bin, run as the
// unprivileged postgres user when root, data and Unix socket under a short
// /tmp folder. Every test takes a database of its own (createDatabase), so
// tests that write can run side by side on one cluster. A fault of the
// cluster itself ends the test program with its reason: nothing a test
// checks can be trusted after it.
class TestServer
{
public:
    // The cluster the CTest fixture started (hospital_add_server_test),
    // named by NATAL_TEST_SERVER. Call NATAL_REQUIRE_TEST_SERVER() in the
    // test's initTestCase first: without the fixture it skips outside CI and
    // fails in CI, where these tests must always run.
    static TestServer& shared();
    // Whether shared() has a running cluster; why not in whyNot otherwise.
    static bool sharedAvailable(QString* whyNot = nullptr);
    // A private cluster, stopped and removed with the object: for a test
    // that stops the server, or one reached over TCP with TLS on 127.0.0.1
    // (a free port, a certificate signed by caFile(), TLS connections only).
    static std::unique_ptr<TestServer> startOwn(bool tcpWithTls = false);
    // A streaming standby of `primary` (a private cluster), started on a
    // socket folder of its own, stopped and removed with the object.
    static std::unique_ptr<TestServer> startStandbyOf(const TestServer& primary);

    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    QString socketFolder() const { return FFolder; }
    // The Unix socket itself, in socketFolder().
    QString socketFile() const { return FFolder + QStringLiteral("/.s.PGSQL.") + QString::number(FPort); }
    int tcpPort() const { return FTls ? FPort : 0; } // 0 without TCP
    QString caFile() const;                          // empty without TLS
    QString user() const { return QStringLiteral("postgres"); }
    // The edition's sample file (built from sql/*.sql), whose rows
    // createDatabase copies.
    static QString sampleFile(platform::Edition edition);

    // A new database of a name no other test uses, with the edition's schema
    // (sql/postgres_*.sql) loaded and, when asked, the rows of the edition's
    // sample file copied in. Gives its name.
    QString createDatabase(platform::Edition edition, bool withSampleRows);
    // "Provider=PostgreSQL;Host=<socket folder>;Database=…;User=…", with the
    // port where it is not the default one; `login` in place of user() where given.
    QString connectionString(const QString& database, const QString& login = {}) const;
    // The same database over TCP with TLS, verified against caFile();
    // only for a cluster started with tcpWithTls.
    QString tlsConnectionString(const QString& database) const;
    // libpq's "key=value" form over the socket, for a test's own connections.
    QByteArray libpqConnectionInfo(const QString& database) const;
    // A CA of its own in `folder` that signed no server's certificate, as a
    // forger's would be; gives its certificate's file, or nothing on failure.
    static QString makeUnrelatedCa(const QString& folder);

    // The server goes away (sessions ended) and comes back with its data;
    // only for a private cluster.
    void stop();
    void start();
    // A standby becomes a primary that takes changes.
    void promote();

private:
    TestServer(const QString& link, bool owned, bool tls);
    void readFolder();
    void runScript(const QStringList& arguments) const;

    QString FLink;   // the symbolic link test_server.sh keeps to the folder
    QString FFolder; // the short /tmp folder: socket, data, certificates
    int FPort = 5432;
    bool FOwned = false;
    bool FTls = false;
    std::unique_ptr<QTemporaryDir> FLinkFolder;
};

} // namespace natal::testing

// For a server test's initTestCase: the shared cluster or a clear skip
// (outside CI) or failure (CI) for the whole test program.
#define NATAL_REQUIRE_TEST_SERVER()                                                                                    \
    do {                                                                                                               \
        QString whyNot_;                                                                                               \
        if (!natal::testing::TestServer::sharedAvailable(&whyNot_)) {                                                  \
            if (qEnvironmentVariableIsSet("CI"))                                                                       \
                QFAIL(qPrintable(whyNot_));                                                                            \
            QSKIP(qPrintable(whyNot_));                                                                                \
        }                                                                                                              \
    } while (false)
