// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/query_catalogue.h"
#include "commands/query_commands.h"
#include "commands/selection_text.h"
#include "session/database_connection.h"
#include "session/result_model.h"
#include "session/result_query.h"

#include "platform/errors/app_error.h"
#include "platform/regional/regional_settings.h"
#include "platform/text/edition.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

using natal::QueryCatalogue;
using natal::QueryCommands;
using natal::ShownCell;
using platform::Edition;

// Runs the eight query commands of both editions without a window and checks what they are called,
// ask, show and store. Desk copies an edition's sample database into a temporary folder and links
// connection, model, query and commands over it. A test calls run() with a command's number, reads
// the model through titles(), column() and rows(), and uses stored() to see through a second
// connection what the file holds. A desk lives for one table row, so changes do not reach the next
// row, but within a test the order of run() calls matters: an earlier command leaves the result
// that the next must replace. The catalogue and selection text tests need no desk and call their
// functions directly.
Q_DECLARE_METATYPE(ShownCell)
Q_DECLARE_METATYPE(std::optional<ShownCell>)

namespace {
// The sample and its copy bear the same name, so Desk uses this for both ends of the copy.
QString databaseName(Edition edition)
{
    return edition == Edition::Afrikaans ? QStringLiteral("BABAINFO.mdb") : QStringLiteral("BABIESINFO.mdb");
}

QString connectionTo(const QString& file)
{
    // Only the path varies. Desk and DesksFile both build their string here, so the two
    // connections reach the file in the same way.
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False").arg(file);
}

// A text of each edition, the Afrikaans one first.
QString of(Edition edition, const char* afrikaans, const char* english)
{
    return QString::fromUtf8(edition == Edition::Afrikaans ? afrikaans : english);
}

// The message of the error `run` raises; empty when it raises none.
QString errorOf(const std::function<void()>& run)
{
    try {
        // Only an AppError becomes text. Any other exception passes through to Qt Test, so an
        // unexpected kind of failure is not mistaken for a message.
        run();
    } catch (const platform::AppError& error) {
        return error.message();
    }
    return {};
}

// The commands of one edition on a fresh copy of its sample file, with the
// query's model as the grid would show it.
class Desk
{
public:
    // Each object is handed to the next: the model gets the connection and the settings, the query
    // gets connection and model, the commands get the query. C++ builds them in the order in which
    // the members are declared, not in the order written here. The settings are fixed to South
    // African English so that the machine's own locale plays no part.
    explicit Desk(Edition edition)
        : FSettings(platform::RegionalSettings::fromLocale(QLocale(QLocale::English, QLocale::SouthAfrica)))
        , FModel(FConnection, FSettings)
        , FQuery(FConnection, FModel)
        , FCommands(edition, FQuery)
    {
        FFile = FFolder.filePath(databaseName(edition));
        QVERIFY(QFile::copy(QStringLiteral(NATAL_SAMPLE_DIR "/") + databaseName(edition), FFile));
        // QFile::copy carries the source's permissions along, so a sample that is read-only would
        // give a read-only copy. Commands 4 and 7 write, and need the owner's write right.
        QVERIFY(QFile::setPermissions(FFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        FConnection.setEdition(edition);
        // Set last, once the file is in place. Nothing here opens the connection; that is left to
        // the first command that runs.
        FConnection.setConnectionString(connectionTo(FFile));
    }

    ~Desk()
    {
        // The query reads through the connection, so it is closed first. The temporary folder goes
        // only after this body, when the members are destroyed, so the file is closed before it is
        // removed.
        FQuery.close();
        FConnection.close();
    }

    // The error the command ends with; empty when it ends well.
    QString run(int command, const QString& answer = {})
    {
        const QString error = errorOf([&] { FCommands.RunCommand(command, answer); });
        // A long result arrives in parts and stays Partial until the rest is read. No event loop
        // runs between the steps of these tests to fetch it, so it is read out here and rows() and
        // column() cover the whole result.
        if (FModel.rowState() == natal::ResultModel::RowCount::Partial)
            FModel.readToEnd();
        return error;
    }

    const QueryCommands& commands() const { return FCommands; }
    // As a desk whose file was not found at start: no connection string.
    void disconnect() { FConnection.setConnectionString(QString()); }

    // A closed query leaves no columns, so an empty list means that no result is open. A result
    // without rows still has its titles, which is how yearAnswers tells the year 1999 from a
    // refused answer.
    QStringList titles() const
    {
        QStringList titles;
        for (int column = 0; column < FModel.columnCount(); ++column)
            titles << FModel.headerData(column, Qt::Horizontal).toString();
        return titles;
    }

    QStringList column(int column) const
    {
        QStringList values;
        // The edit role gives the value before the grid formats it: changeSteps expects 2007-06-16
        // here, while the window's tests read the same date as 2007/06/16.
        for (int row = 0; row < FModel.rowCount(); ++row)
            values << FModel.index(row, column).data(Qt::EditRole).toString();
        return values;
    }

    int rows() const { return FModel.rowCount(); }

    // One column of the file as another program reads it, in the table's order.
    QStringList stored(const QString& sql) const
    {
        // A new connection for each call, closed on return. It does not share the commands' model
        // or open query, so it shows what has reached the file and leaves their result alone.
        DesksFile other(FFile);
        return other.column(sql);
    }

private:
    // A connection of its own, beside the commands' one.
    class DesksFile
    {
    public:
        // The same chain as in Desk, without the commands: the model and the query hold on to
        // objects built before them, so the order of the members below counts here too.
        explicit DesksFile(const QString& file)
            : FModel(FConnection, platform::RegionalSettings::current())
            , FQuery(FConnection, FModel)
        {
            FConnection.setConnectionString(connectionTo(file));
        }
        ~DesksFile()
        {
            FQuery.close();
            FConnection.close();
        }
        QStringList column(const QString& sql)
        {
            FQuery.open(sql);
            // The caller wants the whole column, so the rows after the first part are fetched
            // before they are counted.
            FModel.readToEnd();
            QStringList values;
            for (int row = 0; row < FModel.rowCount(); ++row)
                values << FModel.index(row, 0).data(Qt::EditRole).toString();
            return values;
        }

    private:
        natal::DatabaseConnection FConnection;
        natal::ResultModel FModel;
        natal::ResultQuery FQuery;
    };

    // The order of these members is the order of construction, and its reverse that of
    // destruction. The folder stands first so that it outlives the connection, and the commands
    // last because they use the query, which uses the model and the connection.
    QTemporaryDir FFolder;
    QString FFile;
    platform::RegionalSettings FSettings;
    natal::DatabaseConnection FConnection;
    natal::ResultModel FModel;
    natal::ResultQuery FQuery;
    QueryCommands FCommands;
};
} // namespace

// Qt Test pairs the slots by name: x_data() fills a table and x() runs once for each of its rows.
// A slot renamed without its partner loses its rows.
class TestQueryCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void catalogue_data();
    void catalogue();
    void question_data();
    void question();
    void yearAnswers_data();
    void yearAnswers();
    void changeSteps_data();
    void changeSteps();
    void changeRefused_data();
    void changeRefused();
    void selectSteps_data();
    void selectSteps();
    void notConnected_data();
    void notConnected();
    void selectionText_data();
    void selectionText();
};

// Each command's caption and statements as the users' own words give them,
// blanks included.
void TestQueryCommands::catalogue_data()
{
    QTest::addColumn<Edition>("edition");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("caption");
    // Empty for a command that only selects. Commands 4 and 7 have a change statement, which runs
    // before their select.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("select");
    const Edition af = Edition::Afrikaans;
    const Edition en = Edition::English;
    QTest::newRow("af 1") << af << 1 << "Dokters ?"
                          << ""
                          << R"(SELECT Dokter, Tarief FROM Dokters ORDER BY Dokter DESC)";
    QTest::newRow("en 1") << en << 1 << "Doctors"
                          << ""
                          << R"(SELECT Doctor, Tariff FROM Doctors ORDER BY Doctor DESC)";
    // The year stands in the statement as a named parameter, :GebJaar or :BirthYear, so the answer
    // is passed as a value and does not become part of the SQL.
    QTest::newRow("af 2")
        << af << 2 << "Baba's < 3.5 kg"
        << ""
        << R"(SELECT Van, Voornaam, Geb, Gewig FROM Babas WHERE (Year(Geb) = :GebJaar) AND (Gewig < 3.5))";
    QTest::newRow("en 2")
        << en << 2 << "Less than 3.5kg"
        << ""
        << R"(SELECT Surname, FirstName, DOB, Weight FROM Babies WHERE (Year(DOB) = :BirthYear) AND (Weight < 3.5))";
    // The run of blanks before (Month(Geb) = 1) is part of the expected text. The comparison is
    // exact, so tidying blanks, letter case or brackets in these strings makes the test fail.
    QTest::newRow("af 3")
        << af << 3 << "Seuns in Jan 2008"
        << ""
        << R"(SELECT Count(*) AS [Seuns gebore in Jan 2008] FROM Babas WHERE (Geslag = "M") AND (Year(Geb) = 2008) AND       (Month(Geb) = 1))";
    QTest::newRow("en 3")
        << en << 3 << "Boys in Jan 2008"
        << ""
        << R"(SELECT Count(*) AS [Boys born in Jan 2008] FROM Babies WHERE ((Year(DOB)=2008)AND(Month(DOB)=1)) AND (Gender="M"))";
    QTest::newRow("af 4") << af << 4 << "Wilfred Pike"
                          << R"(UPDATE Babas SET Geb = #2007/06/16# WHERE (Van = "Pike") AND (Voornaam = "Wilfred"))"
                          << R"(SELECT * FROM Babas WHERE (Van = "Pike") AND (Voornaam = "Wilfred"))";
    QTest::newRow("en 4") << en << 4 << "Wilfred Pike ?"
                          << R"(UPDATE Babies SET DOB = #2007/06/16# WHERE (Surname="Pike") AND (FirstName="Wilfred"))"
                          << R"(SELECT * FROM Babies WHERE (Surname="Pike") AND (FirstName="Wilfred"))";
    QTest::newRow("af 5")
        << af << 5 << "Frost rekening"
        << ""
        << R"(SELECT Voornaam , Geb , Dokter , Format(DaeInHosp * Tarief, "Currency") AS [Koste per kind] FROM Dokters, Babas WHERE (Van = "Frost") AND (DokterID = PraktykNom))";
    QTest::newRow("en 5")
        << en << 5 << "Frost account"
        << ""
        << R"(SELECT FirstName, DOB, Doctor, Format(DaysInHosp*Tariff,"Currency") AS [Cost per Child] FROM Babies, Doctors WHERE (Surname = "Frost") AND (DoctorID=PracNum))";
    // This one sorts ascending and the English one descending, so the five girls differ between
    // the editions; selectSteps lists the names for each.
    QTest::newRow("af 6")
        << af << 6 << "Jongste meisies"
        << ""
        << R"(SELECT TOP 5 Babas.Van, Voornaam , Geb AS [Geboortedatum], Woonbuurt  FROM Ouers, Babas WHERE (Ouers.RekNom = Babas.RekNom) AND (Geslag = "F") AND ((Woonbuurt = "Sinoville") OR (Woonbuurt = "Rooihuiskraal"))ORDER BY Geb ASC)";
    QTest::newRow("en 6")
        << en << 6 << "Youngest 5 girls"
        << ""
        << R"(SELECT TOP 5 Babies.Surname, FirstName, DOB AS [Date of birth], Suburb FROM Parents, Babies WHERE (Parents.AccNom = Babies.AccNom) AND (Gender = "F") AND ((Suburb="Sinoville") OR (Suburb="Rooihuiskraal"))ORDER BY DOB DESC)";
    QTest::newRow("af 7") << af << 7 << "Nuwe pediater..."
                          << R"(INSERT INTO Dokters  (PraktykNom, Dokter, Tarief) VALUES ("HOL763", "HOLT K", 550.00))"
                          << R"(Select * FROM Dokters Order BY Dokter)";
    QTest::newRow("en 7") << en << 7 << "New paediatrician"
                          << R"(INSERT INTO Doctors (PracNum, Doctor, Tariff) VALUES ("HOL763", "HOLT K", 550.00))"
                          << R"(SELECT * FROM Doctors ORDER BY Doctor ASC)";
    QTest::newRow("af 8") << af << 8 << "Wie is Ru?"
                          << ""
                          << R"(SELECT Van, Voornaam FROM Babas WHERE (Voornaam Like "Ru%") AND (Geslag = "M"))";
    QTest::newRow("en 8")
        << en << 8 << "Who is Ru?"
        << ""
        << R"(SELECT Surname, FirstName FROM Babies WHERE (FirstName Like "Ru%") AND (Gender = "M") )";
}

void TestQueryCommands::catalogue()
{
    QFETCH(Edition, edition);
    QFETCH(int, command);
    const QueryCatalogue catalogue(edition);
    // The window's push buttons carry these same names, Button1 to Button8, and its tests find
    // them that way.
    QCOMPARE(catalogue.buttonName(command), QStringLiteral("Button%1").arg(command));
    // QTEST fetches the expected value from the named column itself, which is why caption, change
    // and select have no QFETCH above.
    QTEST(catalogue.caption(command), "caption");
    QTEST(catalogue.changeStatement(command), "change");
    QTEST(catalogue.selectStatement(command), "select");
}

// Only the year's command asks, before it runs; cancelled, its box answers
// the preset.
void TestQueryCommands::question_data()
{
    QTest::addColumn<Edition>("edition");
    QTest::addColumn<int>("command");
    QTest::addColumn<QStringList>("asked"); // title, prompt, preset; empty: nothing is asked
    for (const Edition edition : {Edition::Afrikaans, Edition::English}) {
        const QByteArray ed = edition == Edition::Afrikaans ? "af " : "en ";
        for (int command = 1; command <= QueryCatalogue::kCommands; ++command) {
            // Command 2 is the one with a year in its statement. For the others the expected list
            // is empty, which the test also builds when question() returns nothing.
            const QStringList asked = command != 2
                ? QStringList()
                : QStringList{of(edition, "Geboortes", "Births"), of(edition, "Vir watter jaar", "Enter a year."),
                              QStringLiteral("2008")};
            QTest::newRow(ed + QByteArray::number(command)) << edition << command << asked;
        }
    }
}

void TestQueryCommands::question()
{
    QFETCH(Edition, edition);
    QFETCH(int, command);
    Desk desk(edition);
    const std::optional<natal::CommandQuestion> question = desk.commands().question(command);
    QStringList asked;
    if (question)
        asked = QStringList{question->title, question->prompt, question->preset};
    QTEST(asked, "asked");
}

// The answer is read once the query is closed: one that is no year ends the
// command with the query closed, the file as it was.
void TestQueryCommands::yearAnswers_data()
{
    QTest::addColumn<Edition>("edition");
    QTest::addColumn<QString>("answer");
    // -1 marks an answer that is refused, for which there is no result to count; 0 is a valid year
    // that simply has no rows.
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("error");
    for (const Edition edition : {Edition::Afrikaans, Edition::English}) {
        const QByteArray ed = edition == Edition::Afrikaans ? "af " : "en ";
        // Puts the edition before the name, giving tags such as "af 2008", so that the rows of the
        // two editions can be told apart in the test's output.
        auto row = [&](const char* name) -> QTestData& { return QTest::newRow(ed + name); };
        row("2008") << edition << "2008" << 10 << "";
        row("blanks around") << edition << " 2008 " << 10 << "";
        row("tab and line break around") << edition << "\t2009\n" << 5 << "";
        row("plus sign") << edition << "+2009" << 5 << "";
        row("year without babies") << edition << "1999" << 0 << "";
        // The limit is that of a signed 32-bit number: 2147483647 is accepted and finds no rows,
        // while 2147483648, one more, is refused below.
        row("largest whole number") << edition << "2147483647" << 0 << "";
        row("empty") << edition << "" << -1 << "'' is not a valid integer value";
        // The blanks are gone from the message too: three blanks are reported as '', so the text
        // is trimmed before it is judged and quoted.
        row("blanks only") << edition << "   " << -1 << "'' is not a valid integer value";
        row("letters") << edition << "20x8" << -1 << "'20x8' is not a valid integer value";
        row("fraction") << edition << "2008.5" << -1 << "'2008.5' is not a valid integer value";
        row("out of range") << edition << "2147483648" << -1 << "'2147483648' is not a valid integer value";
        row("far out of range") << edition << "99999999999" << -1 << "'99999999999' is not a valid integer value";
        row("statement in the answer") << edition << "2008; DROP TABLE Babies" << -1
                                       << "'2008; DROP TABLE Babies' is not a valid integer value";
    }
}

void TestQueryCommands::yearAnswers()
{
    QFETCH(Edition, edition);
    QFETCH(QString, answer);
    QFETCH(int, rows);
    QFETCH(QString, error);
    // The conversion is checked alone first, then through the command, which must end in the very
    // same message.
    QCOMPARE(errorOf([&] { QueryCatalogue::yearValue(answer); }), error);
    Desk desk(edition);
    // Leaves the doctors on show, so that empty titles after a refused answer prove that command 2
    // closed the query and did not merely fail to open it.
    QCOMPARE(desk.run(1), QString());
    QCOMPARE(desk.run(2, answer), error);
    if (rows < 0) {
        QCOMPARE(desk.titles(), QStringList());
    } else {
        QCOMPARE(desk.titles(), of(edition, "Van Voornaam Geb Gewig", "Surname FirstName DOB Weight").split(u' '));
        QCOMPARE(desk.rows(), rows);
    }
    // The sample holds 28 babies. The count must be the same after every answer, also after the
    // one that carries a DROP TABLE.
    QCOMPARE(desk.stored(of(edition, "SELECT count(*) FROM Babas", "SELECT count(*) FROM Babies")), QStringList{"28"});
}

// The change is stored, then the select shows its rows; pressed again, the
// same again.
void TestQueryCommands::changeSteps_data()
{
    QTest::addColumn<Edition>("edition");
    QTest::addColumn<int>("command");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("checked");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("storedSql");
    QTest::addColumn<QStringList>("storedBefore");
    QTest::addColumn<QStringList>("storedAfter");
    for (const Edition edition : {Edition::Afrikaans, Edition::English}) {
        const QByteArray ed = edition == Edition::Afrikaans ? "af " : "en ";
        // Column 2 is the date of birth, counted from 0. The sample has 2007-06-06 and the command
        // sets 2007-06-16.
        QTest::newRow(ed + "4 date of birth") << edition << 4
                                              << of(edition, "Van Voornaam Geb Gewig Geslag DaeInHosp DokterID RekNom",
                                                    "Surname FirstName DOB Weight Gender DaysInHosp DoctorID AccNom")
                                                     .split(u' ')
                                              << 2 << QStringList{"2007-06-16"}
                                              << of(edition, "SELECT Geb FROM Babas WHERE Voornaam = 'Wilfred'",
                                                    "SELECT DOB FROM Babies WHERE FirstName = 'Wilfred'")
                                              << QStringList{"2007-06-06"} << QStringList{"2007-06-16"};
        // The empty list before means that no doctor has the number HOL763 yet. Afterwards the
        // sample's five doctors and HOLT K make six, sorted by name, and 550.00 reads back as 550.
        QTest::newRow(ed + "7 new doctor")
            << edition << 7 << of(edition, "PraktykNom Dokter Tarief", "PracNum Doctor Tariff").split(u' ') << 1
            << QStringList{"ABRAHAMS J", "HOLT K", "MOKOENA T", "NEL M", "SMITH R", "VAN DER MERWE P"}
            << of(edition, "SELECT Tarief FROM Dokters WHERE PraktykNom = 'HOL763'",
                  "SELECT Tariff FROM Doctors WHERE PracNum = 'HOL763'")
            << QStringList() << QStringList{"550"};
    }
}

void TestQueryCommands::changeSteps()
{
    QFETCH(Edition, edition);
    QFETCH(int, command);
    QFETCH(int, checked);
    QFETCH(QString, storedSql);
    Desk desk(edition);
    // Read before any command has run, so a value that was already in the sample could not pass
    // for the command's work.
    QTEST(desk.stored(storedSql), "storedBefore");
    QCOMPARE(desk.run(8), QString());
    QCOMPARE(desk.run(command), QString());
    QTEST(desk.titles(), "titles");
    QTEST(desk.column(checked), "shown");
    QTEST(desk.stored(storedSql), "storedAfter");
    // Command 4 sets a fixed date and may be repeated. Command 7 inserts a row under a fixed
    // number, so its second run is refused; changeRefused covers that.
    if (command == 4) {
        QCOMPARE(desk.run(command), QString());
        QTEST(desk.column(checked), "shown");
    }
}

// A second doctor under the same number is refused: the listing does not
// follow, and the query stays closed.
void TestQueryCommands::changeRefused_data()
{
    QTest::addColumn<Edition>("edition");
    QTest::addColumn<QString>("error");
    QTest::newRow("af") << Edition::Afrikaans << "UNIQUE constraint failed: Dokters.PraktykNom";
    QTest::newRow("en") << Edition::English << "UNIQUE constraint failed: Doctors.PracNum";
}

void TestQueryCommands::changeRefused()
{
    QFETCH(Edition, edition);
    Desk desk(edition);
    // The first run must succeed, since it stores the doctor that the second run collides with.
    QCOMPARE(desk.run(7), QString());
    QCOMPARE(desk.rows(), 6);
    QTEST(desk.run(7), "error");
    QCOMPARE(desk.titles(), QStringList());
    QCOMPARE(desk.rows(), 0);
    // The query can be opened again after the refusal, and the listing still has six doctors: the
    // five of the sample and HOLT K once.
    QCOMPARE(desk.run(1), QString());
    QCOMPARE(desk.rows(), 6);
}

// A command that only selects replaces the result before it whole.
void TestQueryCommands::selectSteps_data()
{
    QTest::addColumn<Edition>("edition");
    QTest::addColumn<int>("command");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("checked");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("af 6 earliest girls") << Edition::Afrikaans << 6
                                         << QStringList{"Van", "Voornaam", "Geboortedatum", "Woonbuurt"} << 1
                                         << QStringList{"Elize", "Priya", "Anri", "Kavya", "Thandi"};
    QTest::newRow("en 6 latest girls") << Edition::English << 6
                                       << QStringList{"Surname", "FirstName", "Date of birth", "Suburb"} << 1
                                       << QStringList{"Carla", "Ayanda", "Lerato", "Marike", "Thandi"};
    QTest::newRow("af 3 boys") << Edition::Afrikaans << 3 << QStringList{"Seuns gebore in Jan 2008"} << 0
                               << QStringList{"4"};
    QTest::newRow("en 3 boys") << Edition::English << 3 << QStringList{"Boys born in Jan 2008"} << 0
                               << QStringList{"4"};
}

void TestQueryCommands::selectSteps()
{
    QFETCH(Edition, edition);
    QFETCH(int, command);
    QFETCH(int, checked);
    Desk desk(edition);
    // Command 7 leaves three columns and six rows behind. None of them may remain when the next
    // result, with one column or four, takes their place.
    QCOMPARE(desk.run(7), QString());
    QCOMPARE(desk.run(command), QString());
    QTEST(desk.titles(), "titles");
    QTEST(desk.column(checked), "shown");
}

// Not connected, every command still closes the query first, so the result
// before it is gone, and then ends in the connection's error.
void TestQueryCommands::notConnected_data()
{
    QTest::addColumn<Edition>("edition");
    QTest::addColumn<int>("command");
    for (const Edition edition : {Edition::Afrikaans, Edition::English}) {
        const QByteArray ed = edition == Edition::Afrikaans ? "af " : "en ";
        for (int command = 1; command <= QueryCatalogue::kCommands; ++command)
            QTest::newRow(ed + QByteArray::number(command)) << edition << command;
    }
}

void TestQueryCommands::notConnected()
{
    QFETCH(Edition, edition);
    QFETCH(int, command);
    Desk desk(edition);
    QCOMPARE(desk.run(8), QString());
    // The four boys called Ru... are on show before the connection string is taken away, so the
    // empty result at the end is a change and not the starting state.
    QCOMPARE(desk.rows(), 4);
    desk.disconnect();
    // The answer is a valid year, so command 2 gets past it and ends in the connection's error
    // like the others, which make no use of it.
    QCOMPARE(desk.run(command, QStringLiteral("2008")),
             QStringLiteral("Cannot connect to the database: no connection string has been set"));
    QCOMPARE(desk.titles(), QStringList());
    QCOMPARE(desk.rows(), 0);
}

void TestQueryCommands::selectionText_data()
{
    QTest::addColumn<QList<ShownCell>>("selected");
    QTest::addColumn<std::optional<ShownCell>>("current");
    QTest::addColumn<QString>("text");
    // A cell is given as row, column and shown text, both counted from 0.
    const ShownCell smith{0, 0, "SMITH R"};
    const ShownCell smithTariff{0, 1, "R505,50"};
    const ShownCell nel{1, 0, "NEL M"};
    const ShownCell nelTariff{1, 1, "R520,00"};
    QTest::newRow("nothing") << QList<ShownCell>() << std::optional<ShownCell>() << "";
    QTest::newRow("the current cell alone") << QList<ShownCell>() << std::optional<ShownCell>(nel) << "NEL M";
    QTest::newRow("two rows of two columns") << QList<ShownCell>{smith, smithTariff, nel, nelTariff}
                                             << std::optional<ShownCell>(smith) << "SMITH R\tR505,50\nNEL M\tR520,00";
    // The order of the list does not matter: the cells are placed by row and column, and this
    // gives the same text as the row before it.
    QTest::newRow("in any order") << QList<ShownCell>{nelTariff, smith, nel, smithTariff} << std::optional<ShownCell>()
                                  << "SMITH R\tR505,50\nNEL M\tR520,00";
    // The text covers the rectangle around the selected cells. Cells (0,0) and (1,1) span two rows
    // of two columns, so (0,1) and (1,0) become empty fields with their tabs kept.
    QTest::newRow("a cell left out is an empty field")
        << QList<ShownCell>{smith, nelTariff} << std::optional<ShownCell>() << "SMITH R\t\n\tR520,00";
    // The current cell (1,0) lies within that rectangle, so its text fills the field that was
    // empty in the row above.
    QTest::newRow("the current cell inside counts")
        << QList<ShownCell>{smith, nelTariff} << std::optional<ShownCell>(nel) << "SMITH R\t\nNEL M\tR520,00";
    QTest::newRow("the current cell outside does not")
        << QList<ShownCell>{smith} << std::optional<ShownCell>(ShownCell{3, 2, "R450,00"}) << "SMITH R";
    QTest::newRow("empty cells") << QList<ShownCell>{{0, 0, ""}, {0, 1, ""}, {1, 0, ""}, {1, 1, "x"}}
                                 << std::optional<ShownCell>() << "\t\n\tx";
    // A tab, a line break or a double quote would be taken for a separator or a delimiter when
    // pasted, so such a cell is put in double quotes; a quote inside is doubled.
    QTest::newRow("a tab in a cell") << QList<ShownCell>{{0, 0, "a\tb"}, {0, 1, "c"}} << std::optional<ShownCell>()
                                     << "\"a\tb\"\tc";
    QTest::newRow("line breaks in a cell")
        << QList<ShownCell>{{0, 0, "a\nb"}, {1, 0, "c\r\nd"}} << std::optional<ShownCell>() << "\"a\nb\"\n\"c\r\nd\"";
    QTest::newRow("double quotes in a cell")
        << QList<ShownCell>{{0, 0, "Dr \"Ru\" Nel"}} << std::optional<ShownCell>() << "\"Dr \"\"Ru\"\" Nel\"";
    // The rectangle starts at the selection's own corner. Rows 999998 and 999999 give two lines of
    // one field, without empty lines or fields before them.
    QTest::newRow("rows far down") << QList<ShownCell>{{999998, 3, "Ruth"}, {999999, 3, "Ruan"}}
                                   << std::optional<ShownCell>() << "Ruth\nRuan";
}

void TestQueryCommands::selectionText()
{
    QFETCH(QList<ShownCell>, selected);
    QFETCH(std::optional<ShownCell>, current);
    QTEST(natal::selectionText(selected, current), "text");
}

// No widget is used, so the test runs on a plain core application and needs no display. The moc
// file follows because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestQueryCommands)
#include "tst_query_commands.moc"
