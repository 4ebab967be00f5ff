// SPDX-License-Identifier: GPL-3.0-or-later
// The birth records' one table of columns against the schemas that make
// them, read from their catalogues: the file's, as the sample files built
// from sql/babainfo.sql and sql/babiesinfo.sql hold it, and the server's,
// sql/postgres_*.sql loaded into the tests' cluster.
#include "records/records_schema.h"
#include "testing/test_server.h"

#include <QMap>
#include <QTest>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <memory>

using natal::ResultColumn;
using natal::testing::TestServer;
using platform::Edition;

// Brings both sides of each comparison to one shape, a map from table name to its "name type"
// lines, so that a single compare serves SQLite and PostgreSQL alike. The wanted side is built
// from recordTables() with a function that names the types for one engine; the found side is
// queried from that engine's own catalogue. Both tests run once for each edition, since table and
// column names depend on it.
Q_DECLARE_METATYPE(Edition)

namespace {

// Each table's columns in their order, "name type" each.
using Catalogue = QMap<QString, QStringList>;

// The map sorts its keys, so the order of the tables does not matter, but each list keeps the
// order of its columns, and a column out of place fails the comparison.
Catalogue expected(Edition edition, QString (*typeOf)(ResultColumn::Kind))
{
    Catalogue tables;
    for (const natal::SchemaTable& table : natal::recordTables()) {
        QStringList& columns = tables[table.name(edition)];
        for (const natal::SchemaColumn& column : table.columns)
            columns << column.name(edition) + u' ' + typeOf(column.kind);
    }
    return tables;
}

// Rows of one statement, their columns joined by a blank.
QStringList rowsOf(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* statement = nullptr;
    // QCOMPARE and QVERIFY return without a value, so they cannot be used in a helper that returns
    // rows; a statement that does not prepare ends the run instead.
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        qFatal("%s: %s", qPrintable(sql), sqlite3_errmsg(db));
    QStringList rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QStringList values;
        for (int column = 0; column < sqlite3_column_count(statement); ++column)
            values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
        rows << values.join(u' ');
    }
    sqlite3_finalize(statement);
    return rows;
}

Catalogue fileCatalogue(const QString& path)
{
    sqlite3* opened = nullptr;
    // Opened read-only, so a wrong path does not leave a new, empty database behind.
    sqlite3_open_v2(path.toUtf8().constData(), &opened, SQLITE_OPEN_READONLY, nullptr);
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(opened, &sqlite3_close);
    Catalogue tables;
    for (const QString& table : rowsOf(db.get(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        tables[table] = rowsOf(db.get(), QStringLiteral("SELECT name, type FROM pragma_table_info('%1')").arg(table));
    return tables;
}

Catalogue serverCatalogue(const QByteArray& connectionInfo)
{
    const std::unique_ptr<PGconn, decltype(&PQfinish)> connection(PQconnectdb(connectionInfo.constData()), &PQfinish);
    // Attribute numbers above 0 leave out the system columns, and dropped columns stay in
    // pg_attribute until filtered out. Ordering by attnum gives the order of declaration, which
    // the lists are compared in. format_type includes a length or precision, so a differing one
    // fails too.
    const std::unique_ptr<PGresult, decltype(&PQclear)> result(
        PQexec(connection.get(),
               "SELECT c.relname, a.attname, pg_catalog.format_type(a.atttypid, a.atttypmod) "
               "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid "
               "WHERE c.relnamespace = 'public'::regnamespace AND c.relkind = 'r' "
               "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY c.relname, a.attnum"),
        &PQclear);
    // A failed connection also ends here: PQexec then gives no result, which PQresultStatus
    // reports as a fatal error. The connection must outlive this check, as the message is read
    // from it.
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        qFatal("%s", PQerrorMessage(connection.get()));
    Catalogue tables;
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        tables[QString::fromUtf8(PQgetvalue(result.get(), row, 0))]
            << QString::fromUtf8(PQgetvalue(result.get(), row, 1)) + u' '
                + QString::fromUtf8(PQgetvalue(result.get(), row, 2));
    }
    return tables;
}

void compareCatalogues(const Catalogue& found, const Catalogue& wanted)
{
    // With the keys equal, walking the wanted tables alone covers the found ones too. A failure
    // here returns from this helper only, and the calling test goes on.
    QCOMPARE(found.keys(), wanted.keys());
    for (auto table = wanted.cbegin(); table != wanted.cend(); ++table)
        QCOMPARE(found.value(table.key()), table.value());
}

} // namespace

class TestRecordsSchema : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileSchema_data() { addEditions(); }
    // The file's declared types are also what the grid reads each column
    // as: a tariff declared otherwise would not show as money.
    void fileSchema()
    {
        QFETCH(Edition, edition);
        compareCatalogues(fileCatalogue(TestServer::sampleFile(edition)), expected(edition, &natal::fileTypeOf));
        for (const natal::SchemaTable& table : natal::recordTables()) {
            // Turning a kind into its file type and back must give the same kind, so two kinds in
            // use cannot share a declared type that reads back as just one of them.
            for (const natal::SchemaColumn& column : table.columns)
                QCOMPARE(ResultColumn::kindOf(natal::fileTypeOf(column.kind)), column.kind);
        }
    }

    void serverSchema_data() { addEditions(); }
    void serverSchema()
    {
        NATAL_REQUIRE_TEST_SERVER();
        QFETCH(Edition, edition);
        TestServer& server = TestServer::shared();
        const QString database = server.createDatabase(edition, false);
        compareCatalogues(serverCatalogue(server.libpqConnectionInfo(database)),
                          expected(edition, &natal::serverTypeOf));
    }

private:
    // Private and not a slot, so QTest does not run it as a test. The column's name and type must
    // match the QFETCH in both tests.
    static void addEditions()
    {
        QTest::addColumn<Edition>("edition");
        QTest::newRow("af") << Edition::Afrikaans;
        QTest::newRow("en") << Edition::English;
    }
};

QTEST_GUILESS_MAIN(TestRecordsSchema)
#include "tst_records_schema.moc"
