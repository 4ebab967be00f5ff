// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/query_catalogue.h"
#include "dialect/sql_dialect_adapter.h"
#include "settings/natal_texts.h"

#include "platform/testing/error_message.h"

#include <QTest>

#include <functional>
#include <memory>

#include <sqlite3.h>

using natal::SqlDialectAdapter;
using platform::Edition;
using platform::testing::errorMessage;

// Checks how the program's query statements are translated for SQLite and for PostgreSQL, and how
// names are quoted. The entries of kCatalogue feed both translation tests, so one entry states
// what a catalogue statement must become in either dialect; hand-written rows then pin down single
// rules. Qt Test calls a _data method first and then the slot of the same name once per row, and
// the slot fetches columns by name and type, so the pair must be changed together. The refusal
// tests expect an error message in place of a result. The last test also has an in-memory SQLite
// database read the quoted names back.
class TestSqlDialectAdapter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dialect_data();
    void dialect();
    void serverDialect_data();
    void serverDialect();
    void refused_data();
    void refused();
    void refusalNamesThePlace();
    void refusedOnTheServer_data();
    void refusedOnTheServer();
    void quotedNameReadsBack_data();
    void quotedNameReadsBack();
};

namespace {
// Edition, command and change pick the statement; its source text is not repeated here but fetched
// from the catalogue by statementOf, so an edit to a catalogue text shows up as a failing row.
struct Expected
{
    Edition edition;
    int command;
    // Commands 4 and 7 have both a change statement and a select statement, so the command number
    // alone does not identify a row.
    bool change;
    const char* sqlite;
    const char* postgres;
    // The parameter name with its leading colon, as toPostgres lists it; null when the statement
    // has none. The SQLite form keeps the name in its text, while the server form has $1 there.
    const char* parameter = nullptr;
    // Zero-based result column that toPostgres must report as money. Minus one means none, because
    // 0 is a valid column. In command 5 three plain columns (0, 1, 2) precede the Format column,
    // hence 3.
    int moneyColumn = -1;
};

// The two forms part ways only where the dialects do: Year and Month become a cast EXTRACT, a
// named parameter becomes $1, a date text gains DATE, LIKE becomes ILIKE because SQLite's LIKE
// ignores the case of ASCII letters, and Format with its Numeric calls shrinks to the bare
// product. Everything else must match to the blank, as the tests compare text.
const Expected kCatalogue[] = {
    {Edition::Afrikaans, 1, false, R"(SELECT "Dokter", "Tarief" FROM "Dokters" ORDER BY "Dokter" DESC)",
     R"(SELECT "Dokter", "Tarief" FROM "Dokters" ORDER BY "Dokter" DESC)"},
    {Edition::Afrikaans, 2, false,
     R"(SELECT "Van", "Voornaam", "Geb", "Gewig" FROM "Babas" WHERE (Year("Geb") = :GebJaar) AND ("Gewig" < 3.5))",
     R"(SELECT "Van", "Voornaam", "Geb", "Gewig" FROM "Babas" WHERE (CAST(EXTRACT(YEAR FROM "Geb") AS integer) = $1) AND ("Gewig" < 3.5))",
     ":GebJaar"},
    {Edition::Afrikaans, 3, false,
     R"(SELECT COUNT(*) AS "Seuns gebore in Jan 2008" FROM "Babas" WHERE ("Geslag" = 'M') AND (Year("Geb") = 2008) AND (Month("Geb") = 1))",
     R"(SELECT COUNT(*) AS "Seuns gebore in Jan 2008" FROM "Babas" WHERE ("Geslag" = 'M') AND (CAST(EXTRACT(YEAR FROM "Geb") AS integer) = 2008) AND (CAST(EXTRACT(MONTH FROM "Geb") AS integer) = 1))"},
    {Edition::Afrikaans, 4, true,
     R"(UPDATE "Babas" SET "Geb" = '2007-06-16' WHERE ("Van" = 'Pike') AND ("Voornaam" = 'Wilfred'))",
     R"(UPDATE "Babas" SET "Geb" = DATE '2007-06-16' WHERE ("Van" = 'Pike') AND ("Voornaam" = 'Wilfred'))"},
    {Edition::Afrikaans, 4, false, R"(SELECT * FROM "Babas" WHERE ("Van" = 'Pike') AND ("Voornaam" = 'Wilfred'))",
     R"(SELECT * FROM "Babas" WHERE ("Van" = 'Pike') AND ("Voornaam" = 'Wilfred'))"},
    {Edition::Afrikaans, 5, false,
     R"(SELECT "Voornaam", "Geb", "Dokter", Format(Numeric("DaeInHosp") * Numeric("Tarief"), 'Currency') AS "Koste per kind" FROM "Dokters", "Babas" WHERE ("Van" = 'Frost') AND ("DokterID" = "PraktykNom"))",
     R"(SELECT "Voornaam", "Geb", "Dokter", "DaeInHosp" * "Tarief" AS "Koste per kind" FROM "Dokters", "Babas" WHERE ("Van" = 'Frost') AND ("DokterID" = "PraktykNom"))",
     nullptr, 3},
    {Edition::Afrikaans, 6, false,
     R"(SELECT "Babas"."Van", "Voornaam", "Geb" AS "Geboortedatum", "Woonbuurt" FROM "Ouers", "Babas" WHERE ("Ouers"."RekNom" = "Babas"."RekNom") AND ("Geslag" = 'F') AND (("Woonbuurt" = 'Sinoville') OR ("Woonbuurt" = 'Rooihuiskraal')) ORDER BY "Geb" ASC LIMIT 5)",
     R"(SELECT "Babas"."Van", "Voornaam", "Geb" AS "Geboortedatum", "Woonbuurt" FROM "Ouers", "Babas" WHERE ("Ouers"."RekNom" = "Babas"."RekNom") AND ("Geslag" = 'F') AND (("Woonbuurt" = 'Sinoville') OR ("Woonbuurt" = 'Rooihuiskraal')) ORDER BY "Geb" ASC LIMIT 5)"},
    {Edition::Afrikaans, 7, true,
     R"(INSERT INTO "Dokters" ("PraktykNom", "Dokter", "Tarief") VALUES ('HOL763', 'HOLT K', 550.00))",
     R"(INSERT INTO "Dokters" ("PraktykNom", "Dokter", "Tarief") VALUES ('HOL763', 'HOLT K', 550.00))"},
    {Edition::Afrikaans, 7, false, R"(SELECT * FROM "Dokters" ORDER BY "Dokter")",
     R"(SELECT * FROM "Dokters" ORDER BY "Dokter")"},
    {Edition::Afrikaans, 8, false,
     R"(SELECT "Van", "Voornaam" FROM "Babas" WHERE ("Voornaam" LIKE 'Ru%') AND ("Geslag" = 'M'))",
     R"(SELECT "Van", "Voornaam" FROM "Babas" WHERE ("Voornaam" ILIKE 'Ru%') AND ("Geslag" = 'M'))"},
    {Edition::English, 1, false, R"(SELECT "Doctor", "Tariff" FROM "Doctors" ORDER BY "Doctor" DESC)",
     R"(SELECT "Doctor", "Tariff" FROM "Doctors" ORDER BY "Doctor" DESC)"},
    {Edition::English, 2, false,
     R"(SELECT "Surname", "FirstName", "DOB", "Weight" FROM "Babies" WHERE (Year("DOB") = :BirthYear) AND ("Weight" < 3.5))",
     R"(SELECT "Surname", "FirstName", "DOB", "Weight" FROM "Babies" WHERE (CAST(EXTRACT(YEAR FROM "DOB") AS integer) = $1) AND ("Weight" < 3.5))",
     ":BirthYear"},
    {Edition::English, 3, false,
     R"(SELECT COUNT(*) AS "Boys born in Jan 2008" FROM "Babies" WHERE ((Year("DOB") = 2008) AND (Month("DOB") = 1)) AND ("Gender" = 'M'))",
     R"(SELECT COUNT(*) AS "Boys born in Jan 2008" FROM "Babies" WHERE ((CAST(EXTRACT(YEAR FROM "DOB") AS integer) = 2008) AND (CAST(EXTRACT(MONTH FROM "DOB") AS integer) = 1)) AND ("Gender" = 'M'))"},
    {Edition::English, 4, true,
     R"(UPDATE "Babies" SET "DOB" = '2007-06-16' WHERE ("Surname" = 'Pike') AND ("FirstName" = 'Wilfred'))",
     R"(UPDATE "Babies" SET "DOB" = DATE '2007-06-16' WHERE ("Surname" = 'Pike') AND ("FirstName" = 'Wilfred'))"},
    {Edition::English, 4, false, R"(SELECT * FROM "Babies" WHERE ("Surname" = 'Pike') AND ("FirstName" = 'Wilfred'))",
     R"(SELECT * FROM "Babies" WHERE ("Surname" = 'Pike') AND ("FirstName" = 'Wilfred'))"},
    {Edition::English, 5, false,
     R"(SELECT "FirstName", "DOB", "Doctor", Format(Numeric("DaysInHosp") * Numeric("Tariff"), 'Currency') AS "Cost per Child" FROM "Babies", "Doctors" WHERE ("Surname" = 'Frost') AND ("DoctorID" = "PracNum"))",
     R"(SELECT "FirstName", "DOB", "Doctor", "DaysInHosp" * "Tariff" AS "Cost per Child" FROM "Babies", "Doctors" WHERE ("Surname" = 'Frost') AND ("DoctorID" = "PracNum"))",
     nullptr, 3},
    {Edition::English, 6, false,
     R"(SELECT "Babies"."Surname", "FirstName", "DOB" AS "Date of birth", "Suburb" FROM "Parents", "Babies" WHERE ("Parents"."AccNom" = "Babies"."AccNom") AND ("Gender" = 'F') AND (("Suburb" = 'Sinoville') OR ("Suburb" = 'Rooihuiskraal')) ORDER BY "DOB" DESC LIMIT 5)",
     R"(SELECT "Babies"."Surname", "FirstName", "DOB" AS "Date of birth", "Suburb" FROM "Parents", "Babies" WHERE ("Parents"."AccNom" = "Babies"."AccNom") AND ("Gender" = 'F') AND (("Suburb" = 'Sinoville') OR ("Suburb" = 'Rooihuiskraal')) ORDER BY "DOB" DESC LIMIT 5)"},
    {Edition::English, 7, true,
     R"(INSERT INTO "Doctors" ("PracNum", "Doctor", "Tariff") VALUES ('HOL763', 'HOLT K', 550.00))",
     R"(INSERT INTO "Doctors" ("PracNum", "Doctor", "Tariff") VALUES ('HOL763', 'HOLT K', 550.00))"},
    {Edition::English, 7, false, R"(SELECT * FROM "Doctors" ORDER BY "Doctor" ASC)",
     R"(SELECT * FROM "Doctors" ORDER BY "Doctor" ASC)"},
    {Edition::English, 8, false,
     R"(SELECT "Surname", "FirstName" FROM "Babies" WHERE ("FirstName" LIKE 'Ru%') AND ("Gender" = 'M'))",
     R"(SELECT "Surname", "FirstName" FROM "Babies" WHERE ("FirstName" ILIKE 'Ru%') AND ("Gender" = 'M'))"},
};

// Both catalogues are built on the first call, whichever edition is asked for, and then shared by
// all later rows. The references stay valid until the program ends. An edition other than
// Afrikaans gets the English catalogue, so a third one would need a branch here.
const natal::QueryCatalogue& catalogueOf(Edition edition)
{
    static const natal::QueryCatalogue afrikaans(Edition::Afrikaans);
    static const natal::QueryCatalogue english(Edition::English);
    return edition == Edition::Afrikaans ? afrikaans : english;
}

// Both catalogue tests take their input from here, which guarantees that toSqlite and toPostgres
// are tried on the same text.
QString statementOf(const Expected& row)
{
    return row.change ? catalogueOf(row.edition).changeStatement(row.command)
                      : catalogueOf(row.edition).selectStatement(row.command);
}

// Gives names such as "af command 4 change" and "en command 4 select". The last word keeps the two
// rows of commands 4 and 7 apart in a failure report.
QByteArray rowName(const Expected& row)
{
    return QByteArray(row.edition == Edition::Afrikaans ? "af" : "en") + " command " + QByteArray::number(row.command)
        + (row.change ? " change" : " select");
}
} // namespace

// Every statement of both editions, as the buttons send them.
// The catalogue's own statements, then the dialect's rules one by one.
void TestSqlDialectAdapter::dialect_data()
{
    // A literal streamed into a row is stored as a QString read from UTF-8, so these columns must
    // be QString, and letters such as ë can be written directly.
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");
    // rowName returns a temporary whose buffer lives until the end of the statement; that is
    // enough, since newRow copies the name.
    for (const Expected& row : kCatalogue)
        QTest::newRow(rowName(row).constData()) << statementOf(row) << QString::fromUtf8(row.sqlite);
    // Keywords come out in capitals whatever their case, while names keep their spelling and gain
    // double quotes.
    QTest::newRow("keywords in any case") << "select a from t order by a asc"
                                          << R"(SELECT "a" FROM "t" ORDER BY "a" ASC)";
    // The count moves from the front to the very end, as LIMIT 3.
    QTest::newRow("top without order") << "SELECT TOP 3 * FROM t"
                                       << R"(SELECT * FROM "t" LIMIT 3)";
    // TOP is found behind DISTINCT as well. DISTINCT stays in front, and LIMIT has to follow ORDER
    // BY, since SQLite accepts it only after the sort.
    QTest::newRow("top after distinct") << "Select Distinct Top 2 a From t Order By a Desc"
                                        << R"(SELECT DISTINCT "a" FROM "t" ORDER BY "a" DESC LIMIT 2)";
    // Double quotes enclose a text in the input but a name in the output, so the delimiters change
    // to single ones. The doubled "" shrinks to one ", and the single ' grows to ''.
    QTest::newRow("quote inside double-quoted text") << R"(SELECT a FROM t WHERE b = "say ""hi"" it's")"
                                                     << R"(SELECT "a" FROM "t" WHERE "b" = 'say "hi" it''s')";
    // Single quotes are accepted around a text too. The value is O'Brien, whose quote is doubled
    // again on output, so the text looks unchanged.
    QTest::newRow("single-quoted text") << "SELECT a FROM t WHERE b = 'O''Brien'"
                                        << R"(SELECT "a" FROM "t" WHERE "b" = 'O''Brien')";
    // The brackets go and the quotes inside are doubled; left single, the first one would end the
    // name after "the ".
    QTest::newRow("double quote inside a bracketed name") << R"(SELECT a AS [the "x" one] FROM t)"
                                                          << R"(SELECT "a" AS "the ""x"" one" FROM "t")";
    // Month and day are padded to two digits. Compared as text, an unpadded 2008-1-5 would sort
    // after 2008-02-01.
    QTest::newRow("date without leading zeros") << "SELECT a FROM t WHERE d < #2008/1/5#"
                                                << R"(SELECT "a" FROM "t" WHERE "d" < '2008-01-05')";
    // 2008 is a leap year, so day 29 is accepted; the check must know the length of each month, as
    // 31 June is refused below.
    QTest::newRow("leap day") << "SELECT a FROM t WHERE d = #2008/02/29#"
                              << R"(SELECT "a" FROM "t" WHERE "d" = '2008-02-29')";
    // In SQLite & works on the bits of integers, so passing it through would give a number where
    // joined text is meant.
    QTest::newRow("ampersand joins text") << R"(SELECT a & " " & b FROM t)"
                                          << R"(SELECT "a" || ' ' || "b" FROM "t")";
    // SQLite's own true is 1 and would not equal a stored -1, so the keyword cannot be left as it
    // is. The server form uses TRUE and FALSE.
    QTest::newRow("true is minus one") << "SELECT a FROM t WHERE f = True OR g = false"
                                       << R"(SELECT "a" FROM "t" WHERE "f" = -1 OR "g" = 0)";
    // This is 5 minus minus 3, that is 8. Written without the blank, -- would open a comment in
    // SQLite and swallow the rest of the line, FROM included.
    QTest::newRow("two minus signs are no comment") << "SELECT 5--3 FROM t"
                                                    << R"(SELECT 5 - - 3 FROM "t")";
    // A blank keeps the two signs from opening a comment. The adapter does not judge the order of
    // operators here: the text it passes on is one the engine rejects as a syntax error.
    QTest::newRow("slash star is no comment") << "SELECT a/*b FROM t"
                                              << R"(SELECT Numeric("a") / * Numeric("b") FROM "t")";
    // LIMIT is no keyword of the input language, so it is quoted like other names. SQLite then
    // reads it as an alias of t and stumbles over the 1, instead of cutting the result to one row.
    QTest::newRow("a SQLite-only word stays a name") << "SELECT a FROM t LIMIT 1"
                                                     << R"(SELECT "a" FROM "t" "LIMIT" 1)";
    // Dropped on output. Text after the semicolon makes the statement a refused one, see "second
    // statement".
    QTest::newRow("one final semicolon") << "SELECT a FROM t;"
                                         << R"(SELECT "a" FROM "t")";
    // Runs of blanks, tabs and line breaks count as one separator, and the output has single
    // blanks in their place.
    QTest::newRow("tabs and line breaks") << "SELECT\ta\r\n  FROM\n t"
                                          << R"(SELECT "a" FROM "t")";
    // ë belongs to a name even without brackets. Parameter names are narrower, see the last
    // refused row.
    QTest::newRow("afrikaans letters") << "SELECT Geëet FROM t"
                                       << R"(SELECT "Geëet" FROM "t")";
    // The emoji takes two UTF-16 units in a QString, and both must come through together. Half a
    // pair is refused below.
    QTest::newRow("whole surrogate pair in text") << "SELECT a FROM t WHERE b = \"x😀\""
                                                  << R"(SELECT "a" FROM "t" WHERE "b" = 'x😀')";
    // A bare or bracketed name that is an operand of arithmetic is wrapped in Numeric. Numbers, a
    // name with its table in front such as t.d, and a column outside arithmetic such as e stay as
    // they are.
    QTest::newRow("columns in arithmetic refuse text")
        << "SELECT a * 2, 3 - [b c], t.d + 1, e FROM t"
        << R"(SELECT Numeric("a") * 2, 3 - Numeric("b c"), "t"."d" + 1, "e" FROM "t")";
    // The function name gets one fixed spelling, but the format text keeps its own, here in small
    // letters. With no arithmetic inside, a gets no Numeric.
    QTest::newRow("format ignores case of its name") << R"(SELECT FORMAT(a, "currency") FROM t)"
                                                     << R"(SELECT Format("a", 'currency') FROM "t")";
}

// The texts must be equal down to the blanks, and the result is never run here. Year, Month and
// Numeric are not built into SQLite, so a connection that runs these statements has to supply
// them.
void TestSqlDialectAdapter::dialect()
{
    QFETCH(QString, statement);
    QFETCH(QString, expected);
    QCOMPARE(SqlDialectAdapter::toSqlite(statement), expected);
}

// The server's form of the same statements: the money column left to the
// program, the year still bound, then the rules that differ from SQLite's.
void TestSqlDialectAdapter::serverDialect_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");
    // Names in the order of their numbers: entry 0 belongs to $1, entry 1 to $2.
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<QList<int>>("moneyColumns");
    for (const Expected& row : kCatalogue) {
        // A row must fill all four columns, so a null parameter and a money column of -1 turn into
        // empty lists, which is also what the result holds when there are none.
        QTest::newRow(rowName(row).constData())
            << statementOf(row) << QString::fromUtf8(row.postgres)
            << (row.parameter ? QStringList{QString::fromUtf8(row.parameter)} : QStringList())
            << (row.moneyColumn >= 0 ? QList<int>{row.moneyColumn} : QList<int>());
    }
    // Unquoted, user would give the name of the current role on the server, and other names would
    // be folded to small letters. Quoting every name avoids both.
    QTest::newRow("names as written, keyword-like ones too")
        << "SELECT Babies.Surname, [Cost per Child], user, [Order] FROM Babies, [Select]"
        << R"(SELECT "Babies"."Surname", "Cost per Child", "user", "Order" FROM "Babies", "Select")" << QStringList()
        << QList<int>();
    // The value is O'Brien "Jr": only the single quote needs doubling once single quotes enclose
    // it.
    QTest::newRow("quotes inside a text value")
        << R"(SELECT a FROM t WHERE b = "O'Brien ""Jr""")"
        << R"(SELECT "a" FROM "t" WHERE "b" = 'O''Brien "Jr"')" << QStringList() << QList<int>();
    // A text with a backslash is written as E'...' with the backslash doubled, which the server
    // reads the same way whatever its standard_conforming_strings setting. Texts without one stay
    // plain.
    QTest::newRow("backslash in a text value")
        << R"(SELECT a FROM t WHERE b = "C:\x'")"
        << R"(SELECT "a" FROM "t" WHERE "b" = E'C:\\x''')" << QStringList() << QList<int>();
    // Numbers are given at first use: :jaar gets $1, :Maand $2, and the second :jaar takes $1
    // again. Three uses therefore need only two values in the list.
    QTest::newRow("name used twice as parameter") << "SELECT a FROM t WHERE b = :jaar OR c = :Maand OR d = :jaar"
                                                  << R"(SELECT "a" FROM "t" WHERE "b" = $1 OR "c" = $2 OR "d" = $1)"
                                                  << QStringList{":jaar", ":Maand"} << QList<int>();
    // The server has a boolean type that does not compare with integers, so the -1 and 0 of the
    // SQLite form would fail here.
    QTest::newRow("top, ampersand, true and false")
        << R"(SELECT TOP 3 a & " " & b FROM t WHERE f = True OR g = false ORDER BY a)"
        << R"(SELECT "a" || ' ' || "b" FROM "t" WHERE "f" = TRUE OR "g" = FALSE ORDER BY "a" LIMIT 3)" << QStringList()
        << QList<int>();
    // The names of these functions are written in capitals and left unquoted, whatever their case
    // in the input; quoted, they would be looked up in exactly that case.
    QTest::newRow("aggregates") << "SELECT count(*), Min(a), max(b), Sum(c), avg(d) FROM t"
                                << R"(SELECT COUNT(*), MIN("a"), MAX("b"), SUM("c"), AVG("d") FROM "t")"
                                << QStringList() << QList<int>();
    // The argument may be a date value as well as a column. DATE gives the literal a type, which
    // EXTRACT needs to know what it is taking apart.
    QTest::newRow("month of a date value")
        << "SELECT a FROM t WHERE Month(#2008/1/5#) = Month(d)"
        << R"(SELECT "a" FROM "t" WHERE CAST(EXTRACT(MONTH FROM DATE '2008-01-05') AS integer) = CAST(EXTRACT(MONTH FROM "d") AS integer))"
        << QStringList() << QList<int>();
    // A backslash is an escape character in the server's patterns only.
    QTest::newRow("like with a backslash")
        << R"(SELECT a FROM t WHERE b LIKE "x\%" AND c = 1)"
        << R"(SELECT "a" FROM "t" WHERE "b" ILIKE E'x\\%' ESCAPE '' AND "c" = 1)" << QStringList() << QList<int>();
    // What :p or a column holds is known only when the query runs, so ESCAPE '' is added even
    // though no backslash is in sight; a literal such as 'Ru%' goes without. The clause has to
    // follow the whole pattern: after || '%' but before the closing parenthesis, and before AND.
    QTest::newRow("like with a pattern made at run time")
        << R"(SELECT a FROM t WHERE (b NOT LIKE :p & "%") OR c LIKE [d e] AND f = 1)"
        << R"(SELECT "a" FROM "t" WHERE ("b" NOT ILIKE $1 || '%' ESCAPE '') OR "c" ILIKE "d e" ESCAPE '' AND "f" = 1)"
        << QStringList{":p"} << QList<int>();
    // The Format columns are 0 and 2, with Year between them. Commas inside parentheses must not
    // count: counting every comma would make x column 3. DISTINCT is not a column either.
    QTest::newRow("money columns counted at the top level")
        << R"(SELECT DISTINCT Format(a, "Currency"), Year(d) AS y, Format(a * (b + 1), "currency") AS x FROM t)"
        << R"(SELECT DISTINCT "a", CAST(EXTRACT(YEAR FROM "d") AS integer) AS "y", "a" * ("b" + 1) AS "x" FROM "t")"
        << QStringList() << QList<int>{0, 2};
    // TOP 1 is no column, so a is 0 and b is 1.
    QTest::newRow("money column after top") << R"(SELECT TOP 1 a, Format(b, "Currency") FROM t)"
                                            << R"(SELECT "a", "b" FROM "t" LIMIT 1)" << QStringList() << QList<int>{1};
}

// A failing QCOMPARE leaves the method, so a difference in the text hides what the two lists held.
// The lists are compared with their order.
void TestSqlDialectAdapter::serverDialect()
{
    QFETCH(QString, statement);
    QFETCH(QString, expected);
    QFETCH(QStringList, parameters);
    QFETCH(QList<int>, moneyColumns);
    const natal::PostgresStatement result = SqlDialectAdapter::toPostgres(statement);
    QCOMPARE(result.sql, expected);
    QCOMPARE(result.parameters, parameters);
    QCOMPARE(result.moneyColumns, moneyColumns);
}

void TestSqlDialectAdapter::refused_data()
{
    QTest::addColumn<QString>("statement");
    // Nothing but blanks, so no statement is left once they are skipped.
    QTest::newRow("empty") << "   ";
    QTest::newRow("text without closing quote") << R"(SELECT a FROM t WHERE b = "Pike)";
    QTest::newRow("date without closing #") << "SELECT a FROM t WHERE d = #2008/01/01";
    // The shape year/month/day is right here and in the next row, but the calendar has no such
    // date.
    QTest::newRow("month 13") << "SELECT a FROM t WHERE d = #2008/13/01#";
    QTest::newRow("31 June") << "SELECT a FROM t WHERE d = #2008/06/31#";
    // Refused rather than reordered: the year has to come first.
    QTest::newRow("day-month-year date") << "SELECT a FROM t WHERE d = #16/06/2007#";
    QTest::newRow("name without closing bracket") << "SELECT a AS [b FROM t";
    QTest::newRow("second statement") << "SELECT a FROM t; DROP TABLE t";
    // TOP needs a whole number right behind it that counts rows; a name, a fraction and a
    // percentage are each turned down.
    QTest::newRow("top without count") << "SELECT TOP a FROM t";
    QTest::newRow("top with fraction") << "SELECT TOP 2.5 a FROM t";
    QTest::newRow("top percent") << "SELECT TOP 5 PERCENT a FROM t";
    // A LIMIT put at the end of the statement would cut the outer rows, not those of the subquery.
    QTest::newRow("top inside") << "SELECT a FROM t WHERE a IN (SELECT TOP 1 a FROM t)";
    QTest::newRow("unknown function") << "SELECT IIf(a > 1, 1, 0) FROM t";
    QTest::newRow("format other than currency") << R"(SELECT Format(d, "Short Date") FROM t)";
    QTest::newRow("format without name") << "SELECT Format(d) FROM t";
    // Taken for a name, DISTINCTROW would read as a column with the alias a, and the statement
    // would change its meaning without an error.
    QTest::newRow("distinctrow") << "SELECT DISTINCTROW a FROM t";
    QTest::newRow("mod") << "SELECT a Mod 2 FROM t";
    // $1 is what toPostgres itself writes for the first parameter, so one in the input could be
    // mistaken for it.
    QTest::newRow("dollar") << "SELECT a FROM t WHERE b = $1";
    QTest::newRow("backtick") << "SELECT `a` FROM t";
    QTest::newRow("bang") << "SELECT t!a FROM t";
    QTest::newRow("colon without name") << "SELECT a FROM t WHERE b = :";
    QTest::newRow("letters run into a number") << "SELECT 12ab FROM t";
    // The engine would take 0.AND and -1.Year for malformed numbers.
    QTest::newRow("false directly followed by a dot") << "SELECT a FROM t WHERE f = False.AND g = 1";
    QTest::newRow("true directly followed by a dot") << "SELECT True.Year(1) FROM t";
    QTest::newRow("a dot after a blank after a number") << "SELECT 1 .a FROM t";
    QTest::newRow("parenthesis left open") << "SELECT Format(a, \"Currency\" FROM t";
    // SQLite stops reading at a NUL and reads other digits and letters as a name.
    QTest::newRow("NUL in a bracketed name")
        << QStringLiteral("SELECT [a") + QChar(u'\0') + QStringLiteral("b] FROM t");
    // The NUL is joined on as a QChar, because a plain literal would end there when turned into a
    // QString.
    QTest::newRow("NUL in a text value") << QStringLiteral("SELECT a FROM t WHERE b = \"x") + QChar(u'\0')
            + QStringLiteral("\"");
    // SQLite's UTF-16 reading takes the unit after half a pair along: here the closing quote.
    QTest::newRow("half a surrogate pair before a closing quote")
        << QStringLiteral("SELECT a FROM t WHERE b = \"x") + QChar(0xdf00) + QStringLiteral("\"");
    // The first half of a pair this time, with nothing behind it; the row above has a second half
    // without its first.
    QTest::newRow("half a surrogate pair at the end") << QStringLiteral("SELECT a FROM t WHERE b = 1 ") + QChar(0xd83d);
    // QChar::isDigit accepts this character, an Arabic-Indic three, so the reading of numbers has
    // to be limited to 0 to 9.
    QTest::newRow("digits other than ASCII") << QString::fromUtf8("SELECT a FROM t WHERE b = \u0663");
    QTest::newRow("ASCII digits running into others") << QString::fromUtf8("SELECT a FROM t WHERE b = 1\u0663");
    // é may stand in a column name but not in a parameter name.
    QTest::newRow("parameter name outside ASCII") << QString::fromUtf8("SELECT a FROM t WHERE b = :jaar\u00e9");
}

namespace {
// Runs one translation and demands an error with the fixed beginning. An empty message means that
// nothing was refused, and the report then shows the SQL that came out. QVERIFY2 returns from this
// helper only, so after a failure the calling test goes on with its next line.
void verifyRefused(const std::function<QString()>& translate)
{
    // Kept outside the inner lambda so that the text is still at hand for the report.
    QString sql;
    const QString message = errorMessage([&] { sql = translate(); });
    QVERIFY2(message.startsWith(QStringLiteral("SQL statement not understood: ")),
             qPrintable(message.isEmpty() ? QStringLiteral("passed on as: ") + sql : message));
}
} // namespace

// Each row goes through both translators, so a check added to just one of them makes the row fail.
void TestSqlDialectAdapter::refused()
{
    QFETCH(QString, statement);
    verifyRefused([&] { return SqlDialectAdapter::toSqlite(statement); });
    verifyRefused([&] { return SqlDialectAdapter::toPostgres(statement).sql; });
}

// Pins the whole message, where the other tests look at its beginning only. 26 characters stand
// before the #, so counted from 1 the position is 27: the start of the date, not of the wrong
// month.
void TestSqlDialectAdapter::refusalNamesThePlace()
{
    QCOMPARE(
        errorMessage([] { SqlDialectAdapter::toSqlite(QStringLiteral("SELECT a FROM t WHERE d = #2008/13/01#")); }),
        QStringLiteral("SQL statement not understood: date value that is not year/month/day at position 27"));
}

// What SQLite can do and the server cannot.
void TestSqlDialectAdapter::refusedOnTheServer_data()
{
    QTest::addColumn<QString>("statement");
    // The server form drops Format and reports the column's number instead. That works only when
    // Format is a result column by itself; joined, multiplied, compared or nested, it leaves no
    // column to report.
    QTest::newRow("format joined to text") << R"(SELECT Format(a, "Currency") & " ZAR" FROM t)";
    QTest::newRow("format in arithmetic") << R"(SELECT 2 * Format(a, "Currency") FROM t)";
    QTest::newRow("format in a condition") << R"(SELECT a FROM t WHERE Format(a, "Currency") = "R 5,00")";
    QTest::newRow("format in a subquery") << R"(SELECT a FROM t WHERE b IN (SELECT Format(c, "Currency") FROM u))";
    QTest::newRow("format inside another function") << R"(SELECT Max(Format(a, "Currency")) FROM t)";
    // The star stands for a number of columns that the text does not tell, so the position of
    // Format behind it cannot be counted. The same goes for t.* below.
    QTest::newRow("format after all columns") << R"(SELECT *, Format(a, "Currency") FROM t)";
    QTest::newRow("format after a table's columns") << R"(SELECT t.*, Format(a, "Currency") FROM t)";
    QTest::newRow("format of three values") << R"(SELECT Format(a, b, "Currency") FROM t)";
    // An UPDATE like this returns no columns, so there is none to mark as money.
    QTest::newRow("format written to a row") << R"(UPDATE t SET a = Format(b, "Currency"))";
    // EXTRACT takes exactly one value, so two are refused here and none in the next row.
    QTest::newRow("year of two values") << "SELECT Year(a, b) FROM t";
    QTest::newRow("month of nothing") << "SELECT Month() FROM t";
    // PostgreSQL cuts names after 63 bytes by default. 32 times ë is only 32 characters but 64
    // bytes in UTF-8, one too many, so the length must be counted in bytes.
    QTest::newRow("name the server would cut short")
        << QStringLiteral("SELECT a AS [%1] FROM t").arg(QString(32, QChar(0xeb)));
}

// Only toPostgres is tried; these rows say nothing about what toSqlite does with the same text.
void TestSqlDialectAdapter::refusedOnTheServer()
{
    QFETCH(QString, statement);
    verifyRefused([&] { return SqlDialectAdapter::toPostgres(statement).sql; });
}

// Every name the program writes into a statement, for the file and the
// server alike: a table and a column made under the quoted name carry the
// name itself, whatever it holds.
void TestSqlDialectAdapter::quotedNameReadsBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("plain") << "Tariff"
                           << R"("Tariff")";
    QTest::newRow("a word of SQL") << "Order"
                                   << R"("Order")";
    QTest::newRow("blanks and letters beyond ASCII") << "Koste per kind ë"
                                                     << R"("Koste per kind ë")";
    QTest::newRow("a double quote") << R"(a"b)"
                                    << R"("a""b")";
    // The name is two quotes. Doubled they make four, and the enclosing pair makes six.
    QTest::newRow("only double quotes") << R"("")"
                                        << R"("""""")";
    // The doubled quote keeps the rest, semicolon and dashes included, inside the name.
    QTest::newRow("a name that would end the statement") << R"(x"; DROP TABLE t; --)"
                                                         << R"("x""; DROP TABLE t; --")";
}

// Compares the quoted text first, then uses it to create a column and a table, so a wrong
// expectation in a row shows up as well.
void TestSqlDialectAdapter::quotedNameReadsBack()
{
    QFETCH(QString, name);
    QFETCH(QString, quoted);
    QCOMPARE(natal::quotedName(name), quoted);

    sqlite3* opened = nullptr;
    QCOMPARE(sqlite3_open(":memory:", &opened), SQLITE_OK);
    // Closes the database on every way out from here on, also when a failing check returns early.
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(opened, &sqlite3_close);
    // Both %1 are replaced by the same quoted name: once as a column of t, once as a table. A row
    // whose name is t itself would fail, because the second table would already exist.
    const QByteArray create = QStringLiteral("CREATE TABLE t (%1 TEXT); CREATE TABLE %1 (a TEXT)").arg(quoted).toUtf8();
    QVERIFY2(sqlite3_exec(db.get(), create.constData(), nullptr, nullptr, nullptr) == SQLITE_OK,
             sqlite3_errmsg(db.get()));
    sqlite3_stmt* names = nullptr;
    // Gives the column's name and then the table's, leaving out the helper table t. UNION ALL
    // matters: plain UNION would fold the two equal names into one row, and the list below expects
    // two.
    QCOMPARE(sqlite3_prepare_v2(db.get(),
                                "SELECT name FROM pragma_table_info('t') UNION ALL "
                                "SELECT name FROM sqlite_master WHERE name <> 't'",
                                -1, &names, nullptr),
             SQLITE_OK);
    QStringList found;
    while (sqlite3_step(names) == SQLITE_ROW)
        found << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(names, 0)));
    // Done before the comparison, which returns on failure: sqlite3_close refuses to close a
    // database that still has an open statement.
    sqlite3_finalize(names);
    QCOMPARE(found, QStringList({name, name}));
}

// No application object is made; nothing in these tests needs an event loop.
QTEST_APPLESS_MAIN(TestSqlDialectAdapter)
#include "tst_sql_dialect_adapter.moc"
