// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/records_copy.h"
#include "settings/connection_string.h"
#include "settings/server_address.h"
#include "testing/server_path.h"
#include "testing/test_server.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <memory>

using natal::CopyError;
using natal::CopyFailure;
using natal::RecordsCopy;
using natal::testing::TestServer;
using platform::Edition;

// Checks copying a birth-records file into PostgreSQL, and comparing the two, against a running
// test server, first by calling RecordsCopy and then by running the command-line tool as a child
// process. A test typically takes a new database, puts a changed copy of a sample file in a
// temporary folder, runs the operation, and then reads the tables through its own libpq and SQLite
// handles, so the result is judged apart from the code under test. Expected failures come back as
// CopyError values through failureOf. The _data slots supply rows that the slot of the same name
// fetches by column name, and declaring the metatype lets Edition travel in such a column.
Q_DECLARE_METATYPE(Edition)

namespace {

using Connection = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;
using Database = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;
using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// The order matters: tests match it position by position against the tables that copy and compare
// report, and use 0, 1 and 2 as indexes for doctors, parents and babies.
QStringList tablesOf(Edition edition)
{
    return edition == Edition::Afrikaans ? QStringList{"Dokters", "Ouers", "Babas"}
                                         : QStringList{"Doctors", "Parents", "Babies"};
}

// Tests that need a further option, such as Answer Timeout, append it to the connection string and
// build the address themselves.
natal::ServerAddress addressOf(const QString& database)
{
    return natal::serverAddress(natal::ConnectionString(TestServer::shared().connectionString(database)));
}

// Gives the test a session of its own. Because it is separate from the one that does the copying,
// it sees only what was committed.
Connection connectTo(const QString& database)
{
    // The handle is owned before its status is looked at, since libpq hands back an object for a
    // failed connection too, and that object holds the error text and still needs PQfinish.
    Connection connection(PQconnectdb(TestServer::shared().libpqConnectionInfo(database).constData()), &PQfinish);
    if (PQstatus(connection.get()) != CONNECTION_OK)
        qFatal("%s", PQerrorMessage(connection.get()));
    return connection;
}

// Runs one statement and ends the whole test program if it fails, so callers can use the result
// without checking it. Outside an explicit BEGIN the statement commits by itself and other
// sessions see its effect at once.
Result query(PGconn* connection, const QString& sql)
{
    Result result(PQexec(connection, sql.toUtf8().constData()), &PQclear);
    // PQresultStatus reports a null result as a fatal error, so running out of memory ends up in
    // the same branch as a refused statement.
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        qFatal("%s: %s", qPrintable(sql), PQerrorMessage(connection));
    return result;
}

Database openFile(const QString& path)
{
    sqlite3* opened = nullptr;
    // Without SQLITE_OPEN_CREATE a wrong path is an error; with it, SQLite would make a new empty
    // database there.
    const int status = sqlite3_open_v2(path.toUtf8().constData(), &opened, SQLITE_OPEN_READWRITE, nullptr);
    // SQLite usually gives a handle even when opening fails, and it must be closed as well, so it
    // gets its owner before the status is checked.
    Database file(opened, &sqlite3_close);
    if (status != SQLITE_OK)
        qFatal("%s: %s", qPrintable(path), sqlite3_errmsg(opened));
    return file;
}

// The edition's sample file, copied into `folder` and changed by `statements`.
QString fixtureFile(const QTemporaryDir& folder, Edition edition, const QStringList& statements)
{
    const QString sample = TestServer::sampleFile(edition);
    const QString path = folder.filePath(QFileInfo(sample).fileName());
    // QFile::copy does not overwrite, so a file left by an earlier call with the same folder has
    // to go first.
    QFile::remove(path);
    // The copy takes over the sample's permissions. Setting owner read and write lets the
    // statements below change it even when the sample itself is read-only.
    if (!QFile::copy(sample, path) || !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner))
        qFatal("cannot copy %s", qPrintable(sample));
    // This handle closes on return, so the caller gets a path to a file with all changes written
    // and no connection of the test's still open on it.
    const Database file = openFile(path);
    for (const QString& statement : statements) {
        if (sqlite3_exec(file.get(), statement.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("%s: %s", qPrintable(statement), sqlite3_errmsg(file.get()));
    }
    return path;
}

// A value as both engines give it, comparable: numbers as the double they
// stand for, text as it is.
QString comparable(const QString& text, bool number)
{
    // Seventeen significant digits tell any two doubles apart. The server's "520.0000" and the
    // file's "520" both become "520", while 3.1000000000000023 stays distinct from 3.1. Text that
    // does not parse would become 0, so `number` must be true only for numeric values.
    return number ? QString::number(text.toDouble(), 'g', 17) : text;
}

// The table's rows in the file, sorted, and the names of its columns.
QStringList fileRows(const QString& path, const QString& table, QStringList& columns)
{
    const Database file = openFile(path);
    sqlite3_stmt* prepared = nullptr;
    sqlite3_prepare_v2(file.get(), QStringLiteral("SELECT * FROM %1").arg(table).toUtf8().constData(), -1, &prepared,
                       nullptr);
    // Declared after `file` and so destroyed before it: sqlite3_close refuses to close a database
    // that still has an unfinalized statement.
    const Statement rows(prepared, &sqlite3_finalize);
    // The names are an output that callers pass on to serverRows, so that both sides list their
    // values in the same column order.
    columns.clear();
    for (int column = 0; column < sqlite3_column_count(prepared); ++column)
        columns << QString::fromUtf8(sqlite3_column_name(prepared, column));
    QStringList all;
    while (sqlite3_step(prepared) == SQLITE_ROW) {
        QStringList values;
        for (int column = 0; column < columns.size(); ++column) {
            // Every digit of a double: SQLite's own text of one keeps only 15.
            switch (sqlite3_column_type(prepared, column)) {
            case SQLITE_NULL:
                // A marker of its own keeps a null apart from an empty text, which would otherwise
                // join to the same line. serverRows writes the same marker.
                values << QStringLiteral("<null>");
                break;
            case SQLITE_FLOAT:
                values << QString::number(sqlite3_column_double(prepared, column), 'g', 17);
                break;
            default:
                // Integers go through the same double form as the server's numbers, because SQLite
                // types each value by itself: a tariff may be stored as the integer 520 in one row
                // and as 480.1235 in another.
                values << comparable(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(prepared, column))),
                    sqlite3_column_type(prepared, column) == SQLITE_INTEGER);
            }
        }
        all << values.join(u'|');
    }
    // The query asks for no order, so both sides are sorted before they are compared. Repeated
    // rows stay in the list, and a row stored twice still shows as a difference.
    all.sort();
    return all;
}

// Reads the named columns of a server table in the form fileRows gives, so that the two lists can
// be compared directly.
QStringList serverRows(PGconn* connection, const QString& table, const QStringList& columns)
{
    // The names are mixed case, and PostgreSQL folds unquoted names to lower case, so without
    // quotes the tables and columns would not be found.
    QStringList quoted;
    for (const QString& column : columns)
        quoted << u'"' + column + u'"';
    const Result result = query(connection,
                                QStringLiteral("SELECT %1 FROM \"%2\"").arg(quoted.join(QStringLiteral(", ")), table));
    QStringList all;
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        QStringList values;
        for (int column = 0; column < columns.size(); ++column) {
            // The column's type decides the form here, whereas fileRows goes by each value's type.
            // Types outside the numeric ones below, such as dates, are compared as the text the
            // server sends.
            const Oid type = PQftype(result.get(), column);
            // PQgetvalue gives an empty string for a null, so the null has to be asked for
            // separately.
            values << (PQgetisnull(result.get(), row, column)
                           ? QStringLiteral("<null>")
                           : comparable(QString::fromUtf8(PQgetvalue(result.get(), row, column)),
                                        type == 23 || type == 20 || type == 701
                                            || type == 1700)); // int4 int8 float8 numeric
        }
        all << values.join(u'|');
    }
    all.sort();
    return all;
}

qint64 rowCount(PGconn* connection, const QString& table)
{
    // The unnamed result lives until the end of this full expression, so the value is read and
    // converted before PQclear frees it.
    return QByteArray(
               PQgetvalue(query(connection, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).get(), 0, 0))
        .toLongLong();
}

// The whole text against a pattern in which * stands for any text.
bool matches(const QString& text, const QString& pattern)
{
    // The text between the stars is escaped, so brackets, dots and backslashes in a pattern stand
    // for themselves. "Babies row 1 (Surname *, FirstName *): *2008-02-30*" has four stars and
    // gives five pieces, the last of them empty, joined by four ".*".
    QStringList pieces;
    for (const QString& piece : pattern.split(u'*'))
        pieces << QRegularExpression::escape(piece);
    // Anchoring makes the pattern cover the whole text, so words before or after the expected line
    // fail the match. The dot does not match a line break, so a star cannot run over into another
    // line.
    return QRegularExpression(QRegularExpression::anchoredPattern(pieces.join(QStringLiteral(".*"))))
        .match(text)
        .hasMatch();
}

// Runs the work and turns a thrown CopyError into a return value, so a test can check its cause,
// message and rows in turn. Exceptions of other types pass through to QtTest.
template <class Work>
CopyError failureOf(Work work)
{
    try {
        work();
    } catch (const CopyError& error) {
        return error;
    }
    // When nothing was thrown the cause is still ServerRefused, so tests that expect that cause
    // must also check the message to know that a failure really happened.
    return CopyError(CopyFailure::ServerRefused, QStringLiteral("no failure"));
}

} // namespace

// QtTest finds the private slots through the meta-object and runs them in the order declared. Each
// data row creates its own database, so no test depends on rows or locks that another left behind.
class TestRecordsCopy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this once before the test functions, and runs none of them if it fails or
    // skips.
    void initTestCase() { NATAL_REQUIRE_TEST_SERVER(); }

    void copiesTheFileOnce_data()
    {
        QTest::addColumn<Edition>("edition");
        // SQL run on the temporary copy of the file before the test uses it; an empty list leaves
        // the sample's contents as they are.
        QTest::addColumn<QStringList>("changes");
        QTest::newRow("af sample") << Edition::Afrikaans << QStringList();
        QTest::newRow("en sample") << Edition::English << QStringList();
        // Marks that would break a statement the values were spliced into,
        // and a weight whose last digit a 15-digit text would lose.
        QTest::newRow("en quotes, marks, exact weight")
            << Edition::English
            << QStringList{R"(UPDATE Parents SET Surname = 'O''Brien "$1"; --', Suburb = 'a\b' WHERE rowid = 1001)",
                           "UPDATE Babies SET Weight = 3.1000000000000023 WHERE rowid = 3"};
        // 480.1235 uses all four decimals of the server's numeric(19,4) column and must arrive
        // unchanged. listsRefusedRows covers the other side of that limit with 480.123456.
        QTest::newRow("af money to the last decimal kept")
            << Edition::Afrikaans << QStringList{"UPDATE Dokters SET Tarief = 480.1235 WHERE rowid = 1"};
    }

    // Copies once and compares every value, then copies again into the filled tables, which must
    // be refused without adding a row.
    void copiesTheFileOnce()
    {
        QFETCH(Edition, edition);
        QFETCH(QStringList, changes);
        QTemporaryDir folder;
        const QString path = fixtureFile(folder, edition, changes);
        // With false the tables are there but without the sample rows, which the copy needs, as it
        // refuses tables that hold rows.
        const QString database = TestServer::shared().createDatabase(edition, false);
        const Connection server = connectTo(database);

        const natal::CopyResult copied = RecordsCopy::copy(path, addressOf(database));
        QCOMPARE(copied.edition, edition);
        QCOMPARE(copied.tables.size(), 3);
        const QStringList tables = tablesOf(edition);
        // Kept beyond the loop, since the row counts are needed again after the second copy.
        QHash<QString, QStringList> rows;
        for (int i = 0; i < tables.size(); ++i) {
            QStringList columns;
            // Must come before the call to serverRows below, because it fills `columns`.
            rows[tables[i]] = fileRows(path, tables[i], columns);
            QCOMPARE(copied.tables[i].table, tables[i]);
            QCOMPARE(copied.tables[i].rows, rows[tables[i]].size());
            QCOMPARE(serverRows(server.get(), tables[i], columns), rows[tables[i]]);
        }

        // All three tables hold rows by now, so the message has to name each of them, and the
        // unchanged counts show that the refused run stored nothing.
        const CopyError again = failureOf([&] { RecordsCopy::copy(path, addressOf(database)); });
        QCOMPARE(again.failure(), CopyFailure::TablesHoldRows);
        for (const QString& table : tables) {
            QVERIFY2(again.message().contains(table), qPrintable(again.message()));
            QCOMPARE(rowCount(server.get(), table), rows[table].size());
        }
    }

    // Only the table that holds rows is named, and the others stay empty.
    void refusesTablesHoldingRows_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("insert");
        // The row goes into the parents table, the middle one in copying order, so the test would
        // notice a copy that filled the doctors before it found the obstacle.
        QTest::newRow("af") << Edition::Afrikaans
                            << R"(INSERT INTO "Ouers" ("RekNom", "Van", "Woonbuurt") VALUES (1, 'Eerste', 'Dorp'))";
        QTest::newRow("en") << Edition::English
                            << R"(INSERT INTO "Parents" ("AccNom", "Surname", "Suburb") VALUES (1, 'First', 'Town'))";
    }

    void refusesTablesHoldingRows()
    {
        QFETCH(Edition, edition);
        QFETCH(QString, insert);
        const QString database = TestServer::shared().createDatabase(edition, false);
        const Connection server = connectTo(database);
        // Committed at once, so the copy's own connection sees the row.
        query(server.get(), insert);

        const CopyError error = failureOf(
            [&] { RecordsCopy::copy(TestServer::sampleFile(edition), addressOf(database)); });
        QCOMPARE(error.failure(), CopyFailure::TablesHoldRows);
        const QStringList tables = tablesOf(edition);
        QVERIFY2(error.message().contains(tables[1]), qPrintable(error.message()));
        // Naming an empty table would send the user to the wrong place, so the absence of the
        // other two names is checked as well.
        QVERIFY2(!error.message().contains(tables[0]) && !error.message().contains(tables[2]),
                 qPrintable(error.message()));
        // The counts 0, 1 and 0 show that the copy neither filled the empty tables nor touched the
        // row that was there.
        QCOMPARE(rowCount(server.get(), tables[0]), 0);
        QCOMPARE(rowCount(server.get(), tables[1]), 1);
        QCOMPARE(rowCount(server.get(), tables[2]), 0);
    }

    // Every refused row is listed in the file's order, whether this side or
    // the server found it, and nothing is copied, not even the good rows.
    void listsRefusedRows_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QStringList>("expected"); // wildcard patterns of the lines
        // PostgreSQL itself would accept two of these values: NaN is a valid double precision
        // value, and 20080302 reads as 2 March 2008. They must be refused all the same. 30
        // February is a well-formed date that does not exist, and its pattern fixes only the
        // value, leaving the wording open.
        QTest::newRow("af") << Edition::Afrikaans
                            << QStringList{"UPDATE Dokters SET Tarief = 'abc' WHERE rowid = 2",
                                           "UPDATE Babas SET Geb = '2008-02-30' WHERE rowid = 1",
                                           "UPDATE Babas SET Gewig = 'NaN' WHERE rowid = 2",
                                           "UPDATE Babas SET Geb = '20080302' WHERE rowid = 4"}
                            << QStringList{R"(Dokters row 2 (PraktykNom NEL405): Tarief text "abc" is not a number)",
                                           "Babas row 1 (Van *, Voornaam *): *2008-02-30*",
                                           R"(Babas row 2 (Van *, Voornaam *): Gewig text "NaN" is not a number)",
                                           R"(Babas row 4 (Van *, Voornaam *): Geb "20080302" is not a date*)"};
        // The same kinds of fault in the English tables, with a fraction, 2.5, in DaysInHosp in
        // place of the date without dashes. That pattern requires only that the row and the quoted
        // value appear.
        QTest::newRow("en") << Edition::English
                            << QStringList{"UPDATE Doctors SET Tariff = 'abc' WHERE rowid = 2",
                                           "UPDATE Babies SET DOB = '2008-02-30' WHERE rowid = 1",
                                           "UPDATE Babies SET Weight = 'NaN' WHERE rowid = 2",
                                           "UPDATE Babies SET DaysInHosp = 2.5 WHERE rowid = 3"}
                            << QStringList{
                                   R"(Doctors row 2 (PracNum NEL405): Tariff text "abc" is not a number)",
                                   "Babies row 1 (Surname *, FirstName *): *2008-02-30*",
                                   R"(Babies row 2 (Surname *, FirstName *): Weight text "NaN" is not a number)",
                                   R"(Babies row 3 (Surname *, FirstName *): *"2.5"*)"};

        // Values the server would take and change: rounded, cut short, or
        // with characters replaced.
        QTest::newRow("af money past the fourth decimal")
            << Edition::Afrikaans << QStringList{"UPDATE Dokters SET Tarief = 480.123456 WHERE rowid = 1"}
            << QStringList{"Dokters row 1 (PraktykNom ABR112): Tarief 480.123456 has more decimals than the "
                           "server's money column keeps (4)*"};
        // The changes are deliberately not in the expected order: the Parents line must come
        // before the Babies lines because tables are listed in copying order. The byte C3 starts a
        // two-byte UTF-8 character that never ends, and FF cannot occur in UTF-8 at all; both are
        // shown as \x escapes. In the last row the damaged FirstName also belongs to the row's
        // label, so it is escaped in both places.
        QTest::newRow("en money, time of day, bytes not UTF-8, NUL")
            << Edition::English
            << QStringList{"UPDATE Doctors SET Tariff = 0.00001 WHERE rowid = 5",
                           "UPDATE Babies SET DOB = '2008-03-02 10:30' WHERE rowid = 1",
                           "UPDATE Parents SET Surname = CAST(x'4672c3' AS TEXT) WHERE rowid = 1001",
                           "UPDATE Babies SET Surname = 'Fro' || char(0) || 'st' WHERE rowid = 2",
                           "UPDATE Babies SET FirstName = CAST(x'416eff' AS TEXT) WHERE rowid = 3"}
            << QStringList{"Doctors row 5 (PracNum SMI907): Tariff 0.00001 has more decimals*",
                           R"(Parents row 1001 (AccNom 1001): Surname "Fr\xC3" holds bytes that are not UTF-8 text)",
                           R"(Babies row 1 (Surname *, FirstName *): DOB "2008-03-02 10:30" holds a time of day*)",
                           R"(Babies row 2 (Surname *, FirstName *): Surname "Fro\0st" holds a NUL character*)",
                           R"(Babies row 3 (Surname *, FirstName An\xFF): FirstName "An\xFF" holds bytes that are )"
                           "not UTF-8 text"};
    }

    void listsRefusedRows()
    {
        QFETCH(Edition, edition);
        QFETCH(QStringList, changes);
        QFETCH(QStringList, expected);
        QTemporaryDir folder;
        const QString path = fixtureFile(folder, edition, changes);
        const QString database = TestServer::shared().createDatabase(edition, false);

        // The refusal arrives as one error that carries all the refused rows, not as one error for
        // each row.
        const CopyError error = failureOf([&] { RecordsCopy::copy(path, addressOf(database)); });
        QCOMPARE(error.failure(), CopyFailure::ValuesRefused);
        QStringList lines;
        for (const natal::RefusedRow& row : error.refused())
            lines << row.text();
        // QCOMPARE leaves the function when it fails, so the loop below can index both lists by
        // the same number.
        QCOMPARE(lines.size(), expected.size());
        for (int i = 0; i < lines.size(); ++i) {
            QVERIFY2(matches(lines[i], expected[i]), qPrintable(lines.join(u'\n')));
            // The message must hold the same lines as the structured list, so a caller that prints
            // only the message loses no row.
            QVERIFY(error.message().contains(lines[i]));
        }
        const Connection server = connectTo(database);
        // Most rows of the sample are good, and zero counts show that they were not stored either.
        for (const QString& table : tablesOf(edition))
            QCOMPARE(rowCount(server.get(), table), 0);
    }

    // Another desk's file against the server's copy of the sample: each row
    // counted by its values, so a row twice in the file is a difference.
    void comparesAnotherFile_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("change");
        // An index into tablesOf, with -1 when no table differs.
        QTest::addColumn<int>("table"); // the one table that differs, in the order copied
        QTest::addColumn<QStringList>("inFile");
        QTest::addColumn<QStringList>("onServer");
        QTest::newRow("af same") << Edition::Afrikaans << QString() << -1 << QStringList() << QStringList();
        QTest::newRow("en same") << Edition::English << QString() << -1 << QStringList() << QStringList();
        // A changed value shows up twice, once on each side. The file's line starts with its row
        // number and key, while the server's line holds values alone, with the tariff written as
        // 520 and not 520.0000.
        QTest::newRow("af tariff changed")
            << Edition::Afrikaans << "UPDATE Dokters SET Tarief = 520.25 WHERE rowid = 2" << 0
            << QStringList{"row 2 (PraktykNom NEL405): NEL405 | NEL M | 520.25"} << QStringList{"NEL405 | NEL M | 520"};
        // A row missing from the file appears only on the server's side, so `inFile` is empty.
        QTest::newRow("en baby gone") << Edition::English << "DELETE FROM Babies WHERE rowid = 1" << 2 << QStringList()
                                      << QStringList{"Frost | Emma | 2008-03-02 | 3.2 | F | 4 | NEL405 | 1001"};
        // The server holds this baby once and the file twice, which leaves one surplus row in the
        // file. Its row number is a star because SQLite picks the number of the inserted row, and
        // either of the two equal rows may be the one reported.
        QTest::newRow("en baby twice")
            << Edition::English << "INSERT INTO Babies SELECT * FROM Babies WHERE rowid = 1" << 2
            << QStringList{"row * (Surname Frost, FirstName Emma): Frost | Emma | 2008-03-02 "
                           "| 3.2 | F | 4 | NEL405 | 1001"}
            << QStringList();
    }

    void comparesAnotherFile()
    {
        QFETCH(Edition, edition);
        QFETCH(QString, change);
        QFETCH(int, table);
        QFETCH(QStringList, inFile);
        QFETCH(QStringList, onServer);
        QTemporaryDir folder;
        const QString path = fixtureFile(folder, edition, change.isEmpty() ? QStringList() : QStringList{change});
        // With true the database starts with the sample's rows, so `change` is the only source of
        // differences.
        const QString database = TestServer::shared().createDatabase(edition, true);

        const natal::Comparison comparison = RecordsCopy::compare(path, addressOf(database));
        QCOMPARE(comparison.edition, edition);
        QCOMPARE(comparison.equal(), table < 0);
        QCOMPARE(comparison.tables.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const natal::TableDifference& difference = comparison.tables[i];
            QCOMPARE(difference.table, tablesOf(edition)[i]);
            QStringList columns;
            const qsizetype rows = fileRows(path, difference.table, columns).size();
            // The tables other than the changed one must show no difference at all.
            const QStringList expectedInFile = i == table ? inFile : QStringList();
            QCOMPARE(difference.onlyOnServer, i == table ? onServer : QStringList());
            QCOMPARE(difference.onlyInFile.size(), expectedInFile.size());
            for (int row = 0; row < expectedInFile.size(); ++row)
                QVERIFY2(matches(difference.onlyInFile[row], expectedInFile[row]),
                         qPrintable(difference.onlyInFile[row]));
            // Every row in the file is either matched or listed as only in the file. For the baby
            // stored twice, a file of n + 1 rows with one surplus gives n the same; for the
            // deleted one, all n - 1 rows of the file match.
            QCOMPARE(difference.same, rows - difference.onlyInFile.size());
        }
    }

    // Money is compared as the exact decimals both sides hold: as doubles,
    // the server's amount and the file's (to a double's last digit) are one.
    void comparesMoneyExactly_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("onServer");
        QTest::addColumn<QString>("inFile");
        QTest::addColumn<QString>("fileRow");
        QTest::addColumn<QString>("serverRow");
        // Near 123456789012345 neighbouring doubles lie 1/64 apart, so .12 and .1234 both round to
        // .125 and would compare as equal.
        QTest::newRow("af") << Edition::Afrikaans
                            << R"(UPDATE "Dokters" SET "Tarief" = 123456789012345.1234 WHERE "PraktykNom" = 'NEL405')"
                            << "UPDATE Dokters SET Tarief = 123456789012345.12 WHERE rowid = 2"
                            << "row 2 (PraktykNom NEL405): NEL405 | NEL M | 123456789012345.12"
                            << "NEL405 | NEL M | 123456789012345.1234";
        // Here .67 and .6789 both round to 43/64, which is .671875, so only a comparison of the
        // decimals finds the difference.
        QTest::newRow("en") << Edition::English
                            << R"(UPDATE "Doctors" SET "Tariff" = 123456789012345.6789 WHERE "PracNum" = 'SMI907')"
                            << "UPDATE Doctors SET Tariff = 123456789012345.67 WHERE rowid = 5"
                            << "row 5 (PracNum SMI907): SMI907 | SMITH R | 123456789012345.67"
                            << "SMI907 | SMITH R | 123456789012345.6789";
    }

    void comparesMoneyExactly()
    {
        QFETCH(Edition, edition);
        QFETCH(QString, onServer);
        QFETCH(QString, inFile);
        QFETCH(QString, fileRow);
        QFETCH(QString, serverRow);
        QTemporaryDir folder;
        const QString path = fixtureFile(folder, edition, {inFile});
        const QString database = TestServer::shared().createDatabase(edition, true);
        // The unnamed connection stays open until the statement has finished and then closes, with
        // the change committed before compare reads the table.
        query(connectTo(database).get(), onServer);

        const natal::Comparison comparison = RecordsCopy::compare(path, addressOf(database));
        QVERIFY(!comparison.equal());
        // Both editions change the doctors table, which is the first one compared.
        QCOMPARE(comparison.tables.first().onlyInFile, QStringList{fileRow});
        QCOMPARE(comparison.tables.first().onlyOnServer, QStringList{serverRow});
    }

    // A server table made otherwise than its edition's schema file makes it
    // would change values as it takes them; nothing is copied.
    void refusesTablesMadeOtherwise_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("alter");
        QTest::addColumn<QString>("shown");
        // Two decimals would round a tariff of 480.1235 to 480.12 without any error from the
        // server.
        QTest::newRow("af money of two decimals")
            << Edition::Afrikaans << R"(ALTER TABLE "Dokters" ALTER COLUMN "Tarief" TYPE numeric(19,2))"
            << "Dokters.Tarief is numeric(19,2), not numeric(19,4)";
        // A real keeps only about six digits, so a weight such as 3.1000000000000023 would lose
        // its last ones.
        QTest::newRow("en weight of six digits")
            << Edition::English << R"(ALTER TABLE "Babies" ALTER COLUMN "Weight" TYPE real)"
            << "Babies.Weight is real, not double precision";
    }

    void refusesTablesMadeOtherwise()
    {
        QFETCH(Edition, edition);
        QFETCH(QString, alter);
        QFETCH(QString, shown);
        const QString database = TestServer::shared().createDatabase(edition, false);
        const Connection server = connectTo(database);
        query(server.get(), alter);

        // The sample is used as it is, so the altered column is the only reason left for a
        // refusal.
        const CopyError error = failureOf(
            [&] { RecordsCopy::copy(TestServer::sampleFile(edition), addressOf(database)); });
        QCOMPARE(error.failure(), CopyFailure::ServerRefused);
        // The message has to be checked too, because failureOf also gives ServerRefused when
        // nothing was thrown.
        QVERIFY2(error.message().contains(shown), qPrintable(error.message()));
        for (const QString& table : tablesOf(edition))
            QCOMPARE(rowCount(server.get(), table), 0);
    }

    // Another session's open change of a table, held past the wait for a
    // lock, at the shortest answer timeout: the copy waits the whole 10
    // seconds, in rounds within the timeout, and then names the lock;
    // nothing is copied.
    void waitsForAnotherSessionsLock()
    {
        const QString database = TestServer::shared().createDatabase(Edition::English, false);
        const Connection other = connectTo(database);
        // A table lock lasts until its transaction ends, and PostgreSQL rejects LOCK TABLE outside
        // a transaction block.
        query(other.get(), "BEGIN");
        // This is the mode that an INSERT or UPDATE takes. It conflicts with SHARE and stronger
        // modes but not with itself, so a copy that merely inserted rows would not wait here.
        query(other.get(), R"(LOCK TABLE "Babies" IN ROW EXCLUSIVE MODE)");
        // The timeout of 5 seconds is shorter than the 10 seconds of waiting. A single wait for
        // the lock would look like a silent server and end with a different message.
        const natal::ServerAddress address = natal::serverAddress(
            natal::ConnectionString(TestServer::shared().connectionString(database) + ";Answer Timeout=5"));
        const CopyError error = failureOf(
            [&] { RecordsCopy::copy(TestServer::sampleFile(Edition::English), address); });
        QCOMPARE(error.failure(), CopyFailure::ServerRefused);
        QVERIFY2(error.message().contains("another session's change of these tables has not ended within 10 seconds"),
                 qPrintable(error.message()));
        // Ends the open transaction and frees the lock, so the counts below run on their own and
        // read the tables as they finally stand.
        query(other.get(), "ROLLBACK");
        for (const QString& table : tablesOf(Edition::English))
            QCOMPARE(rowCount(other.get(), table), 0);
    }

    // A server that stops answering (a path that passes nothing) is given
    // up at the connection string's Answer Timeout, not at a limit of the
    // tool's own: nothing copied, exit 5.
    void toolHonoursTheAnswerTimeout()
    {
        natal::testing::ServerPath path(TestServer::shared());
        const QString database = TestServer::shared().createDatabase(Edition::English, false);
        // Set before the tool starts, so the tool meets the silence from its first contact with
        // the server.
        path.stall();
        QProcess tool;
        // Errors and normal output arrive in one stream, so the checks need not know which of the
        // two the tool used.
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(QStringLiteral(NATAL_QUERY_COPY),
                   {"--connection", path.connectionString(database) + ";Answer Timeout=5",
                    TestServer::sampleFile(Edition::English)});
        // Four times the timeout leaves room for a slow start, yet still fails the test if the
        // tool hangs.
        QVERIFY(tool.waitForFinished(20000));
        const QString output = QString::fromUtf8(tool.readAll());
        // The values of CopyFailure serve as the tool's exit codes, so the enumerator can be
        // compared with the code directly.
        QVERIFY2(tool.exitCode() == int(CopyFailure::ServerUnreachable), qPrintable(output));
        QVERIFY2(output.contains("no answer within 5 seconds"), qPrintable(output));
    }

    // The connection lost just as the copy is committed: the server may have
    // stored it or not, and the tool cannot know which, so it says so and
    // exits 10, which no other failure gives. (Here the server had it.)
    void lostAtCommit_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::newRow("af") << Edition::Afrikaans;
        QTest::newRow("en") << Edition::English;
    }

    void lostAtCommit()
    {
        QFETCH(Edition, edition);
        natal::testing::ServerPath path(TestServer::shared());
        const QString database = TestServer::shared().createDatabase(edition, false);
        // Arranged before the tool starts, so the connection breaks when the COMMIT passes and not
        // earlier, while a loss could still be reported as nothing copied.
        path.resetAfter("COMMIT");
        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(QStringLiteral(NATAL_QUERY_COPY),
                   {"--connection", path.connectionString(database), TestServer::sampleFile(edition)});
        QVERIFY(tool.waitForFinished(60000));
        const QString output = QString::fromUtf8(tool.readAll());
        QVERIFY2(tool.exitCode() == 10, qPrintable(output));
        // Built from the same connection string that the tool was given, so the name matches the
        // one in its message.
        const QString server = natal::serverAddress(natal::ConnectionString(path.connectionString(database))).named;
        // The whole output is compared, so a line claiming success or a plain failure beside this
        // one would fail the test.
        QCOMPARE(output,
                 QStringLiteral("The copy may or may not be stored, since the connection to the database server "
                                "%1 was lost: the connection was reset on the network path to the server; "
                                "the tables show which\n")
                     .arg(server));
        // Connects to the server directly, not over the path that was just reset.
        const Connection stored = connectTo(database);
        for (const QString& table : tablesOf(edition))
            QVERIFY(rowCount(stored.get(), table) > 0);
    }

    // The tool itself: what it prints and the exit code that tells a script
    // the cause. @db is a new database (with the sample rows when asked),
    // @socket the server's socket folder, @dir a temporary folder holding
    // "text.mdb" (text), "other.mdb" (a database of other tables) and
    // "bad.mdb" (the sample with a tariff that is text).
    void tool_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("sampleRows");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("setting"); // the user's natal_query.conf; none when empty
        const QString en = TestServer::sampleFile(Edition::English);
        // The placeholders are filled in by tool(), because the database and the folder exist only
        // once the row runs.
        const QString onServer = QStringLiteral("Provider=PostgreSQL;Host=@socket;Database=@db;User=postgres");
        const QStringList to{"--connection", onServer};
        QTest::newRow("help") << QStringList{"--help"} << false << 0 << "--connection" << QString();
        QTest::newRow("copied") << to + QStringList{en} << false << 0 << "Copied " + en + " (English edition)"
                                << QString();
        QTest::newRow("tables hold rows") << to + QStringList{en} << true << 7 << "already hold rows" << QString();
        QTest::newRow("missing file") << to + QStringList{"@dir/none.mdb"} << false << 3
                                      << "File not found: @dir/none.mdb" << QString();
        QTest::newRow("not a database") << to + QStringList{"@dir/text.mdb"} << false << 4
                                        << "@dir/text.mdb is not a birth-records database" << QString();
        QTest::newRow("other tables") << to + QStringList{"@dir/other.mdb"} << false << 4
                                      << "@dir/other.mdb is not a birth-records database" << QString();
        QTest::newRow("refused value") << to + QStringList{"@dir/bad.mdb"} << false << 8 << R"(text "abc")"
                                       << QString();
        QTest::newRow("compared, same") << QStringList{"--compare"} + to + QStringList{en} << true << 0
                                        << "hold the same rows" << QString();
        // The file that copying refuses with exit code 8 can still be compared: the text in the
        // tariff is shown as a difference, with exit code 9.
        QTest::newRow("compared, differ")
            << QStringList{"--compare"} + to + QStringList{"@dir/bad.mdb"} << true << 9
            << R"(only in the file: row 1 (PracNum ABR112): Tariff text "abc")" << QString();
        // The temporary folder holds no server socket, so the connection fails before any login
        // and gives 5. The next row does reach the server and is turned away there, which gives 6.
        QTest::newRow("no server there") << QStringList{"--connection",
                                                        "Provider=PostgreSQL;Host=@dir;Database=@db;User=postgres", en}
                                         << false << 5 << "@dir" << QString();
        QTest::newRow("unknown role") << QStringList{"--connection",
                                                     "Provider=PostgreSQL;Host=@socket;Database=@db;User=nosuchrole",
                                                     en}
                                      << false << 6 << "nosuchrole" << QString();
        // A password in the connection string is a usage error. No particular text is expected,
        // but tool() checks that the password is not repeated in the output.
        QTest::newRow("password") << QStringList{"--connection", onServer + ";Password=hunter2", en} << false << 2 << ""
                                  << QString();
        // Without --connection the server comes from the settings file that tool() writes from the
        // last column.
        QTest::newRow("server from natal_query.conf")
            << QStringList{en} << false << 0 << "Copied " + en + " (English edition)"
            << "ConnectionString=" + onServer;
        QTest::newRow("no natal_query.conf, no --connection")
            << QStringList{en} << false << 2 << "give --connection" << QString();
        QTest::newRow("no file") << to << false << 2 << "" << QString();
        // --check copies nothing: the setting, the server and the rights.
        QTest::newRow("--check, server from natal_query.conf")
            << QStringList{"--check"} << false << 0 << "connection setting: ok\ndatabase server "
            << "ConnectionString=" + onServer;
        QTest::newRow("--check, rights") << QStringList{"--check", "--connection", onServer} << false << 0
                                         << "rights of postgres on Doctors, Parents, Babies: ok" << QString();
        QTest::newRow("--check, no setting")
            << QStringList{"--check"} << false << 2
            << "connection setting: No natal_query.conf names a database server; give --connection" << QString();
    }

    void tool()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, sampleRows);
        QFETCH(int, exitCode);
        QFETCH(QString, shown);
        QFETCH(QString, setting);
        QTemporaryDir folder;
        // Plain text under a database's file name, to show that the contents are examined and not
        // just the extension.
        QFile text(folder.filePath("text.mdb"));
        QVERIFY(text.open(QIODevice::WriteOnly) && text.write("PracNum,Doctor,Tariff\n") > 0);
        text.close();
        // Renaming one table leaves a valid SQLite database without the Doctors table. The unnamed
        // handle closes at the end of the statement, before the file is renamed.
        sqlite3_exec(openFile(fixtureFile(folder, Edition::English, {})).get(), "ALTER TABLE Doctors RENAME TO Other",
                     nullptr, nullptr, nullptr);
        // Moving the file away also frees its name for the next fixture, which is built under the
        // same name in the same folder.
        QVERIFY(QFile::rename(folder.filePath("BABIESINFO.mdb"), folder.filePath("other.mdb")));
        QVERIFY(
            QFile::rename(fixtureFile(folder, Edition::English, {"UPDATE Doctors SET Tariff = 'abc' WHERE rowid = 1"}),
                          folder.filePath("bad.mdb")));
        const QString database = TestServer::shared().createDatabase(Edition::English, sampleRows);
        shown.replace("@dir", folder.path());
        for (QString& argument : arguments) {
            argument.replace("@dir", folder.path())
                .replace("@socket", TestServer::shared().socketFolder())
                .replace("@db", database);
        }

        // Only the test's own settings: none of the machine's.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Both variables point into the temporary folder, the system one at a folder that is not
        // created, so a natal_query.conf on the machine cannot change the outcome. The rows
        // without a setting depend on this.
        environment.insert("XDG_CONFIG_HOME", folder.filePath("home"));
        environment.insert("XDG_CONFIG_DIRS", folder.filePath("system"));
        if (!setting.isEmpty()) {
            // Only the home folder gets a settings file, and only when the row has one; otherwise
            // the tool must find none.
            QVERIFY(QDir(folder.path()).mkpath("home/hospital-suite"));
            QFile conf(folder.filePath("home/hospital-suite/natal_query.conf"));
            QVERIFY(conf.open(QIODevice::WriteOnly));
            conf.write(QString(setting)
                           .replace("@socket", TestServer::shared().socketFolder())
                           .replace("@db", database)
                           .toUtf8());
            // Closing writes out the buffered text, which has to be on disk before the tool starts
            // and reads it.
            conf.close();
        }

        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(QStringLiteral(NATAL_QUERY_COPY), arguments);
        // There is no time limit here: -1 waits until the tool ends.
        QVERIFY(tool.waitForFinished(-1));
        const QString output = QString::fromUtf8(tool.readAll());
        // The exit code means something only after a normal exit, so a crash is ruled out first.
        QVERIFY2(tool.exitStatus() == QProcess::NormalExit, qPrintable(output));
        QVERIFY2(tool.exitCode() == exitCode, qPrintable(output));
        // Every text contains the empty string, so rows that leave `shown` empty are judged by
        // their exit code alone.
        QVERIFY2(output.contains(shown), qPrintable(output));
        QVERIFY2(!output.contains("hunter2"), qPrintable(output));
    }
};

// Supplies a main with a QCoreApplication, so the tests need no display. The include after it
// brings in the meta-object code for the Q_OBJECT class, which is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TestRecordsCopy)
#include "tst_records_copy.moc"
