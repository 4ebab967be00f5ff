// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/connection_settings.h"

#include "platform/testing/file_bytes.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using platform::Edition;
using platform::testing::writeBytes;

// Lets a QVariant carry an Edition, which addColumn<Edition>() and QFETCH(Edition, ...) need. It
// stands at file scope because the macro specialises a template of Qt's own and cannot be used
// inside another namespace.
Q_DECLARE_METATYPE(Edition)

namespace {
const QByteArray kServer = "ConnectionString=Provider=PostgreSQL;Host=/run/postgresql;Database=births\n";
// Differs from kServer in its host, so the connection string that comes back tells which of the
// two files was read.
const QByteArray kOtherServer = "ConnectionString=Provider=PostgreSQL;Host=/tmp/other;Database=births\n";
} // namespace

// Checks how natal::ConnectionSettings finds, parses and refuses its settings file. A test writes
// a user file, a system file or both below FConfig, calls load() and compares what the settings
// answer; showConnection() checks the same through the two built programs. Qt Test runs a slot
// once for each row of the slot named like it with _data, and calls init() before each such run,
// so a row starts with both folders empty.
class TestConnectionSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void builtInWithoutFile_data();
    void builtInWithoutFile();
    void userFileWinsWhole_data();
    void userFileWinsWhole();
    void valueSurvives_data();
    void valueSurvives();
    void brokenFile_data();
    void brokenFile();
    void showConnection_data();
    void showConnection();

private:
    // Has to be the path that load() derives from XDG_CONFIG_HOME as initTestCase() sets it;
    // builtInWithoutFile() compares it with candidateFiles().
    QString userFile() const { return FConfig.filePath(QStringLiteral("home/hospital-suite/natal_query.conf")); }
    QString systemFile() const { return FConfig.filePath(QStringLiteral("system/hospital-suite/natal_query.conf")); }
    // Writes the file when there are bytes for it.
    static void place(const QString& file, const QByteArray& bytes);

    // Lives as long as the test object and takes its whole content with it when destroyed, so the
    // tests leave their files, fifos and links lying.
    QTemporaryDir FConfig;
};

// Runs once before the tests. Pointing both XDG variables into FConfig keeps the settings of the
// person running the test out of the results; the programs started by showConnection() inherit the
// variables too.
void TestConnectionSettings::initTestCase()
{
    // A failure here makes Qt Test skip all the tests, so none of them runs on paths without a
    // folder behind them.
    QVERIFY(FConfig.isValid());
    qputenv("XDG_CONFIG_HOME", FConfig.filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_CONFIG_DIRS", FConfig.filePath(QStringLiteral("system")).toUtf8());
}

// Empties both settings folders before each data row. The whole folder goes, not a named file,
// because brokenFile() may have left a folder, a fifo or a dangling link under the settings file's
// name.
void TestConnectionSettings::init()
{
    for (const char* folder : {"home", "system"}) {
        // Neither folder exists at the first call. removeRecursively() answers true for a missing
        // folder, so that case needs no test of its own.
        QDir settings(FConfig.filePath(QLatin1String(folder) + QStringLiteral("/hospital-suite")));
        QVERIFY(settings.removeRecursively());
        // mkpath(".") makes the folder just removed again, with its parents where they are
        // missing.
        QVERIFY(settings.mkpath(QStringLiteral(".")));
    }
}

void TestConnectionSettings::place(const QString& file, const QByteArray& bytes)
{
    // Null and empty differ here: QByteArray() writes no file, while QByteArray("") writes a file
    // of no bytes. The row "empty user file" rests on that, so isEmpty() would turn it into a
    // second "system only".
    if (!bytes.isNull())
        QVERIFY(writeBytes(file, bytes));
}

// The two built-in strings differ in the database's name alone: BABAINFO.mdb for Afrikaans,
// BABIESINFO.mdb for English.
void TestConnectionSettings::builtInWithoutFile_data()
{
    QTest::addColumn<Edition>("edition");
    QTest::addColumn<QString>("connection");
    QTest::newRow("af") << Edition::Afrikaans
                        << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=BABAINFO.mdb;Persist Security Info=False";
    QTest::newRow("en") << Edition::English
                        << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=BABIESINFO.mdb;Persist Security Info=False";
}

// init() has left both folders empty, so load() has nothing to read and must fall back on the
// edition's own string, which is no error.
void TestConnectionSettings::builtInWithoutFile()
{
    QFETCH(Edition, edition);
    const natal::ConnectionSettings settings = natal::ConnectionSettings::load(edition);
    QTEST(settings.connectionString(), "connection");
    QVERIFY(settings.isBuiltIn());
    QVERIFY(!settings.isOnServer());
    QCOMPARE(settings.error(), QString());
    // A bare Data Source is put behind the folder given, so "/opt/desk/" and BABAINFO.mdb make
    // "/opt/desk/BABAINFO.mdb".
    QCOMPARE(settings.databaseFile(QStringLiteral("/opt/desk/")),
             edition == Edition::Afrikaans ? "/opt/desk/BABAINFO.mdb" : "/opt/desk/BABIESINFO.mdb");
    // The order is part of the check: the user's file is asked for before the system's, which is
    // what userFileWinsWhole() builds on.
    QCOMPARE(natal::ConnectionSettings::candidateFiles(), (QStringList{userFile(), systemFile()}));
}

void TestConnectionSettings::userFileWinsWhole_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("system");
    QTest::addColumn<bool>("userWins");
    QTest::addColumn<QString>("connection"); // empty: the error
    // The null user bytes mean no user file at all, the one case in this table where the system's
    // file is read.
    QTest::newRow("system only") << QByteArray() << kServer << false
                                 << "Provider=PostgreSQL;Host=/run/postgresql;Database=births";
    QTest::newRow("user over system") << kOtherServer << kServer << true
                                      << "Provider=PostgreSQL;Host=/tmp/other;Database=births";
    // Nothing of the system's file fills what the user's lacks.
    QTest::newRow("user without the key") << QByteArray("[General]\n") << kServer << true << "";
    QTest::newRow("empty user file") << QByteArray("") << kServer << true << "";
}

// The first file that exists is used whole, even when it is useless. The two rows with an empty
// connection put a valid system file behind a user file that sets nothing, and expect an error
// instead of the system's server.
void TestConnectionSettings::userFileWinsWhole()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, system);
    QFETCH(bool, userWins);
    QFETCH(QString, connection);
    place(userFile(), user);
    place(systemFile(), system);
    const natal::ConnectionSettings settings = natal::ConnectionSettings::load(Edition::English);
    // file() names the file that was chosen even when its content is refused, so the error can be
    // traced to it.
    QCOMPARE(settings.file(), userWins ? userFile() : systemFile());
    QCOMPARE(settings.connectionString(), connection);
    // A broken setting names no server, whatever the file that lost held.
    QCOMPARE(settings.isOnServer(), !connection.isEmpty());
    // Empty in all four rows: a server connection has no database file, and neither has a setting
    // that failed.
    QCOMPARE(settings.databaseFile(QStringLiteral("/opt/desk/")), QString());
    if (connection.isEmpty())
        QCOMPARE(settings.error(), QStringLiteral("Settings file \"%1\": has no ConnectionString").arg(userFile()));
}

void TestConnectionSettings::valueSurvives_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("connection");
    // The one value expected by the first two rows, which write it in different ways. It holds the
    // characters an INI reader could trip over: semicolons, equals signs and both kinds of quote.
    const QString quoted = QStringLiteral("Provider=PostgreSQL;Host=/run/postgresql;Database=\"births;2026\";"
                                          "User='ward=A'");
    // The blanks around the first equals sign are dropped; from there to the line's end the value
    // is taken as it stands, inner quotes included.
    QTest::newRow("semicolons, equals and quotes as written") << QByteArray("ConnectionString = ") + quoted.toUtf8()
            + "\n" << quoted;
    // The outer quotes go and each \" becomes a plain quote, so Database=\"births;2026\" is read
    // as Database="births;2026". The lines end in CR LF here, and the CR must not end up in the
    // value.
    QTest::newRow("in double quotes as a settings writer stores it")
        << QByteArray("[General]\r\nConnectionString=\"Provider=PostgreSQL;Host=/run/postgresql;Database=\\\"births;"
                      "2026\\\";User='ward=A'\"\r\n")
        << quoted;
    // A semicolon or hash that starts a line makes a comment, yet the semicolons inside the value
    // stay. [general] in small letters counts as [General], and the comma between the two hosts
    // does not split the value into a list.
    QTest::newRow("comments, section and commas")
        << QByteArray("; the hospital's server\n# two hosts\n[general]\nConnectionString=Provider=PostgreSQL;"
                      "Host=db1.example,db2.example;CA File=/etc/ca.pem\n")
        << "Provider=PostgreSQL;Host=db1.example,db2.example;CA File=/etc/ca.pem";
    QTest::newRow("the file provider, another file")
        << QByteArray("ConnectionString=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/srv/births/BABIESINFO.mdb\n")
        << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/srv/births/BABIESINFO.mdb";
}

// Goes through the system's file with no user file present. The error is compared first, so a
// refused row shows its reason instead of just an empty string.
void TestConnectionSettings::valueSurvives()
{
    QFETCH(QByteArray, bytes);
    place(systemFile(), bytes);
    const natal::ConnectionSettings settings = natal::ConnectionSettings::load(Edition::Afrikaans);
    QCOMPARE(settings.error(), QString());
    QTEST(settings.connectionString(), "connection");
}

// Each row gives the reason in both languages without the lead-in that names the file;
// brokenFile() adds that. Besides "text", the kind column asks for something other than a normal
// file under the settings file's name.
void TestConnectionSettings::brokenFile_data()
{
    QTest::addColumn<QString>("kind"); // "text": the bytes are the file
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reasonAf");
    QTest::addColumn<QString>("reasonEn");
    // Shortens the rows whose fault lies in the bytes of an ordinary file.
    auto text = [](const char* name, const QByteArray& bytes, const char* af, const QString& en) {
        QTest::newRow(name) << "text" << bytes << QString::fromUtf8(af) << en;
    };
    QTest::newRow("unreadable") << "unreadable" << kServer << "kan nie gelees word nie: Permission denied"
                                << "cannot be read: Permission denied";
    QTest::newRow("folder") << "folder" << QByteArray() << QString::fromUtf8("is 'n vouer, nie 'n lêer nie")
                            << "is a folder, not a file";
    // Opening a fifo for reading normally blocks until a writer comes, so the kind of file has to
    // be found out before it is read, or this row would hang.
    QTest::newRow("fifo") << "fifo" << QByteArray() << "is nie 'n gewone lêer nie"
                          << "is not a regular file";
    // The name is there but its target is not. This must count as a broken user file and not as a
    // missing one, which would let the system's file take over.
    QTest::newRow("dangling link") << "link" << QByteArray() << "kan nie gelees word nie: No such file or directory"
                                   << "cannot be read: No such file or directory";
    text("no key value", "[General]\nConnectionString\n", "reël 2 is nie 'n afdeling, 'n sleutel of 'n kommentaar nie",
         "line 2 is not a section, a key or a comment");
    text("open quote", "ConnectionString=\"Provider=PostgreSQL;Host=/run\n",
         "reël 1 het 'n waarde sonder sy sluitende aanhalingsteken", "line 1 has a value without its closing quote");
    text("text after the quote", "ConnectionString=\"Provider=PostgreSQL;Host=/run\" x\n",
         "reël 1 het teks ná die waarde se sluitende aanhalingsteken",
         "line 1 has text after the value's closing quote");
    // \xe9 opens a three-byte sequence in UTF-8, but a newline follows it, so the bytes cannot be
    // decoded.
    text("not UTF-8", "ConnectionString=Provider=PostgreSQL;Database=caf\xe9\n", "is nie UTF-8-teks nie",
         "is not UTF-8 text");
    // mid(17) cuts the 17 characters of "ConnectionString=" off kServer, leaving its value and
    // newline. The line is therefore valid in itself and the section alone is at fault.
    text("other section", "[Server]\nConnectionString=" + kServer.mid(17),
         "het die afdeling [Server]; die instelling word uit [General] of uit geen afdeling gelees",
         "has the section [Server]; the setting is read from [General] or no section");
    text("other INI key", kServer + "Timeout=5\n",
         "het die sleutel \"Timeout\"; sy enigste sleutel is ConnectionString",
         "has the key \"Timeout\"; its only key is ConnectionString");
    text("key twice", kServer + kOtherServer, "het ConnectionString twee keer", "has ConnectionString twice");
    text("empty value", "ConnectionString=\n", "het geen ConnectionString nie", "has no ConnectionString");
    text("unknown provider", "ConnectionString=Provider=SQLOLEDB;Data Source=db\n",
         "Verskaffer \"SQLOLEDB\" is onbekend; die instelling ken PostgreSQL en Microsoft.Jet.OLEDB.4.0",
         "Provider \"SQLOLEDB\" is unknown; the setting knows PostgreSQL and Microsoft.Jet.OLEDB.4.0");
    // The connection string reads quotes as the file does.
    text("a lone quote in the connection string",
         "ConnectionString=Provider=PostgreSQL;Host=/run/postgresql;Database=a\"b\n",
         "Verbindingstring se deel \"Database\" het 'n aanhalingsteken binne sy waarde wat dit nie open of sluit nie",
         "Connection string part \"Database\" has a quote inside its value that neither opens nor closes it");
    // The file's own quoting is in order here: undone, it gives Database="a"b, and it is the
    // reading of the connection string that then meets a b after the closing quote.
    text("text after a quoted value in the connection string",
         "ConnectionString=\"Provider=PostgreSQL;Host=/run/postgresql;Database=\\\"a\\\"b\"\n",
         "Verbindingstring se deel \"Database\" het teks ná sy waarde se sluitende aanhalingsteken",
         "Connection string part \"Database\" has text after its value's closing quote");
    text("unknown server key", "ConnectionString=Provider=PostgreSQL;Host=/run/postgresql;Timeout=9\n",
         "Die verbindingstring se sleutel \"Timeout\" is onbekend aan die PostgreSQL-verskaffer; dit ken Host, Port, "
         "Database, User, Service, SSL Mode, CA File, Answer Timeout en Target Session Attrs",
         "The connection string's key \"Timeout\" is unknown to the PostgreSQL provider; it knows Host, Port, "
         "Database, User, Service, SSL Mode, CA File, Answer Timeout and Target Session Attrs");
    text("unknown file key", "ConnectionString=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb;Mode=Share\n",
         "die verbindingstring se sleutel \"Mode\" is onbekend aan die verskaffer Microsoft.Jet.OLEDB.4.0; dit ken "
         "Data Source en Persist Security Info",
         "the connection string's key \"Mode\" is unknown to the provider Microsoft.Jet.OLEDB.4.0; it knows Data "
         "Source and Persist Security Info");
    text("no data source", "ConnectionString=Provider=Microsoft.Jet.OLEDB.4.0\n",
         "die verbindingstring noem geen databron nie", "the connection string names no data source");
    text("part without value", "ConnectionString=Provider=PostgreSQL;Host\n",
         "Verbindingstring se deel \"Host\" het geen waarde nie", "Connection string part \"Host\" has no value");
    // Letting the last one win would quietly drop verify-full for disable, so a repeated key is
    // refused whatever its values are.
    text("a key twice, the last turning TLS off",
         "ConnectionString=Provider=PostgreSQL;Host=db;SSL Mode=verify-full;CA File=/etc/ca.pem;SSL Mode=disable\n",
         "Verbindingstring het die sleutel \"SSL Mode\" twee keer", "Connection string has the key \"SSL Mode\" twice");
    text("value in single quotes", "ConnectionString='Provider=PostgreSQL;Host=/run/postgresql'\n",
         "reël 1 het sy waarde tussen enkel aanhalingstekens; skryf dit soos dit is of tussen dubbel aanhalingstekens",
         "line 1 has its value in single quotes; write it as it is or in double quotes");
    const char* passwordAf =
        "Die verbindingstring bevat 'n wagwoord (%1); 'n wagwoord word nooit in die instelling bewaar nie. Dit hoort "
        "in ~/.pgpass wat net sy eienaar kan lees, in 'n PostgreSQL-dienslêer, of word vervang deur die bediener se "
        "peer- of Kerberos-aanmelding";
    const QString password = QStringLiteral(
        "The connection string holds a password (%1); a password is never kept in the setting. It belongs in "
        "~/.pgpass readable only by its owner, in a PostgreSQL service file, or is replaced by the server's peer "
        "or Kerberos login");
    // The key is put into the message spelled as the row's file spells it, so PWD is reported as
    // PWD.
    auto passwordRow = [&](const char* name, const QByteArray& bytes, const char* key) {
        QTest::newRow(name) << "text" << bytes << QString::fromUtf8(passwordAf).arg(key) << password.arg(key);
    };
    passwordRow("Password", "ConnectionString=Provider=PostgreSQL;Host=/run/postgresql;Password=s3cret\n", "Password");
    // Two faults at once: the password is the one reported, ahead of the unknown provider.
    passwordRow("pwd with an unknown provider", "ConnectionString=Provider=Other;PWD=s3cret\n", "PWD");
    passwordRow("file password",
                "ConnectionString=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb;"
                "Jet OLEDB:Database Password=s3cret\n",
                "Jet OLEDB:Database Password");
}

// The error names the file and the fault, never a secret, and no connection
// string is left to fall back on.
void TestConnectionSettings::brokenFile()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reasonAf);
    QFETCH(QString, reasonEn);
    const QString file = userFile();
    const QByteArray name = QFile::encodeName(file);
    // A valid system file waits behind the broken one, so the empty connection string checked
    // below shows that load() did not move on to it.
    place(systemFile(), kServer);
    if (kind == u"unreadable") {
        // Permission bits do not stop the superuser from reading, so this row could not fail as it
        // expects to.
        if (::geteuid() == 0)
            QSKIP("the superuser reads every file");
        place(file, bytes);
        QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
    } else if (kind == u"folder") {
        QVERIFY(QDir().mkpath(file));
    } else if (kind == u"fifo") {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (kind == u"link") {
        // The target is relative to the link's own folder, which init() has just emptied, so it
        // does not exist.
        QCOMPARE(::symlink("gone.conf", name.constData()), 0);
    } else {
        place(file, bytes);
    }
    const natal::ConnectionSettings af = natal::ConnectionSettings::load(Edition::Afrikaans);
    // One arg() call with both texts fills the two places in a single pass, so a percent sign in
    // the path or the reason is not taken for a place marker.
    QCOMPARE(af.error(), QString::fromUtf8("Instellingslêer \"%1\": %2").arg(file, reasonAf));
    const natal::ConnectionSettings en = natal::ConnectionSettings::load(Edition::English);
    QCOMPARE(en.error(), QStringLiteral("Settings file \"%1\": %2").arg(file, reasonEn));
    for (const natal::ConnectionSettings& settings : {af, en}) {
        QCOMPARE(settings.connectionString(), QString());
        QVERIFY(!settings.error().contains(QStringLiteral("s3cret")));
    }
}

void TestConnectionSettings::showConnection_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("out"); // %1: the temporary folder
    QTest::addColumn<QString>("err");
    // Still holds %1 after it has been put into another text. In the built-in row
    // `w.none.arg(files)` yields a line with %1 twice, and the arg() in showConnection() replaces
    // both with the temporary folder.
    const QString files = QStringLiteral("%1/home/hospital-suite/natal_query.conf, "
                                         "%1/system/hospital-suite/natal_query.conf");
    const QString userFile = QStringLiteral("%1/home/hospital-suite/natal_query.conf");
    // The texts one edition prints. A %1 in them takes the file, the files or the connection when
    // the rows are built, and what is put in may bring a %1 of its own for the folder.
    struct Words
    {
        const char* program;
        QString none, file, connects, databaseFile, server, password, limit;
    };
    const Words editions[] = {
        {NATAL_QUERY_AF,
         QString::fromUtf8("Instellingslêer: geeneen van %1 nie; die ingeboude verbindingstring word "
                           "gebruik"),
         QString::fromUtf8("Instellingslêer: %1"), QStringLiteral("Koppel aan: %1"),
         QStringLiteral("databasislêer %1/desk/BABAINFO.mdb (nie daar nie)"),
         QStringLiteral("PostgreSQL-bediener db.hospital.example:5432, databasis births, gebruiker nurse, TLS "
                        "verify-full met CA /etc/hospital/ca.pem"),
         QString::fromUtf8("natal_query_af: Instellingslêer \"%1\": Die verbindingstring bevat 'n wagwoord (Pwd); "
                           "'n wagwoord word nooit in die instelling bewaar nie. Dit hoort in ~/.pgpass wat net sy "
                           "eienaar kan lees, in 'n PostgreSQL-dienslêer, of word vervang deur die bediener se peer- "
                           "of Kerberos-aanmelding.\n"),
         QStringLiteral("Antwoordtydgrens (Answer Timeout): 12 sekondes")},
        {NATAL_QUERY_EN, QStringLiteral("Settings file: none of %1; the built-in connection string is used"),
         QStringLiteral("Settings file: %1"), QStringLiteral("Connects to: %1"),
         QStringLiteral("database file %1/desk/BABIESINFO.mdb (not there)"),
         QStringLiteral("PostgreSQL server db.hospital.example:5432, database births, user nurse, TLS verify-full "
                        "with CA /etc/hospital/ca.pem"),
         QStringLiteral("natal_query_en: Settings file \"%1\": The connection string holds a password (Pwd); a "
                        "password is never kept in the setting. It belongs in ~/.pgpass readable only by its owner, "
                        "in a PostgreSQL service file, or is replaced by the server's peer or Kerberos login.\n"),
         QStringLiteral("Answer timeout (Answer Timeout): 12 seconds")},
    };
    for (const Words& w : editions) {
        // The last two letters of the program's path, af or en, go into the row's name.
        const QString edition = QString::fromLatin1(w.program).right(2);
        QTest::newRow(qPrintable(edition + " built-in"))
            << w.program << QByteArray() << 0 << QStringList{w.none.arg(files), w.connects.arg(w.databaseFile)} << "";
        QTest::newRow(qPrintable(edition + " server"))
            << w.program
            << QByteArray("ConnectionString=Provider=PostgreSQL;Host=db.hospital.example;Port=5432;Database=births;"
                          "User=nurse;CA File=/etc/hospital/ca.pem;Answer Timeout=12\n")
            << 0 << QStringList{w.file.arg(userFile), w.connects.arg(w.server), w.limit} << "";
        // A refused setting gives exit code 1, nothing on standard output and the reason on
        // standard error.
        QTest::newRow(qPrintable(edition + " password"))
            << w.program << QByteArray("ConnectionString=Provider=PostgreSQL;Host=/run/postgresql;Pwd=s3cret\n") << 1
            << QStringList() << w.password.arg(userFile);
    }
}

// The installed program as a desk's administrator runs it: no display, the
// launcher's data folder, which it neither makes nor fills.
void TestConnectionSettings::showConnection()
{
    QFETCH(QString, program);
    QFETCH(QByteArray, setting);
    QFETCH(QStringList, out);
    QFETCH(QString, err);
    place(userFile(), setting);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    // Names a folder that is not made, so the built-in row reports its database as not there and
    // the last check can tell whether the program created it.
    environment.insert(QStringLiteral("HOSPITAL_DATA_FOLDER"), FConfig.filePath(QStringLiteral("desk")));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, {QStringLiteral("--show-connection")});
    QVERIFY(process.waitForFinished());
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QTEST(process.exitCode(), "exitCode");
    // No lines expected means no output at all; otherwise the last line ends in a newline too,
    // which join() does not add.
    const QString expected = out.isEmpty() ? QString() : out.join(u'\n').arg(FConfig.path()) + u'\n';
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardOutput()), expected);
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()), err.arg(FConfig.path()));
    QVERIFY(!QFileInfo::exists(FConfig.filePath(QStringLiteral("desk"))));
}

// Runs without a GUI application, so the test itself needs no display either.
QTEST_GUILESS_MAIN(TestConnectionSettings)
#include "tst_connection_settings.moc"
