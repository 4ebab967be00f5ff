// SPDX-License-Identifier: GPL-3.0-or-later
// The day kept on the disk: what a power cut, a crash or a kill leaves of it,
// and the day the next start brings back.
#include "testing/edition_facts.h"

#include "day/day_journal.h"
#include "day/ward_day.h"

#include "platform/errors/leak_report.h"
#include "platform/files/file_io.h"
#include "platform/regional/regional_settings.h"
#include "platform/testing/all_lines.h"
#include "platform/testing/crash_states.h"
#include "platform/testing/file_bytes.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace ward;
using platform::Edition;
using platform::RegionalSettings;
using platform::testing::CrashRecorder;
using platform::testing::CrashState;
using platform::testing::readBytes;
using platform::testing::writeBytes;

namespace {

const RegionalSettings kSouthAfrica = RegionalSettings::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));

// The day as the user sees it: the patients by number, the counters, the income.
struct Seen
{
    QStringList names;
    int today = 0;
    int transferred = 0;
    int discharged = 0;
    double income = 0.0;
    bool operator==(const Seen&) const = default;
};

QString shown(const Seen& seen)
{
    return QStringLiteral("[%1] today %2, transferred %3, discharged %4, income %5")
        .arg(seen.names.join(u','))
        .arg(seen.today)
        .arg(seen.transferred)
        .arg(seen.discharged)
        .arg(seen.income, 0, 'f', 2);
}

Seen seenIn(const WardDay& day)
{
    Seen seen;
    for (int number = 1; number <= day.count(); ++number)
        seen.names << day.patient(number)->GetName();
    const ward_lines::DayTotals totals = day.totals();
    seen.today = totals.patientsToday;
    seen.transferred = totals.transferred;
    seen.discharged = totals.discharged;
    seen.income = totals.income;
    return seen;
}

// The day's changes, one confirmed after another, and the day after each.
const QList<Seen> kDayAfter = {
    {{}, 0, 0, 0, 0.0},
    {{"Anna Smit"}, 1, 0, 0, 0.0},
    {{"Anna Smit", "Piet Pompies"}, 2, 0, 0, 0.0},
    {{"Anna Smit", "Piet Pompies", "Sarie Marais"}, 3, 0, 0, 0.0},
    {{"Anna Smit", "Sarie Marais"}, 3, 1, 0, 0.0},
    {{"Sarie Marais"}, 3, 1, 1, 325.0},
};

void playTheDay(WardDay& day, const std::function<void()>& confirm)
{
    QCOMPARE(day.registerPatient(QStringLiteral("Anna Smit"), true, false, false), WardDay::Registration::Registered);
    confirm();
    QCOMPARE(day.registerPatient(QStringLiteral("Piet Pompies"), false, true, true), WardDay::Registration::Registered);
    confirm();
    QCOMPARE(day.registerPatient(QStringLiteral("Sarie Marais"), false, false, true),
             WardDay::Registration::Registered);
    confirm();
    QCOMPARE(day.transfer(2, kSouthAfrica), QStringLiteral("Piet Pompies"));
    confirm();
    QCOMPARE(day.discharge(1), QStringLiteral("Anna Smit"));
    confirm();
}

} // namespace

class TestDayJournal : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FRoot;
    QString FStartFolder;

    QString folder(const QString& name)
    {
        const QString path = FRoot.filePath(name);
        QDir(path).removeRecursively();
        QDir().mkpath(path);
        return path;
    }

    // What the next start makes of a state a cut left: the day it offers and
    // takes back, and the transfer file.
    static QString nextStart(Edition edition, int confirmed)
    {
        std::optional<DayJournal::Day> left;
        Seen back;
        {
            WardDay day(edition);
            left = day.dayLeftBehind();
            if (confirmed > 0 && !left)
                return QStringLiteral("no day offered");
            const int kept = left ? int(left->entries.size()) : 0;
            if (kept < confirmed || kept >= kDayAfter.size())
                return QStringLiteral("%1 changes kept").arg(kept);
            if (left && WardDay::patientsIn(edition, *left) != kDayAfter[kept].names.size())
                return QStringLiteral("offered with %1 patients").arg(WardDay::patientsIn(edition, *left));
            day.keepJournal(left);
            back = seenIn(day);
            if (!(back == kDayAfter[kept]))
                return QStringLiteral("brought back %1, not %2").arg(shown(back), shown(kDayAfter[kept]));
            day.releaseAll();
        }
        // The transferred patient's line is in the file once the transfer is confirmed.
        const QString transfers = QString::fromLatin1(factsOf(edition).transferFile);
        if (confirmed >= 4 && platform::testing::allLines(transfers).value(0) != u"Piet Pompies\tR 1299.00")
            return QStringLiteral("the transfer file holds %1").arg(platform::testing::allLines(transfers).join(u'|'));
        if (QFileInfo::exists(DayJournal::fileName(edition)))
            return QStringLiteral("the journal outlived the day's end");
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(FRoot.isValid());
        FStartFolder = QDir::currentPath();
    }

    void cleanup()
    {
        QDir::setCurrent(FStartFolder);
        QCOMPARE(platform::LiveObjects::total(), 0);
    }

    void editions_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::newRow("af") << Edition::Afrikaans;
        QTest::newRow("en") << Edition::English;
    }

    // Every state a power cut (or a kill) leaves after each file call of the
    // day: every confirmed change comes back, with the counters and the
    // income, and nothing half kept is taken for a change.
    void everyCutBringsTheConfirmedDayBack_data() { editions_data(); }
    void everyCutBringsTheConfirmedDayBack()
    {
        QFETCH(Edition, edition);
        const QString work = folder(QStringLiteral("work"));
        QVERIFY(QDir::setCurrent(work));
        std::unique_ptr<WardDay> day = std::make_unique<WardDay>(edition);
        std::vector<CrashState> states;
        int calls = 0;
        {
            CrashRecorder recorder(work);
            day->keepJournal(std::nullopt);
            playTheDay(*day, [&recorder] { recorder.confirm(); });
            calls = recorder.calls();
            states = recorder.states();
        }
        QCOMPARE(states.back().confirmed, 5);
        // The day ends as it should: the journal goes with it.
        day->releaseAll();
        day.reset();
        QVERIFY(!QFileInfo::exists(DayJournal::fileName(edition)));

        const QString replay = folder(QStringLiteral("replay"));
        QVERIFY(QDir::setCurrent(replay));
        const QString fault = CrashRecorder::firstFault(
            states, replay, [&](const CrashState& state) { return nextStart(edition, state.confirmed); });
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        qInfo("%d calls, %d states", calls, int(states.size()));
    }

    void journalText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("entries"); // -1: no day
        const QByteArray day = "ward day 1 2026-12-17\nR 100 Anna Smit\nR 011 Piet Pompies\n";
        QTest::newRow("whole") << day + "T 2\nD 1\n" << 4;
        QTest::newRow("last line cut short") << day + "T 2\nD" << 3;
        QTest::newRow("cut in a name") << day + "R 001 Sar" << 2;
        QTest::newRow("a line unreadable") << day + "X 1\nD 1\n" << 2;
        QTest::newRow("header only") << QByteArray("ward day 1 2026-12-17\n") << 0;
        QTest::newRow("header cut short") << QByteArray("ward day 1 2026-1") << -1;
        QTest::newRow("empty") << QByteArray() << -1;
        QTest::newRow("another file") << QByteArray("Anna Smit\tR  325.00\r\n") << -1;
    }

    void journalText()
    {
        QFETCH(QByteArray, bytes);
        const std::optional<DayJournal::Day> day = DayJournal::parse(bytes);
        QTEST(day ? int(day->entries.size()) : -1, "entries");
        if (day)
            QCOMPARE(day->date, QDate(2026, 12, 17));
    }

    // Two runs of one desk at once (the program started twice): the second
    // neither offers nor takes over the first one's day.
    void dayOfARunStillGoingIsNotOffered()
    {
        QVERIFY(QDir::setCurrent(folder(QStringLiteral("twice"))));
        WardDay first(Edition::English);
        first.keepJournal(std::nullopt);
        QCOMPARE(first.registerPatient(QStringLiteral("Anna Smit"), true, false, false),
                 WardDay::Registration::Registered);
        const QByteArray kept = readBytes(DayJournal::fileName(Edition::English));
        {
            WardDay second(Edition::English);
            QVERIFY(!second.dayLeftBehind());
            second.keepJournal(std::nullopt);
            QCOMPARE(second.registerPatient(QStringLiteral("Piet Pompies"), true, false, false),
                     WardDay::Registration::Registered);
        }
        QCOMPARE(readBytes(DayJournal::fileName(Edition::English)), kept);
        first.releaseAll();
    }

    // A disk that fails the journal's sync: the registration stands, as it
    // always did, and the journal goes for the rest of the run, so that no
    // later start brings back a day with a change missing.
    void journalThatFailsIsDropped()
    {
        QVERIFY(QDir::setCurrent(folder(QStringLiteral("failing"))));
        const QString journal = DayJournal::fileName(Edition::English);
        WardDay day(Edition::English);
        day.keepJournal(std::nullopt);
        QCOMPARE(day.registerPatient(QStringLiteral("Anna Smit"), true, false, false),
                 WardDay::Registration::Registered);
        QVERIFY(QFileInfo::exists(journal));
        {
            platform::FileIo io = platform::fileIo();
            io.sync = [](int) {
                errno = EIO;
                return -1;
            };
            const platform::FileIoScope failing(io);
            QCOMPARE(day.registerPatient(QStringLiteral("Piet Pompies"), true, false, false),
                     WardDay::Registration::Registered);
        }
        QVERIFY(!QFileInfo::exists(journal));
        QCOMPARE(day.registerPatient(QStringLiteral("Sarie Marais"), true, false, false),
                 WardDay::Registration::Registered);
        QVERIFY(!QFileInfo::exists(journal));
        QCOMPARE(day.count(), 3);
        day.releaseAll();
    }

    // A journal whose change does not fit the day (a number beyond the
    // register) brings the day back up to it, and goes on from there.
    void damagedDayGoesOnFromWhatFitted()
    {
        QVERIFY(QDir::setCurrent(folder(QStringLiteral("damaged"))));
        const QString journal = DayJournal::fileName(Edition::English);
        QVERIFY(writeBytes(journal, "ward day 1 2026-12-17\nR 100 Anna Smit\nD 5\nR 001 Piet Pompies\n"));
        WardDay day(Edition::English);
        const std::optional<DayJournal::Day> left = day.dayLeftBehind();
        QVERIFY(left);
        QCOMPARE(WardDay::patientsIn(Edition::English, *left), 1);
        day.keepJournal(left);
        QCOMPARE(day.count(), 1);
        QCOMPARE(readBytes(journal), QByteArray("ward day 1 2026-12-17\nR 100 Anna Smit\n"));
        day.releaseAll();
    }

    // One journal per desk and edition, beside the transfer file.
    void journalNamesTheDesk()
    {
        const QString en = DayJournal::fileName(Edition::English);
        const QString af = DayJournal::fileName(Edition::Afrikaans);
        QVERIFY2(en.startsWith(QStringLiteral(".ICUWARD.txt.")) && en.endsWith(QStringLiteral(".day")), qPrintable(en));
        QVERIFY2(af.startsWith(QStringLiteral(".WaakEenheid.txt.")), qPrintable(af));
        QVERIFY(en.contains(u'@'));
    }
};

QTEST_GUILESS_MAIN(TestDayJournal)
#include "tst_day_journal.moc"
