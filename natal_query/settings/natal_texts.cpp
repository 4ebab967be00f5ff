// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/natal_texts.h"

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
            .fault = {"Instellingslêer \"%1\": %2", "Settings file \"%1\": %2"},
            .cannotRead = {"kan nie gelees word nie: %1", "cannot be read: %1"},
            .isFolder = {"is 'n vouer, nie 'n lêer nie", "is a folder, not a file"},
            .notRegular = {"is nie 'n gewone lêer nie", "is not a regular file"},
            .notUtf8 = {"is nie UTF-8-teks nie", "is not UTF-8 text"},
            .otherSection = {"het die afdeling [%1]; die instelling word uit [General] of uit geen afdeling gelees",
                             "has the section [%1]; the setting is read from [General] or no section"},
            .textAfterQuote = {"reël %1 het teks ná die waarde se sluitende aanhalingsteken",
                               "line %1 has text after the value's closing quote"},
            .openQuote = {"reël %1 het 'n waarde sonder sy sluitende aanhalingsteken",
                          "line %1 has a value without its closing quote"},
            .singleQuoted = {"reël %1 het sy waarde tussen enkel aanhalingstekens; skryf dit soos dit is of tussen "
                             "dubbel aanhalingstekens",
                             "line %1 has its value in single quotes; write it as it is or in double quotes"},
            .notAnEntry = {"reël %1 is nie 'n afdeling, 'n sleutel of 'n kommentaar nie",
                           "line %1 is not a section, a key or a comment"},
            .otherKey = {"het die sleutel \"%1\"; sy enigste sleutel is %2", "has the key \"%1\"; its only key is %2"},
            .keyTwice = {"het %1 twee keer", "has %1 twice"},
            .noKey = {"het geen %1 nie", "has no %1"},
            .password = {"Die verbindingstring bevat 'n wagwoord (%1); 'n wagwoord word nooit in die instelling "
                         "bewaar nie. Dit hoort in ~/.pgpass wat net sy eienaar kan lees, in 'n PostgreSQL-dienslêer, "
                         "of word vervang deur die bediener se peer- of Kerberos-aanmelding",
                         "The connection string holds a password (%1); a password is never kept in the setting. It "
                         "belongs in ~/.pgpass readable only by its owner, in a PostgreSQL service file, or is "
                         "replaced by the server's peer or Kerberos login"},
            .fileProviderKey = {"die verbindingstring se sleutel \"%1\" is onbekend aan die verskaffer %2; dit ken "
                                "Data Source en Persist Security Info",
                                "the connection string's key \"%1\" is unknown to the provider %2; it knows Data "
                                "Source and Persist Security Info"},
            .noDataSource = {"die verbindingstring noem geen databron nie",
                             "the connection string names no data source"},
            .unknownProvider = {"Verskaffer \"%1\" is onbekend; die instelling ken PostgreSQL en %2",
                                "Provider \"%1\" is unknown; the setting knows PostgreSQL and %2"},

            .showOption = {"wys watter instellingslêer geld en waarheen die program koppel, en sluit af",
                           "print which settings file is in force and where the program connects, and exit"},
            .noFile = {"Instellingslêer: geeneen van %1 nie; die ingeboude verbindingstring word gebruik",
                       "Settings file: none of %1; the built-in connection string is used"},
            .file = {"Instellingslêer: %1", "Settings file: %1"},
            .connectsTo = {"Koppel aan: %1", "Connects to: %1"},
            .answerTimeout = {"Antwoordtydgrens (Answer Timeout): %1 sekondes",
                              "Answer timeout (Answer Timeout): %1 seconds"},
            .databaseFile = {"databasislêer %1%2", "database file %1%2"},
            .notThere = {" (nie daar nie)", " (not there)"},
        },
    .server =
        {
            .openQuote = {"Verbindingstring het 'n waarde sonder sy sluitende aanhalingsteken",
                          "Connection string has a value without its closing quote"},
            .textAfterQuote = {"Verbindingstring se deel \"%1\" het teks ná sy waarde se sluitende aanhalingsteken",
                               "Connection string part \"%1\" has text after its value's closing quote"},
            .loneQuote = {"Verbindingstring se deel \"%1\" het 'n aanhalingsteken binne sy waarde wat dit nie "
                          "open of sluit nie",
                          "Connection string part \"%1\" has a quote inside its value that neither opens nor "
                          "closes it"},
            .partWithoutValue = {"Verbindingstring se deel \"%1\" het geen waarde nie",
                                 "Connection string part \"%1\" has no value"},
            .keyTwice = {"Verbindingstring het die sleutel \"%1\" twee keer",
                         "Connection string has the key \"%1\" twice"},
            .nulInValue = {"Verbindingstring se deel \"%1\" bevat 'n NUL-karakter",
                           "Connection string part \"%1\" holds a NUL character"},
            .notPostgres = {"Verskaffer \"%1\" is nie die PostgreSQL-verskaffer nie",
                            "Provider \"%1\" is not the PostgreSQL provider"},
            .unknownKey = {"Die verbindingstring se sleutel \"%1\" is onbekend aan die PostgreSQL-verskaffer; dit ken "
                           "Host, Port, Database, User, Service, SSL Mode, CA File, Answer Timeout en Target Session "
                           "Attrs",
                           "The connection string's key \"%1\" is unknown to the PostgreSQL provider; it knows Host, "
                           "Port, Database, User, Service, SSL Mode, CA File, Answer Timeout and Target Session "
                           "Attrs"},
            .badAnswerTimeout = {"Answer Timeout \"%1\" is nie 'n getal sekondes van %2 tot %3 nie",
                                 "Answer Timeout \"%1\" is not a number of seconds from %2 to %3"},
            .badPort = {"Poort \"%1\" is nie 'n poortnommer (1 tot 65535) nie",
                        "Port \"%1\" is not a port number (1 to 65535)"},
            .portList = {"Port \"%1\" noem nie een poort vir al die gashere of een poort vir elke gasheer nie",
                         "Port \"%1\" names neither one port for all the hosts nor one for each host"},
            .badTargetSession = {"Target Session Attrs \"%1\" is onbekend; dit is any of read-write",
                                 "Target Session Attrs \"%1\" is unknown; it is any or read-write"},
            .badSslMode = {"SSL Mode \"%1\" is onbekend; dit is een van disable, require, verify-ca en verify-full",
                           "SSL Mode \"%1\" is unknown; it is one of disable, require, verify-ca and verify-full"},
            .badDatabase = {"Database \"%1\" is nie die naam van 'n databasis nie",
                            "Database \"%1\" is not the name of a database"},
            .relativeCa = {"CA File \"%1\" is nie 'n absolute pad nie", "CA File \"%1\" is not an absolute path"},
            .verifyWithoutCa = {"Die verbinding met gasheer \"%1\" verifieer die bediener se sertifikaat (SSL Mode=%2) "
                                "maar die verbindingstring het geen CA File nie: noem die hospitaal se CA-sertifikaat "
                                "met CA File=…, of skakel TLS af met SSL Mode=disable",
                                "The connection to host \"%1\" verifies the server's certificate (SSL Mode=%2) but "
                                "the connection string has no CA File: name the hospital's CA certificate with CA "
                                "File=…, or turn TLS off with SSL Mode=disable"},

            .onSocket = {"PostgreSQL-bediener op die sok in %1", "PostgreSQL server on the socket in %1"},
            .onHost = {"PostgreSQL-bediener %1", "PostgreSQL server %1"},
            .onDefaultSocket = {"PostgreSQL-bediener op hierdie masjien se verstek-sok",
                                "PostgreSQL server on this machine's default socket"},
            .onService = {"PostgreSQL-bediener", "PostgreSQL server"},
            .port = {", poort ", ", port "},
            .then = {" dan ", " then "},
            .ofService = {" van diens %1", " of service %1"},
            .noTlsLocal = {"geen TLS op 'n plaaslike sok nie", "no TLS on a local socket"},
            .tlsOff = {"TLS af (SSL Mode=disable)", "TLS off (SSL Mode=disable)"},
            .tls = {"TLS %1", "TLS %1"},
            .withCa = {" met CA %1", " with CA %1"},
            .notVerified = {", die bediener se sertifikaat word nie geverifieer nie",
                            ", the server's certificate not verified"},
            .serviceCa = {" met die diens se CA", " with the service's CA"},
            .overTcp = {" oor TCP", " over TCP"},
            .address = {"%1, databasis %2, gebruiker %3, %4", "%1, database %2, user %3, %4"},
            .serviceOr = {"die diens s'n of ", "the service's or "},
            .userName = {"(%1die gebruiker se naam)", "(%1the user's name)"},
            .fromLogin = {"(%1uit die aanmelding)", "(%1from the login)"},
        },
    .check =
        {
            .builtIn = {"verbindingstring (ingebou, geen natal_query.conf nie)",
                        "connection string (built in, no natal_query.conf)"},
            .settingsFile = {"instellingslêer %1", "settings file %1"},
            .database = {"databasis %1", "database %1"},
            .missing = {"bestaan nie; die program wys \"Databasis NIE gekoppel NIE!\"",
                        "does not exist; the program shows \"Database NOT connected.\""},
            .otherEditionsFile = {"bestaan nie, net %1 van die Engelse uitgawe; die program wys \"Databasis NIE "
                                  "gekoppel NIE!\"",
                                  "does not exist, only %1 of the Afrikaans edition; the program shows \"Database NOT "
                                  "connected.\""},
            .hospitalsFile = {"die hospitaal se databasis", "the hospital's database"},
            .notDatabase = {"is nie 'n databasis van geboorterekords nie", "is not a birth-records database"},
            .server = {"databasisbediener %1", "database server %1"},
            .tls = {"TLS na %1", "TLS to %1"},
            .noTls = {"die verbinding gebruik nie TLS nie", "the connection does not use TLS"},
            .notVerified = {"die bediener se sertifikaat word nie nagegaan nie (SSL Mode=%1)",
                            "the server's certificate is not verified (SSL Mode=%1)"},
            .tlsMend = {"SSL Mode=verify-full;CA File=/etc/hospital-suite/hospital-ca.pem in natal_query.conf, en "
                        "hostssl in die bediener se pg_hba.conf",
                        "SSL Mode=verify-full;CA File=/etc/hospital-suite/hospital-ca.pem in natal_query.conf, and "
                        "hostssl in the server's pg_hba.conf"},
            .rights = {"regte van %1 op %2", "rights of %1 on %2"},
            .rightsMissing = {"ontbreek: %1", "missing: %1"},
            .asOwner = {"as die databasis se eienaar", "as the database's owner"},
        },
};

} // namespace natal
