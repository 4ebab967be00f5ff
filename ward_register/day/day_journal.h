// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/text/edition.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace ward {

// The ward's day, kept on the disk as it is confirmed, so that a power cut, a
// crash or a kill does not take it away: one line per registration, transfer
// and discharge, each forced to disk before the command returns. The journal
// lies beside the transfer file, one per desk (user and host in its name), and
// is removed when the program ends as it should; one still there at the next
// start is a day the program did not see end.
//
// A journal that cannot be written stops being kept for the rest of the run
// and is taken away, so that a restart never brings back a day with a gap in
// it; the ward register then works as it always did, in memory only.
class DayJournal
{
public:
    struct Entry
    {
        enum class Kind { Register, Transfer, Discharge };
        Kind kind = Kind::Register;
        QString name; // Register: the record's name as stored
        bool physio = false;
        bool radio = false;
        bool specialist = false;
        int number = 0; // Transfer, Discharge: the patient's number then
    };
    struct Day
    {
        QDate date;
        std::vector<Entry> entries;
    };

    explicit DayJournal(platform::Edition edition);
    ~DayJournal();
    DayJournal(const DayJournal&) = delete;
    DayJournal& operator=(const DayJournal&) = delete;

    // ".<transfer file>.<user>@<host>.day" in the working folder.
    static QString fileName(platform::Edition edition);

    // The day of a run that did not end as it should, while no other run of
    // this desk keeps it: its whole lines, up to the first that is cut short
    // or unreadable. Nothing when there is no such day.
    std::optional<Day> leftBehind() const;
    // Begins the day afresh on the next confirmed change, or goes on with
    // `day` (a day left behind and taken back), written whole at once.
    void begin(const std::optional<Day>& day = std::nullopt);
    void record(const Entry& entry);
    // The day ended as it should: the journal goes.
    void end();

    // Text of a journal and back, for the day's date and entries.
    static QByteArray headerLine(const QDate& date);
    static QByteArray entryLine(const Entry& entry);
    static std::optional<Day> parse(const QByteArray& bytes);

private:
    bool create(const QByteArray& bytes);
    void append(const QByteArray& bytes);
    void stop();
    bool heldByAnotherRun() const;

    const QByteArray FPath;
    int FFd = -1;
    bool FKept = true;
    QDate FDate;
};

} // namespace ward
