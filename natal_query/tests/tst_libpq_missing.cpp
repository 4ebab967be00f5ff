// SPDX-License-Identifier: GPL-3.0-or-later
// Built against a client library for database servers that is not there
// (the on-demand loader looks for a name no system has): a desk asked for a
// server is told so as a connection that failed, and the program goes on.
#include "records/database_error.h"
#include "server_engine/libpq_on_demand.h"
#include "session/database_connection.h"

#include <QTest>

using natal::DatabaseConnection;
using natal::DatabaseError;
using natal::StartState;

class TestLibpqMissing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void serverIsRefusedByName();
    void startLeavesTheWindowUnconnected();
};

void TestLibpqMissing::serverIsRefusedByName()
{
    QVERIFY(natal::libpqMissing().contains(QStringLiteral("libpq-absent.so.5")));
    DatabaseConnection connection;
    connection.setConnectionString(QStringLiteral("Provider=PostgreSQL;Host=/run/postgresql;Database=births"));
    // Asked twice: the second opening tries again and says the same.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            connection.open();
            QFAIL("opened without the client library");
        } catch (const DatabaseError& error) {
            const QString text = error.message();
            QVERIFY2(text.startsWith(QStringLiteral("Cannot connect to the database server ")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral(": the client library for database servers cannot be loaded "
                                                  "(libpq-absent.so.5: cannot open shared object file")),
                     qPrintable(text));
        }
        QVERIFY(!connection.isOpen());
    }
}

void TestLibpqMissing::startLeavesTheWindowUnconnected()
{
    DatabaseConnection connection;
    QList<bool> told;
    connection.onConnectionChange([&told](bool connected) { told << connected; });
    connection.setConnectionString(QStringLiteral("Provider=PostgreSQL;Host=/run/postgresql;Database=births"));
    QCOMPARE(connection.connectAtStart(), StartState::NotConnected);
    QCOMPARE(told, QList<bool>{false});
    QVERIFY(!connection.isOpen());
}

QTEST_GUILESS_MAIN(TestLibpqMissing)
#include "tst_libpq_missing.moc"
