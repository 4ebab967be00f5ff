// SPDX-License-Identifier: GPL-3.0-or-later
// The day's rules without a window: registration, renumbering, transfer and
// discharge, the counters and the transfer file.
#include "testing/edition_facts.h"
#include "testing/file_fixtures.h"

#include "day/ward_day.h"

#include "platform/errors/app_error.h"
#include "platform/errors/leak_report.h"
#include "platform/regional/regional_settings.h"
#include "platform/testing/file_bytes.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace ward;
using platform::Edition;
using platform::RegionalSettings;
using platform::testing::readBytes;
using platform::testing::writeBytes;
using Registration = WardDay::Registration;

// Drives WardDay through whole days without a window and checks the register, the counters and the
// transfer file after each step. Each row starts in a fresh current folder, because the transfer
// file is named relative to it, and ends with a check that no record is still alive. Most tables
// hold a row per edition, since the file name differs between the two. The failure test makes the
// transfer file unwritable in several ways, expects an unchanged day, then repairs the cause and
// repeats the same transfer.
Q_DECLARE_METATYPE(Registration)

namespace {

// Fixed here so the expected amounts, such as 325,00 with a decimal comma, do not depend on the
// machine's locale.
const RegionalSettings kAfrikaansSouthAfrica = RegionalSettings::fromLocale(
    QLocale(QLocale::Afrikaans, QLocale::SouthAfrica));

// The names of patients 1..count(), in their numbers' order.
QStringList names(const WardDay& day)
{
    QStringList listed;
    // A number without a record shows up as a differing name in the comparison instead of a null
    // pointer being followed.
    for (int number = 1; number <= day.count(); ++number)
        listed.append(day.patient(number) ? day.patient(number)->GetName() : QStringLiteral("<empty>"));
    return listed;
}

// Names the patients P1, P2 and so on, so that a name tells the number it was first given. Each
// has one treatment worth 325. A failed check in here ends only this helper, not the test that
// called it.
void registerNumbered(WardDay& day, int count)
{
    for (int i = 1; i <= count; ++i)
        QCOMPARE(day.registerPatient(QStringLiteral("P%1").arg(i), true, false, false), Registration::Registered);
}

QString transferFile(Edition edition)
{
    // A bare file name, so it means the file in whatever folder is current at the time of the
    // call.
    return QString::fromLatin1(factsOf(edition).transferFile);
}

} // namespace

class TestWardDay : public QObject
{
    Q_OBJECT

private:
    // Owns the folder of the current row; replaced in init() and deleted in cleanup().
    std::unique_ptr<QTemporaryDir> FTemp;
    QString FStartFolder;

private Q_SLOTS:
    void initTestCase() { FStartFolder = QDir::currentPath(); }

    void init()
    {
        FTemp = std::make_unique<QTemporaryDir>();
        QVERIFY(FTemp->isValid());
        // The tests work one level below the temporary folder, so its own permissions stay
        // untouched when a row makes the working folder read-only.
        QVERIFY(QDir(FTemp->path()).mkdir(QStringLiteral("ward")));
        const QString work = FTemp->filePath(QStringLiteral("ward"));
        // Sets the mode outright, whatever the umask: the owner may write, everyone else may only
        // list and enter.
        QFile::setPermissions(work,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                  | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        QVERIFY(QDir::setCurrent(work));
    }

    void cleanup()
    {
        // Leave the folder before deleting it, or the process would stand in a folder that no
        // longer exists.
        QDir::setCurrent(FStartFolder);
        FTemp.reset();
        // Runs after each row, when the test's own WardDay has gone out of scope, so a record
        // still counted here was leaked by that row.
        QCOMPARE(platform::LiveObjects::total(), 0);
    }

    void registration_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<int>("registered");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("treatment");
        QTest::addColumn<Registration>("outcome");
        // The rows with several things wrong at once pin the order of the checks: a full table is
        // reported before a missing treatment, and a missing treatment before a missing name. The
        // edition is already in the row, so the lambda starts with the second column.
        addBothEditions("table full, name and treatment given", [](QTestData& row, const EditionFacts&) {
            row << 50 << "Anna" << true << Registration::TableFull;
        });
        addBothEditions("table full, nothing given", [](QTestData& row, const EditionFacts&) {
            row << 50 << "" << false << Registration::TableFull;
        });
        addBothEditions("no treatment and no name", [](QTestData& row, const EditionFacts&) {
            row << 0 << "" << false << Registration::NoTreatment;
        });
        addBothEditions("no treatment", [](QTestData& row, const EditionFacts&) {
            row << 3 << "Anna" << false << Registration::NoTreatment;
        });
        addBothEditions("no name",
                        [](QTestData& row, const EditionFacts&) { row << 3 << "" << true << Registration::NoName; });
        // Only an empty name is refused; blanks count as a name.
        addBothEditions("a name of blanks", [](QTestData& row, const EditionFacts&) {
            row << 0 << "  " << true << Registration::Registered;
        });
        // The name is not empty as typed, so it is accepted, although the record turns both
        // characters into blanks.
        addBothEditions("a name of a line break", [](QTestData& row, const EditionFacts&) {
            row << 0 << "\r\n" << true << Registration::Registered;
        });
        // The last free place: 49 registered and one more accepted, where the rows with 50 are
        // refused.
        addBothEditions("the 50th", [](QTestData& row, const EditionFacts&) {
            row << 49 << "Anna" << true << Registration::Registered;
        });
    }

    void registration()
    {
        QFETCH(Edition, edition);
        QFETCH(int, registered);
        QFETCH(QString, name);
        QFETCH(bool, treatment);
        QFETCH(Registration, outcome);
        WardDay day(edition);
        registerNumbered(day, registered);
        const QStringList before = names(day);

        QCOMPARE(day.registerPatient(name, treatment, false, false), outcome);

        const bool registeredNow = outcome == Registration::Registered;
        QCOMPARE(day.count(), registered + (registeredNow ? 1 : 0));
        // Nobody has left yet, so the day's counter equals the register, and a refused attempt
        // must not have raised it.
        QCOMPARE(day.totals().patientsToday, day.count());
        // A refused registration must not leave a record behind either.
        QCOMPARE(platform::LiveObjects::total(), day.count());
        QCOMPARE(names(day).mid(0, registered), before);
        // The treatment flag is passed as physiotherapy, hence 325.
        if (registeredNow)
            QCOMPARE(day.patient(day.count())->GetBalance(), 325.0);
    }

    void removalClosesUpTheNumbers_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<bool>("transfer");
        QTest::addColumn<int>("number");
        // Two ways out, three numbers and two editions make twelve rows; the first letter of the
        // way sets the transfer flag.
        for (const char* way : {"transfer", "discharge"})
            for (int number : {1, 2, 3})
                for (const EditionFacts* f : {&kAfrikaans, &kEnglish})
                    QTest::addRow("%s: %s number %d of 3", f->tag, way, number)
                        << f->edition << (way[0] == 't') << number;
    }

    void removalClosesUpTheNumbers()
    {
        QFETCH(Edition, edition);
        QFETCH(bool, transfer);
        QFETCH(int, number);
        WardDay day(edition);
        const QStringList registered{QStringLiteral("Anna"), QStringLiteral("Ben"), QStringLiteral("Carla")};
        // Balances and lines run parallel to the names, all indexed by number - 1. Each patient
        // has a different single fee, so a mix-up of neighbours shows in the amount.
        const double balances[] = {325.0, 423.0, 876.0};
        const char* const lines[] = {"Anna\tR  325,00\r\n", "Ben\tR  423,00\r\n", "Carla\tR  876,00\r\n"};
        day.registerPatient(registered[0], true, false, false);
        day.registerPatient(registered[1], false, true, false);
        day.registerPatient(registered[2], false, false, true);

        const QString leaving = transfer ? day.transfer(number, kAfrikaansSouthAfrica) : day.discharge(number);

        QCOMPARE(leaving, registered[number - 1]);
        QStringList rest = registered;
        rest.removeAt(number - 1);
        QCOMPARE(names(day), rest);
        // Whichever number left, it is the highest one that falls free, because those behind move
        // up.
        QVERIFY(!day.isNumber(3));
        QCOMPARE(platform::LiveObjects::total(), 2);
        const ward_lines::DayTotals totals = day.totals();
        // Counts arrivals, so it stays at 3 after a patient leaves.
        QCOMPARE(totals.patientsToday, 3);
        QCOMPARE(totals.transferred, transfer ? 1 : 0);
        QCOMPARE(totals.discharged, transfer ? 0 : 1);
        // Only a discharge earns income: discharging number 2 gives 423, transferring the same
        // patient gives nothing.
        QCOMPARE(totals.income, transfer ? 0.0 : balances[number - 1]);
        // A discharge must not even create the transfer file.
        QCOMPARE(readBytes(transferFile(edition)), transfer ? QByteArray(lines[number - 1]) : QByteArray("<missing>"));

        // A later registration lands right behind the remaining two.
        day.registerPatient(QStringLiteral("Dirk"), true, true, true);
        QCOMPARE(names(day), rest << QStringLiteral("Dirk"));
        // Everyone registered today is either still here or has left in one of the two ways: 4 = 3
        // + 1.
        QCOMPARE(day.totals().patientsToday, day.count() + day.totals().transferred + day.totals().discharged);
    }

    void slotFiftyEmptiesAndFillsAgain_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<int>("number");
        // The last, the first and a middle number: nobody moves up, everybody does, or only those
        // behind.
        for (int number : {50, 1, 25})
            for (const EditionFacts* f : {&kAfrikaans, &kEnglish})
                QTest::addRow("%s: discharge %d of 50", f->tag, number) << f->edition << number;
    }

    void slotFiftyEmptiesAndFillsAgain()
    {
        QFETCH(Edition, edition);
        QFETCH(int, number);
        WardDay day(edition);
        registerNumbered(day, 50);
        QCOMPARE(day.registerPatient(QStringLiteral("Late"), true, false, false), Registration::TableFull);

        QCOMPARE(day.discharge(number), QStringLiteral("P%1").arg(number));
        QCOMPARE(day.count(), 49);
        // With 25 discharged, number 24 is still P24, number 25 is now P26 and number 49 is P50.
        for (int i = 1; i <= 49; ++i)
            QCOMPARE(day.patient(i)->GetName(), QStringLiteral("P%1").arg(i < number ? i : i + 1));
        QVERIFY(!day.isNumber(50));
        QCOMPARE(platform::LiveObjects::total(), 49);

        QCOMPARE(day.registerPatient(QStringLiteral("Late"), false, true, false), Registration::Registered);
        QCOMPARE(day.patient(50)->GetName(), QStringLiteral("Late"));
        QCOMPARE(day.registerPatient(QStringLiteral("Later"), false, true, false), Registration::TableFull);
        // Fifty at first and one after the discharge; the two refused attempts are not counted.
        QCOMPARE(day.totals().patientsToday, 51);
        QCOMPARE(day.totals().income, 325.0);

        // Empties the register while the day object lives on, so the count of live records drops
        // before any destructor runs.
        day.releaseAll();
        QCOMPARE(platform::LiveObjects::total(), 0);
        QCOMPARE(day.count(), 0);
    }

    void incomeAddsTheDischargedBalances()
    {
        WardDay day(Edition::English);
        day.registerPatient(QStringLiteral("Anna"), true, false, false);
        day.registerPatient(QStringLiteral("Ben"), true, true, true);
        day.registerPatient(QStringLiteral("Carla"), false, true, false);
        // Anna leaves with 325, which makes Ben number 1 and Carla number 2. Carla's transfer adds
        // nothing, and the second discharge of number 1 is Ben with 1624: 325 + 1624 = 1949.
        day.discharge(1);
        day.transfer(2, kAfrikaansSouthAfrica);
        day.discharge(1);
        const ward_lines::DayTotals totals = day.totals();
        QCOMPARE(totals.income, 1949.0);
        QCOMPARE(totals.patientsToday, 3);
        QCOMPARE(totals.transferred, 1);
        QCOMPARE(totals.discharged, 2);
        day.resetCounters();
        QCOMPARE(day.totals().income, 0.0);
        QCOMPARE(day.totals().patientsToday, 0);
    }

    // One line per transfer, name, one tab, amount, CR LF, whatever the name
    // held when typed or pasted; the file grows across runs.
    void transferFileAcrossTwoRuns_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QByteArray>("firstRun");
        QTest::addColumn<QByteArray>("secondRun");
        const QLocale af(QLocale::Afrikaans, QLocale::SouthAfrica);
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        // The amount is padded to a fixed width and has no thousands separator in either locale.
        // The long name is cut to 30 characters, ë and € are single bytes of the code page, and
        // the letter outside it is a question mark. The line break pasted behind Ben Smit leaves
        // two blanks before the tab.
        addBothEditions("af_ZA", [&](QTestData& row, const EditionFacts&) {
            row << af << QByteArray("Anna\tR  325,00\r\nBen Smit  \tR  876,00\r\n")
                << QByteArray("Christiaan Jacobus van der Mer\tR 1624,00\r\nZo\xEB \x80 ?ang\tR 1201,00\r\n");
        });
        addBothEditions("en_US", [&](QTestData& row, const EditionFacts&) {
            row << us << QByteArray("Anna\tR  325.00\r\nBen Smit  \tR  876.00\r\n")
                << QByteArray("Christiaan Jacobus van der Mer\tR 1624.00\r\nZo\xEB \x80 ?ang\tR 1201.00\r\n");
        });
    }

    void transferFileAcrossTwoRuns()
    {
        QFETCH(Edition, edition);
        QFETCH(QLocale, locale);
        QFETCH(QByteArray, firstRun);
        QFETCH(QByteArray, secondRun);
        const RegionalSettings rs = RegionalSettings::fromLocale(locale);
        const QString file = transferFile(edition);
        {
            WardDay first(edition);
            first.registerPatient(QStringLiteral("Anna"), true, false, false);
            first.registerPatient(u"Zoë € Ŵang"_qs, true, false, true);
            // As a spreadsheet cell pastes it.
            first.registerPatient(QStringLiteral("Ben\tSmit\r\n"), false, false, true);
            // Number 1 is Anna here and the patient from the second registration at the discharge;
            // by the last transfer it is Ben.
            first.transfer(1, rs);
            first.discharge(1); // a discharge leaves the file alone
            first.transfer(1, rs);
        }
        QCOMPARE(readBytes(file), firstRun);
        {
            // A new day object finds the file of the first run and must append to it, not start it
            // afresh.
            WardDay second(edition);
            second.registerPatient(QStringLiteral("Christiaan Jacobus van der Merwe-Smit"), true, true, true);
            second.registerPatient(u"Zoë € Ŵang"_qs, true, false, true);
            second.transfer(1, rs);
            second.transfer(1, rs);
        }
        QCOMPARE(readBytes(file), firstRun + secondRun);
        // The transfer file is the only one listed; this filter leaves out hidden files.
        QCOMPARE(QDir().entryList(QDir::Files), QStringList(file));
    }

    void failedTransferChangesNothing_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("fileBefore");
        // The code the raised error must carry: 5 in the four cases where the file cannot be
        // opened for writing, 112 in the four where the room runs out.
        QTest::addColumn<int>("code");
        const struct
        {
            const char* failure;
            bool fileBefore;
            int code;
        } cases[] = {
            {"read-only folder", false, 5},
            {"read-only file", true, 5},
            {"directory of that name", false, 5},
            {"pipe of that name", false, 5}, // opening it to write would wait for a reader
            {"file size limit", true, 112},
            {"file size limit, first transfer", false, 112},
            {"full filesystem", true, 112},
            {"full filesystem, first transfer", false, 112},
        };
        for (const auto& c : cases)
            addBothEditions(c.failure, [&](QTestData& row, const EditionFacts&) {
                row << QString::fromLatin1(c.failure) << c.fileBefore << c.code;
            });
    }

    void failedTransferChangesNothing()
    {
        QFETCH(Edition, edition);
        QFETCH(QString, failure);
        QFETCH(bool, fileBefore);
        QFETCH(int, code);
        const QString file = transferFile(edition);
        QByteArray before("Anna\tR  325,00\r\nBen\tR  876,00\r\n");
        // mend removes the cause in the middle of the test, so that the transfer can be tried
        // again. undo is for the two causes that reach beyond the folder, a limit on the whole
        // process and a mount.
        std::function<void()> mend = [] {};
        std::unique_ptr<Undo> undo;

        if (failure == u"read-only folder") {
            // Without write permission on the folder, no new file can be created in it.
            QFile::setPermissions(QStringLiteral("."),
                                  QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                      | QFile::ReadOther | QFile::ExeOther);
            mend = [] {
                QFile::setPermissions(QStringLiteral("."),
                                      QFile::permissions(QStringLiteral(".")) | QFile::WriteOwner | QFile::WriteOther);
            };
        } else if (failure == u"read-only file") {
            QVERIFY(writeBytes(file, before));
            // The folder stays writable here, so only the file's own mode stands in the way.
            QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            mend = [file] {
                QFile::setPermissions(file, QFile::permissions(file) | QFile::WriteOwner | QFile::WriteOther);
            };
        } else if (failure == u"directory of that name") {
            QVERIFY(QDir().mkdir(file));
            mend = [file] { QDir().rmdir(file); };
        } else if (failure == u"pipe of that name") {
            QVERIFY(::mkfifo(QFile::encodeName(file).constData(), 0600) == 0);
            mend = [file] { QFile::remove(file); };
        } else if (failure.startsWith(u"file size limit")) {
            if (fileBefore)
                QVERIFY(writeBytes(file, before));
            // Room for a few bytes of the line: the write fails half-way.
            rlimit saved{};
            QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
            rlimit tight = saved;
            // The two lines present take 31 bytes, which puts the limit at 36, while Dirk's line
            // needs 16. Only the soft limit is lowered; the hard one stays, so it can be raised
            // again without special rights.
            tight.rlim_cur = rlim_t((fileBefore ? before.size() : 0) + 5);
            QVERIFY(::setrlimit(RLIMIT_FSIZE, &tight) == 0);
            mend = [saved] { QVERIFY(::setrlimit(RLIMIT_FSIZE, &saved) == 0); };
            // Both may set the saved limit; doing it twice changes nothing.
            undo = std::make_unique<Undo>(mend);
        } else if (failure.startsWith(u"full filesystem")) {
            QVERIFY(QDir().mkdir(QStringLiteral("disk")));
            // Eight kilobytes, small enough to fill at once. Mounting needs privileges, so without
            // them the row is skipped, not failed.
            if (::mount("tmpfs", "disk", "tmpfs", 0, "size=8k") != 0)
                QSKIP("mounting a small filesystem needs the right to mount");
            const QString diskPath = QDir::current().absoluteFilePath(QStringLiteral("disk"));
            // The current folder must move off the mount first, because a filesystem in use cannot
            // be unmounted. The path is absolute since the current folder changes right below.
            undo = std::make_unique<Undo>([diskPath] {
                QDir::setCurrent(QFileInfo(diskPath).absolutePath());
                ::umount(diskPath.toLocal8Bit().constData());
            });
            QVERIFY(QDir::setCurrent(diskPath));
            if (fileBefore) {
                // A file that ends on a page boundary, then the rest of the disk filled.
                before = before.repeated(4096 / before.size());
                QVERIFY(writeBytes(file, before));
            }
            {
                QFile filler(QStringLiteral("filler"));
                QVERIFY(filler.open(QIODevice::WriteOnly));
                // The flush pushes each block to the disk; otherwise the data could sit in QFile's
                // buffer and the loop would not notice that the disk is full.
                while (filler.write(QByteArray(4096, 'x')) == 4096 && filler.flush()) {}
            }
            mend = [] { QFile::remove(QStringLiteral("filler")); };
        }
        // Stands for no file at all, the same text that reading an absent file is compared with
        // elsewhere.
        if (!fileBefore)
            before = QByteArray("<missing>");
        // Taken after the failure is set up, so what the setup itself made, such as the filler,
        // does not count as left behind.
        const QStringList folderBefore = QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        WardDay day(edition);
        day.registerPatient(QStringLiteral("Carla"), true, false, false);
        day.registerPatient(QStringLiteral("Dirk"), false, true, false);
        day.registerPatient(QStringLiteral("Eva"), false, false, true);
        const QStringList registered = names(day);

        // Stays 0 if the transfer raises nothing, which no row expects.
        int raised = 0;
        const auto transferDirk = [&] {
            try {
                day.transfer(2, kAfrikaansSouthAfrica);
            } catch (const platform::InOutError& error) {
                raised = error.code();
            }
        };
        // Permission bits do not stop root, and the mount rows need root's rights, so the
        // read-only rows run the transfer as an ordinary user.
        if (failure.startsWith(u"read-only"))
            asOrdinaryUser(transferDirk);
        else
            transferDirk();

        QCOMPARE(raised, code);
        // The file is written before the day changes, or the change is taken back: Dirk keeps
        // number 2, his record lives and no counter moves.
        QCOMPARE(names(day), registered);
        QCOMPARE(day.totals().transferred, 0);
        QCOMPARE(day.totals().patientsToday, 3);
        QCOMPARE(platform::LiveObjects::total(), 3);
        // A folder or a pipe has no contents to compare, and reading the pipe would wait for a
        // writer, so only its kind is checked.
        if (failure == u"directory of that name")
            QVERIFY(QFileInfo(file).isDir());
        else if (failure == u"pipe of that name")
            QVERIFY(QFileInfo(file).exists() && !QFileInfo(file).isFile());
        else
            QCOMPARE(readBytes(file), before);
        // No empty file left behind by a first transfer that failed.
        QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot), folderBefore);

        // Once the cause is mended the same transfer goes through: Dirk was
        // still number 2.
        mend();
        QCOMPARE(day.transfer(2, kAfrikaansSouthAfrica), QStringLiteral("Dirk"));
        const QByteArray kept = before == "<missing>" ? QByteArray() : before;
        // Exactly one line for Dirk behind the old contents: no fragment of the failed attempt and
        // no second copy.
        QCOMPARE(readBytes(file), kept + "Dirk\tR  423,00\r\n");
        QCOMPARE(names(day), QStringList({QStringLiteral("Carla"), QStringLiteral("Eva")}));
        QCOMPARE(day.totals().transferred, 1);
    }
};

QTEST_GUILESS_MAIN(TestWardDay)
#include "tst_ward_day.moc"
