// SPDX-License-Identifier: GPL-3.0-or-later
#include "natal_texts.h"

namespace natal {

// The statements are kept exactly as the hospital wrote them, blank runs and
// trailing blanks included; SqlDialectAdapter turns them into SQLite's dialect.
const NatalTexts kTexts = {
    .windowName = {"VRAAG1", "QUESTION_1"},
    .caption = {"VRAAG 1 - {MEMORANDUM}", "QUESTION 1 - {MEMORANDUM}"},
    .databaseFile = {"BABAINFO.mdb", "BABIESINFO.mdb"},
    .provider = "Microsoft.Jet.OLEDB.4.0",
    .connectionString = {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=BABAINFO.mdb;Persist Security Info=False",
                         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=BABIESINFO.mdb;Persist Security Info=False"},
    .connected = {"Databasis is gekoppel.", "Database is connected."},
    .notConnected = {"Databasis NIE gekoppel NIE!", "Database NOT connected."},
    .yearTitle = {"Geboortes", "Births"},
    .yearPrompt = {"Vir watter jaar", "Enter a year."},
    .yearPreset = "2008",
    .yearParameter = {":GebJaar", ":BirthYear"},
    .commands = {{
        {"Button1",
         {"Dokters ?", "Doctors"},
         {nullptr, nullptr},
         {"SELECT Dokter, Tarief FROM Dokters ORDER BY Dokter DESC",
          "SELECT Doctor, Tariff FROM Doctors ORDER BY Doctor DESC"}},
        {"Button2",
         {"Baba's < 3.5 kg", "Less than 3.5kg"},
         {nullptr, nullptr},
         {"SELECT Van, Voornaam, Geb, Gewig FROM Babas WHERE (Year(Geb) = :GebJaar) AND (Gewig < 3.5)",
          "SELECT Surname, FirstName, DOB, Weight FROM Babies WHERE (Year(DOB) = :BirthYear) AND (Weight < 3.5)"}},
        {"Button3",
         {"Seuns in Jan 2008", "Boys in Jan 2008"},
         {nullptr, nullptr},
         {"SELECT Count(*) AS [Seuns gebore in Jan 2008] FROM Babas WHERE (Geslag = \"M\") AND (Year(Geb) = 2008) "
          "AND       (Month(Geb) = 1)",
          "SELECT Count(*) AS [Boys born in Jan 2008] FROM Babies WHERE ((Year(DOB)=2008)AND(Month(DOB)=1)) AND "
          "(Gender=\"M\")"}},
        {"Button4",
         {"Wilfred Pike", "Wilfred Pike ?"},
         {"UPDATE Babas SET Geb = #2007/06/16# WHERE (Van = \"Pike\") AND (Voornaam = \"Wilfred\")",
          "UPDATE Babies SET DOB = #2007/06/16# WHERE (Surname=\"Pike\") AND (FirstName=\"Wilfred\")"},
         {"SELECT * FROM Babas WHERE (Van = \"Pike\") AND (Voornaam = \"Wilfred\")",
          "SELECT * FROM Babies WHERE (Surname=\"Pike\") AND (FirstName=\"Wilfred\")"}},
        {"Button5",
         {"Frost rekening", "Frost account"},
         {nullptr, nullptr},
         {"SELECT Voornaam , Geb , Dokter , Format(DaeInHosp * Tarief, \"Currency\") AS [Koste per kind] FROM "
          "Dokters, Babas WHERE (Van = \"Frost\") AND (DokterID = PraktykNom)",
          "SELECT FirstName, DOB, Doctor, Format(DaysInHosp*Tariff,\"Currency\") AS [Cost per Child] FROM Babies, "
          "Doctors WHERE (Surname = \"Frost\") AND (DoctorID=PracNum)"}},
        {"Button6",
         {"Jongste meisies", "Youngest 5 girls"},
         {nullptr, nullptr},
         {"SELECT TOP 5 Babas.Van, Voornaam , Geb AS [Geboortedatum], Woonbuurt  FROM Ouers, Babas WHERE "
          "(Ouers.RekNom = Babas.RekNom) AND (Geslag = \"F\") AND ((Woonbuurt = \"Sinoville\") OR (Woonbuurt = "
          "\"Rooihuiskraal\"))ORDER BY Geb ASC",
          "SELECT TOP 5 Babies.Surname, FirstName, DOB AS [Date of birth], Suburb FROM Parents, Babies WHERE "
          "(Parents.AccNom = Babies.AccNom) AND (Gender = \"F\") AND ((Suburb=\"Sinoville\") OR "
          "(Suburb=\"Rooihuiskraal\"))ORDER BY DOB DESC"}},
        {"Button7",
         {"Nuwe pediater...", "New paediatrician"},
         {"INSERT INTO Dokters  (PraktykNom, Dokter, Tarief) VALUES (\"HOL763\", \"HOLT K\", 550.00)",
          "INSERT INTO Doctors (PracNum, Doctor, Tariff) VALUES (\"HOL763\", \"HOLT K\", 550.00)"},
         {"Select * FROM Dokters Order BY Dokter", "SELECT * FROM Doctors ORDER BY Doctor ASC"}},
        {"Button8",
         {"Wie is Ru?", "Who is Ru?"},
         {nullptr, nullptr},
         {"SELECT Van, Voornaam FROM Babas WHERE (Voornaam Like \"Ru%\") AND (Geslag = \"M\")",
          "SELECT Surname, FirstName FROM Babies WHERE (FirstName Like \"Ru%\") AND (Gender = \"M\") "}},
    }},
    .gridName = {"Resultaat", "Result"},
    .gridFonts = {{16, 19}, {0, 11}},
    .summary = {"Navrae en regstellings op die databasis van babas, dokters en ouers.",
                "Query and correct the database of babies, doctors and parents."},
    .settings =
        {
            .showOption = {"wys watter instellingslêer geld en waarheen die program koppel, en sluit af",
                           "print which settings file is in force and where the program connects, and exit"},
        },
};

} // namespace natal
