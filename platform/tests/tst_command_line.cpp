// SPDX-License-Identifier: GPL-3.0-or-later
// The programs as built, started from a terminal the way a Debian user or a
// ward's IT person starts them: no display, a home that is new, the
// launcher's data folder. --help and --version answer at once in the
// edition's language and touch no folder; a hospital folder that is not there
// is refused the same way, with nothing made.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

struct Ran
{
    int exitCode = -1;
    QString out;
    QString err;
};

// What a user of each edition reads, written out here rather than taken from
// the platform's table.
struct EditionWords
{
    QString usage; // %1 the program
    QStringList helpLines;
    QString licence;
    QString missing; // %1 the folder
    QString unknown; // %1 the program, %2 the option
    QString strands; // %1 the folder
};

const EditionWords kAfrikaans{
    "Gebruik: %1 [OPSIE]...",
    {"Opsies:", "  -h, --help", "wys hierdie hulp en sluit af", "  --check", "  --as-user GEBRUIKER", "  --version",
     "wys die weergawe en sluit af",
     "Qt se eie opsies (-platform, -style, -display en dies meer) werk soos in elke Qt-program."},
    "Lisensie GPL-3.0-or-later: vrye sagteware, sonder enige waarborg.",
    QString::fromUtf8("Vouer \"%1\" bestaan nie; HOSPITAL_DATA_HOME sê die data is daar. Maak die vouer of koppel "
                      "sy gedeelde skyf, of verbeter HOSPITAL_DATA_HOME."),
    "%1: onbekende opsie '%2'; kyk %1 --help",
    QString::fromUtf8("Gedeelde vouer \"%1\" is nie setgid en vir sy groep skryfbaar nie, dus sou die lêers wat een "
                      "gebruiker daar maak, die volgende uitsluit. Herstel dit met: sudo chmod g+rwxs '%1'"),
};
const EditionWords kEnglish{
    "Usage: %1 [OPTION]...",
    {"Options:", "  -h, --help", "display this help and exit", "  --check", "  --as-user USER", "  --version",
     "output version information and exit",
     "Qt's own options (-platform, -style, -display and the like) work as in every Qt program."},
    "License GPL-3.0-or-later: free software, without any warranty.",
    "Folder \"%1\" does not exist; HOSPITAL_DATA_HOME says the data is there. Make the folder or mount its share, "
    "or correct HOSPITAL_DATA_HOME.",
    "%1: unknown option '%2'; see %1 --help",
    "Shared folder \"%1\" is not setgid and writable by its group, so the files one user made there would shut out "
    "the next. Mend it with: sudo chmod g+rwxs '%1'",
};

// What each program says it does, the line after the usage.
const QMap<QString, QString> kSummaries = {
    {"natal_query_af", "Navrae en regstellings op die databasis van babas, dokters en ouers."},
    {"natal_query_en", "Query and correct the database of babies, doctors and parents."},
    {"ward_register_af",
     QString::fromUtf8("Registreer die dag se rehabilitasiepasiënte, plaas oor na die waakeenheid, ontslaan.")},
    {"ward_register_en", "Register the day's rehabilitation patients, transfer to intensive care, discharge."},
    {"vitals_report_af", "Verslag van 'n baba se waakeenheidlesings, om te stoor en te druk."},
    {"vitals_report_en", "Report a baby's intensive-care readings, to save and print."},
};

// The query program's own option.
const QMap<QString, QString> kShowConnection = {
    {"natal_query_af",
     QString::fromUtf8(
         "  --show-connection    wys watter instellingslêer geld en waarheen die program koppel, en sluit af")},
    {"natal_query_en",
     "  --show-connection  print which settings file is in force and where the program connects, and exit"},
};

const EditionWords& wordsOf(const QString& program)
{
    return program.endsWith(QLatin1String("_af")) ? kAfrikaans : kEnglish;
}

QStringList programs()
{
    return QString::fromLatin1(HOSPITAL_PROGRAMS).split(u',', Qt::SkipEmptyParts);
}

QString nameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

QStringList everythingUnder(const QString& folder)
{
    QStringList found;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        found << entry.fileName() << everythingUnder(entry.filePath());
    return found;
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private:
    // Runs `program` without a display, in a working folder and home of its
    // own, as its launcher starts it on a data folder of its own that is not
    // there yet.
    Ran run(const QString& program, const QStringList& arguments, const QString& dataHome = {});
    // Every file and folder the runs made; the test's own two folders are there from the start.
    QStringList made() const;

    QTemporaryDir FRoot;

private Q_SLOTS:
    void init();
    void helpAndVersionWithoutDisplay_data();
    void helpAndVersionWithoutDisplay();
    void helpComesBeforeTheProgramsOwnOptions();
    void unknownOptionIsNamed_data();
    void unknownOptionIsNamed();
    void missingHospitalFolderIsRefused_data();
    void missingHospitalFolderIsRefused();
    void hospitalFolderThatWouldStrandIsRefused_data();
    void hospitalFolderThatWouldStrandIsRefused();
};

Ran TestCommandLine::run(const QString& program, const QStringList& arguments, const QString& dataHome)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_DATA_HOME", "XDG_CONFIG_HOME",
                             "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "HOSPITAL_DATA_HOME"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("HOME"), FRoot.filePath(QStringLiteral("home")));
    const QString folder = nameOf(program).section(u'_', 0, 1);
    if (dataHome.isEmpty()) {
        environment.insert(QStringLiteral("HOSPITAL_DATA_FOLDER"),
                           FRoot.filePath(QStringLiteral("home/.local/share/hospital-suite/") + folder));
    } else {
        environment.insert(QStringLiteral("HOSPITAL_DATA_HOME"), dataHome);
        environment.insert(QStringLiteral("HOSPITAL_DATA_FOLDER"), dataHome + u'/' + folder);
    }
    environment.insert(QStringLiteral("HOSPITAL_SAMPLE_FOLDER"), QFileInfo(program).absolutePath());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(FRoot.filePath(QStringLiteral("start")));
    process.start(program, arguments);
    Ran ran;
    if (!process.waitForFinished() || process.exitStatus() != QProcess::NormalExit)
        return ran;
    ran.exitCode = process.exitCode();
    ran.out = QString::fromUtf8(process.readAllStandardOutput());
    ran.err = QString::fromUtf8(process.readAllStandardError());
    return ran;
}

QStringList TestCommandLine::made() const
{
    QStringList found = everythingUnder(FRoot.path());
    found.removeOne(QStringLiteral("home"));
    found.removeOne(QStringLiteral("start"));
    return found;
}

void TestCommandLine::init()
{
    QVERIFY(FRoot.isValid());
    for (const char* folder : {"home", "start", "srv"})
        QVERIFY(QDir(FRoot.filePath(QLatin1String(folder))).removeRecursively());
    QVERIFY(QDir(FRoot.path()).mkdir(QStringLiteral("home")) && QDir(FRoot.path()).mkdir(QStringLiteral("start")));
    QCOMPARE(made(), QStringList());
}

void TestCommandLine::helpAndVersionWithoutDisplay_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QStringList>("lines"); // lines that follow, each to be found as written
    QVERIFY(!programs().isEmpty());
    for (const QString& program : programs()) {
        const QString name = nameOf(program);
        const EditionWords& words = wordsOf(name);
        const QString version = name + u' ' + QStringLiteral(SUITE_VERSION);
        QTest::addRow("%s --version", qPrintable(name))
            << program << QStringList{QStringLiteral("--version")} << version << QStringList{words.licence};
        if (name == u"natal_query_copy") {
            QTest::addRow("%s --help", qPrintable(name))
                << program << QStringList{QStringLiteral("--help")}
                << QStringLiteral("Usage: %1 [options] FILE").arg(program)
                << QStringList{QStringLiteral("  -v, --version        Displays version information.")};
            continue;
        }
        QStringList lines = QStringList{kSummaries.value(name)} + words.helpLines;
        if (kShowConnection.contains(name))
            lines << kShowConnection.value(name);
        QTest::addRow("%s --help", qPrintable(name))
            << program << QStringList{QStringLiteral("--help")} << words.usage.arg(name) << lines;
        QTest::addRow("%s -h", qPrintable(name))
            << program << QStringList{QStringLiteral("-h")} << words.usage.arg(name) << lines;
        // Qt's own options, and others the programs ignore, change nothing;
        // the first of the two questions is answered.
        QTest::addRow("%s -platform offscreen --other --version --help", qPrintable(name))
            << program
            << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--other"),
                           QStringLiteral("--version"), QStringLiteral("--help")}
            << version << QStringList{words.licence};
    }
}

void TestCommandLine::helpAndVersionWithoutDisplay()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, firstLine);
    QFETCH(QStringList, lines);
    const Ran ran = run(program, arguments);
    QCOMPARE(ran.err, QString());
    QCOMPARE(ran.exitCode, 0);
    QCOMPARE(ran.out.section(u'\n', 0, 0), firstLine);
    for (const QString& line : lines)
        QVERIFY2(ran.out.contains(line), qPrintable(line + QStringLiteral(" in:\n") + ran.out));
    QCOMPARE(made(), QStringList());
}

void TestCommandLine::helpComesBeforeTheProgramsOwnOptions()
{
    for (const QString& program : programs()) {
        if (!nameOf(program).startsWith(QLatin1String("natal_query_")) || nameOf(program).endsWith(u"copy"))
            continue;
        const Ran ran = run(program, {QStringLiteral("--show-connection"), QStringLiteral("--help")});
        QCOMPARE(ran.exitCode, 0);
        QCOMPARE(ran.out.section(u'\n', 0, 0), wordsOf(nameOf(program)).usage.arg(nameOf(program)));
    }
}

void TestCommandLine::unknownOptionIsNamed_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("unknown");
    for (const QString& program : programs()) {
        if (nameOf(program) == u"natal_query_copy")
            continue;
        QTest::addRow("%s --halp", qPrintable(nameOf(program)))
            << program << QStringList{QStringLiteral("--halp")} << QStringLiteral("--halp");
        // Qt's options with their values, and the check's, are known; the
        // value of one is never taken for an option.
        QTest::addRow("%s -style fusion --as-user -x -q", qPrintable(nameOf(program)))
            << program
            << QStringList{QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("--as-user"),
                           QStringLiteral("-x"), QStringLiteral("-q")}
            << QStringLiteral("-q");
        if (nameOf(program).startsWith(QLatin1String("natal_query")))
            QTest::addRow("%s --show-connection --chek", qPrintable(nameOf(program)))
                << program << QStringList{QStringLiteral("--show-connection"), QStringLiteral("--chek")}
                << QStringLiteral("--chek");
    }
}

// One line on standard error, no window, no display, nothing made.
void TestCommandLine::unknownOptionIsNamed()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, unknown);
    const Ran ran = run(program, arguments);
    QCOMPARE(ran.exitCode, 2);
    QCOMPARE(ran.out, QString());
    QCOMPARE(ran.err, wordsOf(nameOf(program)).unknown.arg(nameOf(program), unknown) + u'\n');
    QCOMPARE(made(), QStringList());
}

void TestCommandLine::missingHospitalFolderIsRefused_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("homeThere"); // the hospital's folder there, the program's folder in it not
    QTest::addColumn<QStringList>("arguments");
    for (const QString& program : programs()) {
        if (nameOf(program) == u"natal_query_copy")
            continue;
        QTest::addRow("%s, no hospital folder", qPrintable(nameOf(program))) << program << false << QStringList();
        QTest::addRow("%s, no folder of its own in it", qPrintable(nameOf(program)))
            << program << true << QStringList();
        // Where the program will connect is nowhere: the start refuses it.
        if (nameOf(program).startsWith(QLatin1String("natal_query")))
            QTest::addRow("%s --show-connection, no hospital folder", qPrintable(nameOf(program)))
                << program << false << QStringList{QStringLiteral("--show-connection")};
    }
}

// A typed name or a share not mounted yet: the program names the folder and
// the variable and ends, without a private folder of invented patients.
void TestCommandLine::missingHospitalFolderIsRefused()
{
    QFETCH(QString, program);
    QFETCH(bool, homeThere);
    QFETCH(QStringList, arguments);
    const QString home = FRoot.filePath(QStringLiteral("srv"));
    if (homeThere)
        QVERIFY(QDir().mkdir(home));
    const QString missing = homeThere ? home + u'/' + nameOf(program).section(u'_', 0, 1) : home;
    const Ran ran = run(program, arguments, home);
    QCOMPARE(ran.exitCode, 1);
    QCOMPARE(ran.out, QString());
    QCOMPARE(ran.err, nameOf(program) + QStringLiteral(": ") + wordsOf(nameOf(program)).missing.arg(missing) + u'\n');
    QCOMPARE(made(), homeThere ? QStringList{QStringLiteral("srv")} : QStringList());
}

void TestCommandLine::hospitalFolderThatWouldStrandIsRefused_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("mode");
    for (const QString& program : programs()) {
        if (nameOf(program) == u"natal_query_copy")
            continue;
        QTest::addRow("%s, 0770", qPrintable(nameOf(program))) << program << 0770;
        QTest::addRow("%s, 02750", qPrintable(nameOf(program))) << program << 02750;
    }
}

// A folder HOSPITAL_DATA_HOME names that is not setgid and group-writable
// would leave the first user's files in that user's own group: refused
// before anything is made or copied, naming the folder and the chmod.
void TestCommandLine::hospitalFolderThatWouldStrandIsRefused()
{
    QFETCH(QString, program);
    QFETCH(int, mode);
    const QString home = FRoot.filePath(QStringLiteral("srv"));
    const QString folder = home + u'/' + nameOf(program).section(u'_', 0, 1);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), mode_t(mode)) == 0);
    const Ran ran = run(program, {}, home);
    QCOMPARE(ran.exitCode, 1);
    QCOMPARE(ran.out, QString());
    QCOMPARE(ran.err, nameOf(program) + QStringLiteral(": ") + wordsOf(nameOf(program)).strands.arg(folder) + u'\n');
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
