// SPDX-License-Identifier: GPL-3.0-or-later
// --check of the six desk programs as built, run as a ward's IT person runs
// it on a desk: no display, the launcher's data folder, the user's own or
// the hospital's, set up right or in each of the ways that strand a ward.
// Every line asserted is written out here as the user reads it.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each value is one row of the test table: setUp builds that state on disk, and the switch in
// deskAsTheProgramUsesIt says which lines and exit code it must give. A new value needs a place in
// both and a row in the _data slot.
enum class Desk {
    PrivateNew,        // the user's own folder, not made yet
    HospitalMissing,   // HOSPITAL_DATA_HOME names no folder
    HospitalRight,     // 2770, the ward's group, the files 0660
    HospitalNotSetgid, // 0770
    HospitalRootCopy,  // 2770, a file copied in by root (0644)
    HospitalEmpty,     // 2770, nothing in it
    OtherEdition,      // the other edition's database file alone
    NotDatabase,       // a text file under the database's name
    BrokenSettings,    // natal_query.conf without its key
    InfoMissing,       // the report program without INFO.TXT
    OwnGroup,          // the folder in a user's private group
    SecondUser,        // the lock seen by a process of another user
    SecondUserStranded // the same, in a folder that is not setgid
};

// The two tables below fill this by position, so a field added, dropped or moved here needs the
// same change at the same place in both. A swap of two QString fields would still compile.
struct Words
{
    // Most fields are only the middle of a line: ok and wrong wrap a point. The builtIn and
    // noPrinter texts are whole lines already and are compared as they stand.
    QString ok;            // %1 the point
    QString wrong;         // %1 the point, %2 what, %3 the mend
    QString dataFolder;    // %1
    QString createReplace; // %1
    QString folderMode;    // %1
    QString notShared;
    QString groupFiles; // %1
    // %1 is the file names joined with a comma and a space, in sorted order.
    QString filesNotShared;
    QString folderGroup; // %1
    QString ownGroup;    // %1 the group
    QString file;        // %1
    QString notThere;
    QString locks;   // %1
    QString locksAs; // %1, %2 the user
    QString cannotOpen;
    QString missingHome; // %1 the folder
    QString sharedEmpty; // %1 the folder
    QString database;    // %1
    QString otherEdition;
    QString notDatabase;
    QString settingsFile; // %1
    QString builtIn;
    QString printer;   // the point
    QString noPrinter; // the line without a default printer
};

// The words are spelled out instead of taken from the programs, so a changed message there fails
// the test until it is changed here too.
const Words kEnglish{
    "%1: ok",
    "%1: %2; mend: %3",
    "data folder %1",
    "create and replace files in %1",
    "setgid and group-writable: %1",
    "not setgid and writable by its group",
    "files in %1 writable by the group",
    "not writable by the folder's group: %1",
    "group of %1",
    "group %1 is one user's own, not the ward's",
    "file %1",
    "does not exist",
    "locks in %1, seen by a second process",
    "locks in %1, seen by a process of %2",
    "the second process cannot open the file (Permission denied)",
    "Folder \"%1\" does not exist; HOSPITAL_DATA_HOME says the data is there. Make the folder or mount its share, "
    "or correct HOSPITAL_DATA_HOME.",
    "Shared folder \"%1\" holds no files. Put the hospital's files in it; no samples are copied into a shared folder.",
    "database %1",
    "does not exist, only BABAINFO.mdb of the Afrikaans edition; the program shows \"Database NOT connected.\"",
    "is not a birth-records database",
    "settings file %1",
    "connection string (built in, no natal_query.conf): ok",
    "default printer",
    "default printer: There is no default printer currently selected; mend: sudo lpadmin -d <printer>",
};

// Same order of entries as kEnglish. The mend word is "herstel" here, and the printer line keeps
// its English sentence between the Afrikaans parts.
const Words kAfrikaans{
    "%1: ok",
    "%1: %2; herstel: %3",
    "datavouer %1",
    QString::fromUtf8("lêers skep en vervang in %1"),
    "setgid en groepskryfbaar: %1",
    "nie setgid en vir sy groep skryfbaar nie",
    QString::fromUtf8("lêers in %1 skryfbaar vir die groep"),
    "nie vir die vouer se groep skryfbaar nie: %1",
    "groep van %1",
    "groep %1 is een gebruiker s'n, nie die afdeling s'n nie",
    QString::fromUtf8("lêer %1"),
    "bestaan nie",
    "slotte in %1, deur 'n tweede proses gesien",
    "slotte in %1, deur 'n proses van %2 gesien",
    "die tweede proses kan nie die lêer oopmaak nie (Permission denied)",
    QString::fromUtf8("Vouer \"%1\" bestaan nie; HOSPITAL_DATA_HOME sê die data is daar. Maak die vouer of koppel sy "
                      "gedeelde skyf, of verbeter HOSPITAL_DATA_HOME."),
    QString::fromUtf8("Gedeelde vouer \"%1\" bevat geen lêers nie. Sit die hospitaal se lêers daarin; geen "
                      "voorbeelde word na 'n gedeelde vouer gekopieer nie."),
    "databasis %1",
    "bestaan nie, net BABIESINFO.mdb van die Engelse uitgawe; die program wys \"Databasis NIE gekoppel NIE!\"",
    "is nie 'n databasis van geboorterekords nie",
    QString::fromUtf8("instellingslêer %1"),
    "verbindingstring (ingebou, geen natal_query.conf nie): ok",
    "verstekdrukker",
    "verstekdrukker: There is no default printer currently selected; herstel: sudo lpadmin -d <drukker>",
};

// HOSPITAL_PROGRAMS is a string fixed at build time, paths parted by commas. A path ending in
// natal_query_copy is left out, so it gets no rows.
QStringList programs()
{
    QStringList found;
    for (const QString& path : QString::fromLatin1(HOSPITAL_PROGRAMS).split(u',', Qt::SkipEmptyParts))
        if (!path.endsWith(QLatin1String("natal_query_copy")))
            found << path;
    return found;
}

QString nameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

// The edition is read from the file name alone: a name ending in _af is Afrikaans, any other is
// English.
bool isAfrikaans(const QString& program)
{
    return program.endsWith(QLatin1String("_af"));
}

const Words& wordsOf(const QString& program)
{
    return isAfrikaans(program) ? kAfrikaans : kEnglish;
}

// The first two parts of the name between underscores, so both editions share one folder name:
// natal_query_af and natal_query both give natal_query.
QString folderOf(const QString& program)
{
    return nameOf(program).section(u'_', 0, 1);
}

// The files each program works on, as the hospital puts them in.
QStringList filesOf(const QString& program)
{
    // Order matters for natal_query: its database is the first and only entry, and the test takes
    // it with first(). A program that is neither natal_query nor vitals_report falls through to
    // the ward list.
    const QString folder = folderOf(program);
    if (folder == u"natal_query")
        return {isAfrikaans(program) ? QStringLiteral("BABAINFO.mdb") : QStringLiteral("BABIESINFO.mdb")};
    if (folder == u"vitals_report")
        return {QStringLiteral("INFO.TXT"), QStringLiteral("ICU.txt")};
    return {isAfrikaans(program) ? QStringLiteral("WaakEenheid.txt") : QStringLiteral("ICUWARD.txt")};
}

// An .mdb sample lies beside the program itself, the report's samples in the folder VITALS_SAMPLES
// names at build time. The ward files have none, and the empty string tells setUp to write a text
// file in their place.
QString sampleOf(const QString& program, const QString& file)
{
    if (file.endsWith(QLatin1String(".mdb")))
        return QFileInfo(program).absolutePath() + u'/' + file;
    if (folderOf(program) == u"vitals_report")
        return QStringLiteral(VITALS_SAMPLES "/") + file;
    return {};
}

// A group of the ward that is no user's own: for root any (nogroup); for
// another user one of the groups it is in, besides its own.
std::optional<gid_t> wardGroup()
{
    // Root may give a file to any group, so a fixed one will do. Another user may only hand its
    // files to a group it belongs to, which is why the branch below searches its own list.
    if (::geteuid() == 0) {
        if (const struct group* entry = ::getgrnam("nogroup"))
            return entry->gr_gid;
        return std::nullopt;
    }
    gid_t groups[64];
    // With more than 64 groups getgroups returns -1, the loop does not run, and the hospital rows
    // that need a ward group are skipped.
    const int count = ::getgroups(64, groups);
    const struct passwd* me = ::getpwuid(::geteuid());
    for (int i = 0; i < count; ++i)
        if (!me || groups[i] != me->pw_gid)
            return groups[i];
    return std::nullopt;
}

// One desk's day journal in a hospital folder, private to its desk.
const QString kDeskJournal = QStringLiteral(".ICUWARD.txt.anna@desk1.day");

// False if either call fails. An owner of -1 leaves the owner as it is, so only the group changes.
// The mode comes last because a change of group can clear set-id bits, and an explicit chmod,
// unlike creation, is not cut down by the umask.
bool setMode(const QString& path, mode_t mode, std::optional<gid_t> group = std::nullopt)
{
    const QByteArray name = QFile::encodeName(path);
    if (group && ::chown(name.constData(), uid_t(-1), *group) != 0)
        return false;
    return ::chmod(name.constData(), mode) == 0;
}

// A group without an entry in the group database is shown by its number.
QString groupName(gid_t group)
{
    const struct group* entry = ::getgrgid(group);
    return entry ? QString::fromLocal8Bit(entry->gr_name) : QString::number(group);
}

} // namespace

// addColumn and QFETCH carry the enum through Qt's meta-type system. The macro has to stand at
// global scope, hence outside the unnamed namespace.
Q_DECLARE_METATYPE(Desk)

class TestDeskCheck : public QObject
{
    Q_OBJECT

private:
    // The exit code stays -1 if the program does not start, crashes or runs out of time. The test
    // expects 0 or 1, so such a run can't pass for a finding.
    struct Ran
    {
        int exitCode = -1;
        QString out;
        QString err;
    };
    Ran check(const QString& program, const QStringList& arguments, bool hospital);
    // Sets the desk up; the data folder the program will use, or a reason to skip.
    QString setUp(const QString& program, Desk desk, QString& skip);

    // One temporary root serves all rows; init empties its folders before each row, and the
    // destructor removes the whole.
    QTemporaryDir FRoot;

private Q_SLOTS:
    void init();
    void cleanup();
    void deskAsTheProgramUsesIt_data();
    void deskAsTheProgramUsesIt();
};

void TestDeskCheck::init()
{
    QVERIFY(FRoot.isValid());
    // removeRecursively also succeeds on a folder that is not there, so the first row passes as
    // well.
    for (const char* folder : {"home", "config", "xdg", "srv", "samples"})
        QVERIFY(QDir(FRoot.filePath(QLatin1String(folder))).removeRecursively());
    // srv is not made again here: the row for a missing hospital folder needs it absent, and setUp
    // makes it for the other hospital rows.
    for (const char* folder : {"home", "config", "xdg", "samples"})
        QVERIFY(QDir(FRoot.path()).mkdir(QLatin1String(folder)));
    // A second user must reach the hospital's folder through the root.
    QVERIFY(setMode(FRoot.path(), 0755));
}

void TestDeskCheck::cleanup()
{
    // Qt Test calls this after each row, failed and skipped ones included.
    QDir(FRoot.filePath(QStringLiteral("srv"))).removeRecursively();
}

// Runs the program with --check in an environment that points only into FRoot. The hospital flag
// picks between the shared folder and the user's own, and must agree with the path setUp returned.
TestDeskCheck::Ran TestDeskCheck::check(const QString& program, const QStringList& arguments, bool hospital)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // What the tester's own session sets must not leak in: a display would hide that --check needs
    // one, and a HOSPITAL_DATA_HOME would turn the private row into a hospital row.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_DATA_HOME", "HOSPITAL_DATA_HOME"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("HOME"), FRoot.filePath(QStringLiteral("home")));
    // Keeps the tester's own settings out. The broken natal_query.conf of one row is written under
    // this same config folder.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), FRoot.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), FRoot.filePath(QStringLiteral("xdg")));
    const QString folder = folderOf(program);
    if (hospital) {
        // Two levels: HOSPITAL_DATA_HOME is the root of the share, HOSPITAL_DATA_FOLDER the
        // program's part of it, such as srv/natal_query for natal_query_af.
        environment.insert(QStringLiteral("HOSPITAL_DATA_HOME"), FRoot.filePath(QStringLiteral("srv")));
        environment.insert(QStringLiteral("HOSPITAL_DATA_FOLDER"), FRoot.filePath(QStringLiteral("srv/") + folder));
    } else {
        environment.insert(QStringLiteral("HOSPITAL_DATA_FOLDER"),
                           FRoot.filePath(QStringLiteral("home/.local/share/hospital-suite/") + folder));
    }
    // Set for hospital desks too, so samples are at hand there and the test can show that none is
    // copied into a shared folder.
    environment.insert(QStringLiteral("HOSPITAL_SAMPLE_FOLDER"), FRoot.filePath(QStringLiteral("samples/") + folder));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(FRoot.filePath(QStringLiteral("home")));
    process.start(program, QStringList{QStringLiteral("--check")} + arguments);
    Ran ran;
    // waitForFinished gives up after 30 seconds by default and is also false when the program
    // could not be started. The untouched Ran, with -1 and no output, goes back then.
    if (!process.waitForFinished() || process.exitStatus() != QProcess::NormalExit)
        return ran;
    ran.exitCode = process.exitCode();
    ran.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    ran.err = QString::fromLocal8Bit(process.readAllStandardError());
    return ran;
}

// Works in steps, and a desk leaves as soon as its state is reached. Each reason to skip is found
// before anything is made under srv; skip is then set and the returned path is empty.
QString TestDeskCheck::setUp(const QString& program, Desk desk, QString& skip)
{
    const QString samples = FRoot.filePath(QStringLiteral("samples/") + folderOf(program));
    QDir().mkpath(samples);
    // The ward program gets an empty sample folder, as sampleOf knows no sample for it.
    for (const QString& file : filesOf(program))
        if (!sampleOf(program, file).isEmpty())
            QFile::copy(sampleOf(program, file), samples + u'/' + file);
    // The path is returned but not made, since making it is the program's part in this row.
    if (desk == Desk::PrivateNew)
        return FRoot.filePath(QStringLiteral("home/.local/share/hospital-suite/") + folderOf(program));
    const QString folder = FRoot.filePath(QStringLiteral("srv/") + folderOf(program));
    if (desk == Desk::HospitalMissing)
        return folder;
    std::optional<gid_t> group = wardGroup();
    // A primary group with the same name as the user is taken for a private one. This desk then
    // uses it instead of the ward group, so it also runs for a user who is in no other group.
    if (desk == Desk::OwnGroup) {
        const struct passwd* me = ::getpwuid(::geteuid());
        if (!me || groupName(me->pw_gid) != QString::fromLocal8Bit(me->pw_name)) {
            skip = QStringLiteral("the user has no group of its own");
            return {};
        }
        group = me->pw_gid;
    }
    const bool secondUser = desk == Desk::SecondUser || desk == Desk::SecondUserStranded;
    // Only root can start a process as another user, so this pair of rows is skipped for an
    // ordinary tester.
    if (secondUser && (::geteuid() != 0 || !::getpwnam("nobody"))) {
        skip = QStringLiteral("a process of another user needs root and the user nobody");
        return {};
    }
    if (!group) {
        skip = QStringLiteral("the user is in no group besides its own");
        return {};
    }
    QDir().mkpath(folder);
    // Others may pass through srv, while the program's folder below stays closed to them: the
    // second user gets in by the folder's group alone.
    setMode(FRoot.filePath(QStringLiteral("srv")), 0755);
    // In a setgid folder a new file takes the folder's group; without the bit it takes the group
    // of the process that made it. That difference is what parts the SecondUser rows. Both modes
    // let the group write, so the missing bit is the only fault.
    const bool setgid = desk != Desk::HospitalNotSetgid && desk != Desk::SecondUserStranded;
    setMode(folder, setgid ? 02770 : 0770, group);
    // Leaves only now, so that the folder's mode and group are right and its emptiness is all
    // there is to report.
    if (desk == Desk::HospitalEmpty)
        return folder;
    QStringList files = filesOf(program);
    if (desk == Desk::OtherEdition) {
        // The files are swapped: an Afrikaans program, which works on BABAINFO.mdb, finds only
        // BABIESINFO.mdb. As the copy is made here, the loop below just sets its group and mode.
        files = {isAfrikaans(program) ? QStringLiteral("BABIESINFO.mdb") : QStringLiteral("BABAINFO.mdb")};
        QFile::copy(QFileInfo(program).absolutePath() + u'/' + files.first(), folder + u'/' + files.first());
    } else if (desk == Desk::InfoMissing) {
        // ICU.txt still goes in, so the folder is not empty and the missing file is what gets
        // reported.
        files.removeOne(QStringLiteral("INFO.TXT"));
    }
    for (const QString& file : files) {
        const QString target = folder + u'/' + file;
        // One text serves two ends: under the database's name it is the file that is no database,
        // and for the ward program it is an ordinary file in place of a sample.
        if (desk == Desk::NotDatabase || sampleOf(program, file).isEmpty()) {
            QFile text(target);
            text.open(QIODevice::WriteOnly);
            text.write("08:00,AB12\r\n");
        } else if (!QFileInfo::exists(target)) {
            QFile::copy(sampleOf(program, file), target);
        }
        // Set outright because QFile::copy carries over the sample's own permissions. With 0644
        // the group is still the ward's and may read, so the missing write bit alone makes the
        // row.
        setMode(target, desk == Desk::HospitalRootCopy ? 0644 : 0660, group);
    }
    if (desk == Desk::HospitalRight) {
        // A desk's own day journal is private on purpose and not a stray.
        QFile journal(folder + u'/' + kDeskJournal);
        journal.open(QIODevice::WriteOnly);
        journal.write("ward day 1 2026-12-18\n");
        journal.close();
        // Like the 0644 copy, 0600 denies the group writing, yet this row expects the group's
        // files line to be ok.
        setMode(journal.fileName(), 0600, group);
    }
    // Everything in the data folder is already right at this point, so the settings file is the
    // one thing to fail.
    if (desk == Desk::BrokenSettings) {
        QDir().mkpath(FRoot.filePath(QStringLiteral("config/hospital-suite")));
        QFile settings(FRoot.filePath(QStringLiteral("config/hospital-suite/natal_query.conf")));
        settings.open(QIODevice::WriteOnly);
        settings.write("[General]\nConnection=none\n");
    }
    return folder;
}

// Qt Test calls this slot before the test of the same name, to fill its table. Nine rows go to
// every program, three more to natal_query and one more to vitals_report: with two editions of
// each of the three programs, 54 + 6 + 2 = 62.
void TestDeskCheck::deskAsTheProgramUsesIt_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<Desk>("desk");
    // An empty list of programs fails here and can't pass as a table without rows.
    QVERIFY(!programs().isEmpty());
    for (const QString& program : programs()) {
        const QByteArray name = nameOf(program).toLatin1();
        // The row's name joins program and desk, such as "natal_query_af, second user", which
        // keeps it unique across programs.
        const auto row = [&](const char* what, Desk desk) {
            QTest::addRow("%s, %s", name.constData(), what) << program << desk;
        };
        row("private folder made", Desk::PrivateNew);
        row("hospital folder missing", Desk::HospitalMissing);
        row("hospital folder right", Desk::HospitalRight);
        row("hospital folder not setgid", Desk::HospitalNotSetgid);
        row("file copied in by root", Desk::HospitalRootCopy);
        row("hospital folder empty", Desk::HospitalEmpty);
        row("folder in a user's own group", Desk::OwnGroup);
        row("second user", Desk::SecondUser);
        row("second user, folder not setgid", Desk::SecondUserStranded);
        if (folderOf(program) == u"natal_query") {
            row("other edition's database", Desk::OtherEdition);
            row("not a database", Desk::NotDatabase);
            row("settings file broken", Desk::BrokenSettings);
        }
        if (folderOf(program) == u"vitals_report")
            row("INFO.TXT missing", Desk::InfoMissing);
    }
}

// Sets up one desk, runs the check once, then holds it to four things: the expected lines are
// there, nothing is on the error stream, the exit code fits, and the shared folder is left as it
// should be.
void TestDeskCheck::deskAsTheProgramUsesIt()
{
    QFETCH(QString, program);
    QFETCH(Desk, desk);
    QString skip;
    // An empty folder path comes with a reason in skip, so skip has to be looked at before the
    // path is used.
    const QString folder = setUp(program, desk, skip);
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));
    const Words& words = wordsOf(program);
    const bool secondUser = desk == Desk::SecondUser || desk == Desk::SecondUserStranded;
    const Ran ran = check(
        program, secondUser ? QStringList{QStringLiteral("--as-user"), QStringLiteral("nobody")} : QStringList(),
        desk != Desk::PrivateNew);
    // Split into whole lines, since expected lines are matched entire and not as parts of the
    // text.
    const QStringList lines = ran.out.split(u'\n', Qt::SkipEmptyParts);
    const auto okLine = [&](const QString& point) { return words.ok.arg(point); };
    // What must be among the lines, and whether the desk as a whole holds.
    QStringList expected;
    // Starts true and is cleared by any desk that is at fault; it decides the exit code expected
    // at the end.
    bool holds = true;
    // The name without its edition, so one comparison covers both the English and the Afrikaans
    // program.
    const QString program_ = folderOf(program);
    // The same mend is expected in two rows: for a folder found not setgid, and for the second
    // user's lock that fails because of it.
    const QString chmod = QStringLiteral("sudo chmod g+rwxs '%1'").arg(folder);
    switch (desk) {
    case Desk::PrivateNew:
        // No line on folder mode or group is asked for here, as those concern a shared folder.
        expected << okLine(words.dataFolder.arg(folder)) << okLine(words.createReplace.arg(folder))
                 << okLine(words.locks.arg(folder));
        // setUp put nothing in the private folder, so these files can only be there if the run
        // brought them in. The ward program has no samples to bring.
        if (program_ != u"ward_register")
            for (const QString& file : filesOf(program))
                expected << okLine(words.file.arg(folder + u'/' + file));
        // init emptied the config folder, so the connection string must be the built-in one.
        if (program_ == u"natal_query")
            expected << words.builtIn << okLine(words.database.arg(folder + u'/' + filesOf(program).first()));
        break;
    case Desk::HospitalMissing:
        // The reason names the root of the share, the mend the program's folder beneath it; mkdir
        // -p makes both. The three-argument arg fills all places in one pass, so a percent sign in
        // a path is not taken for another place.
        expected << words.wrong.arg(words.dataFolder.arg(folder),
                                    words.missingHome.arg(FRoot.filePath(QStringLiteral("srv"))),
                                    QStringLiteral("sudo mkdir -p '%1'").arg(folder));
        holds = false;
        break;
    case Desk::HospitalRight:
        expected << okLine(words.dataFolder.arg(folder)) << okLine(words.createReplace.arg(folder))
                 << okLine(words.folderMode.arg(folder)) << okLine(words.groupFiles.arg(folder))
                 << okLine(words.folderGroup.arg(folder)) << okLine(words.locks.arg(folder));
        for (const QString& file : filesOf(program))
            expected << okLine(words.file.arg(folder + u'/' + file));
        break;
    case Desk::HospitalNotSetgid:
        expected << words.wrong.arg(words.folderMode.arg(folder), words.notShared, chmod);
        holds = false;
        break;
    case Desk::HospitalRootCopy: {
        QStringList files = filesOf(program);
        // For the report program INFO.TXT, ICU.txt becomes "ICU.txt, INFO.TXT".
        files.sort(); // as the folder lists them
        // wardGroup has a value here, because setUp skips this row without one. The folder fills
        // both places marked %2 in the command.
        expected << words.wrong.arg(
            words.groupFiles.arg(folder), words.filesNotShared.arg(files.join(", ")),
            QStringLiteral("sudo chgrp -R %1 '%2' && sudo find '%2' -type f -exec chmod g+rw {} +")
                .arg(groupName(*wardGroup()), folder));
        holds = false;
        break;
    }
    case Desk::HospitalEmpty:
        // An empty shared folder is no fault for the ward program, whose line is ok and whose exit
        // code is 0.
        if (program_ == u"ward_register") {
            expected << okLine(words.dataFolder.arg(folder));
        } else {
            // This line has no mend part, so it is built by hand and not from words.wrong; the
            // rows for a false database and a missing INFO.TXT do the same.
            expected << QStringLiteral("%1: %2").arg(words.dataFolder.arg(folder), words.sharedEmpty.arg(folder));
            holds = false;
        }
        break;
    case Desk::OtherEdition:
        // The path is that of the program's own database, which is missing, not of the other
        // edition's file that lies there. The words in angle brackets are for the reader to fill
        // in.
        expected << words.wrong.arg(words.database.arg(folder + u'/' + filesOf(program).first()), words.otherEdition,
                                    QStringLiteral("cp <%1> '%2'")
                                        .arg(isAfrikaans(program) ? QStringLiteral("die hospitaal se databasis")
                                                                  : QStringLiteral("the hospital's database"),
                                             folder + u'/' + filesOf(program).first()));
        holds = false;
        break;
    case Desk::NotDatabase:
        expected << QStringLiteral("%1: %2").arg(words.database.arg(folder + u'/' + filesOf(program).first()),
                                                 words.notDatabase);
        holds = false;
        break;
    case Desk::BrokenSettings: {
        const QString file = FRoot.filePath(QStringLiteral("config/hospital-suite/natal_query.conf"));
        const QString point = words.settingsFile.arg(file) + QStringLiteral(": ");
        // Only the start and the end of the line are fixed, with whatever reason stands between
        // them left open. Since nothing is added to expected, this is the row's whole check of its
        // line.
        QVERIFY2(lines.filter(point).size() == 1 && lines.filter(point).first().startsWith(point)
                     && lines.filter(point).first().endsWith(
                         QStringLiteral("; mend: editor '%1'")
                             .arg(file)
                             .replace(QStringLiteral("mend"),
                                      isAfrikaans(program) ? QStringLiteral("herstel") : QStringLiteral("mend"))),
                 qPrintable(ran.out));
        holds = false;
        break;
    }
    case Desk::InfoMissing:
        expected << QStringLiteral("%1: %2").arg(words.file.arg(folder + QStringLiteral("/INFO.TXT")), words.notThere);
        holds = false;
        break;
    case Desk::OwnGroup:
        // The command leaves the group in angle brackets for the reader to name. The user's entry
        // exists, as setUp skips the row otherwise.
        expected << words.wrong.arg(
            words.folderGroup.arg(folder), words.ownGroup.arg(groupName(::getpwuid(::geteuid())->pw_gid)),
            QStringLiteral("sudo chgrp -R <%1> '%2'")
                .arg(isAfrikaans(program) ? QStringLiteral("groep") : QStringLiteral("group"), folder));
        holds = false;
        break;
    case Desk::SecondUser:
        // Only the lock line is named, but exit code 0 also demands that the rest of the desk
        // holds.
        expected << okLine(words.locksAs.arg(folder, QStringLiteral("nobody")));
        break;
    case Desk::SecondUserStranded:
        // The lock file made in this folder does not take the folder's group, so the process of
        // nobody is refused when it opens the file.
        expected << words.wrong.arg(words.locksAs.arg(folder, QStringLiteral("nobody")), words.cannotOpen, chmod);
        holds = false;
        break;
    }
    // Further lines in the output are allowed; an unforeseen fault among them shows in the exit
    // code.
    for (const QString& line : expected)
        QVERIFY2(lines.contains(line), qPrintable(QStringLiteral("no line\n%1\nin\n%2").arg(line, ran.out)));
    // Findings belong on standard output, so even a stray Qt warning fails the row.
    QCOMPARE(ran.err, QString());
    // The report program's printer is the machine's: its line tells either way.
    if (program_ == u"vitals_report" && desk != Desk::HospitalMissing) {
        // Exactly one line may speak of the printer. On a machine without a default printer the
        // report program must exit with 1 even where the desk itself is right, so holds is cleared
        // here, before the exit code is compared.
        const QStringList printer = lines.filter(words.printer);
        QCOMPARE(printer.size(), 1);
        if (printer.first() == words.noPrinter)
            holds = false;
        else
            QVERIFY2(printer.first().endsWith(QStringLiteral(": ok")), qPrintable(printer.first()));
    }
    QCOMPARE(ran.exitCode, holds ? 0 : 1);
    // Nothing is left behind by the check in the hospital's folder, and no sample lands there.
    if (desk != Desk::PrivateNew && QFileInfo(folder).isDir()) {
        // Hidden entries are listed too, because a leftover with a leading dot would otherwise go
        // unseen.
        const QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // Only dot names are judged here, and the desk journal that setUp may have written is the
        // one allowed.
        for (const QString& entry : left)
            QVERIFY2(!entry.startsWith(u'.') || entry == kDeskJournal, qPrintable(entry));
        // The sample folder had files for the natal_query and vitals_report programs in this row,
        // so an empty list shows that none was copied over.
        if (desk == Desk::HospitalEmpty)
            QCOMPARE(left, QStringList());
    }
}

// Builds a main with a QCoreApplication, so the test itself needs no display either. The moc file
// is included below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestDeskCheck)
#include "tst_desk_check.moc"
