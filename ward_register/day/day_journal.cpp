// SPDX-License-Identifier: GPL-3.0-or-later
#include "day/day_journal.h"

#include "day/ward_texts.h"

#include "platform/files/file_io.h"
#include "platform/files/whole_file_writer.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace ward {

namespace {

constexpr char kHeader[] = "ward day 1 ";
constexpr char kDateFormat[] = "yyyy-MM-dd";

QByteArray safeForAName(QByteArray text)
{
    for (char& c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            c = '-';
    return text;
}

QByteArray userName()
{
    if (const passwd* user = ::getpwuid(::geteuid()); user && user->pw_name && *user->pw_name)
        return safeForAName(user->pw_name);
    return QByteArray::number(::geteuid());
}

std::optional<DayJournal::Entry> parseEntry(QByteArrayView line)
{
    using Kind = DayJournal::Entry::Kind;
    DayJournal::Entry entry;
    if (line.startsWith("R ") && line.size() >= 6 && line[5] == ' ') {
        const QByteArrayView treatments = line.sliced(2, 3);
        for (char c : treatments)
            if (c != '0' && c != '1')
                return std::nullopt;
        entry.physio = treatments[0] == '1';
        entry.radio = treatments[1] == '1';
        entry.specialist = treatments[2] == '1';
        entry.name = QString::fromUtf8(line.sliced(6));
        return entry;
    }
    if (line.startsWith("T ") || line.startsWith("D ")) {
        bool ok = false;
        entry.kind = line[0] == 'T' ? Kind::Transfer : Kind::Discharge;
        entry.number = line.sliced(2).toInt(&ok);
        if (ok && entry.number >= 1)
            return entry;
    }
    return std::nullopt;
}

} // namespace

DayJournal::DayJournal(platform::Edition edition)
    : FPath(QFile::encodeName(fileName(edition)))
{
}

// The end that a program sees: the window closed, by the quit command or
// otherwise. A kill, a crash or a power cut never gets here.
DayJournal::~DayJournal()
{
    end();
}

QString DayJournal::fileName(platform::Edition edition)
{
    return QStringLiteral(".%1.%2@%3.day")
        .arg(kTexts.transferFile(edition), QString::fromLatin1(userName()),
             QString::fromLatin1(platform::WholeFileWriter::scratchHost()));
}

QByteArray DayJournal::headerLine(const QDate& date)
{
    return kHeader + date.toString(QLatin1String(kDateFormat)).toLatin1() + '\n';
}

QByteArray DayJournal::entryLine(const Entry& entry)
{
    switch (entry.kind) {
    case Entry::Kind::Register:
        return "R " + QByteArray(entry.physio ? "1" : "0") + (entry.radio ? "1" : "0") + (entry.specialist ? "1" : "0")
            + ' ' + entry.name.toUtf8() + '\n';
    case Entry::Kind::Transfer:
        return "T " + QByteArray::number(entry.number) + '\n';
    case Entry::Kind::Discharge:
        return "D " + QByteArray::number(entry.number) + '\n';
    }
    return {};
}

// A line without its line end was cut short by a power cut before its
// command returned: it was never confirmed, and the day stops before it.
std::optional<DayJournal::Day> DayJournal::parse(const QByteArray& bytes)
{
    const qsizetype headerEnd = bytes.indexOf('\n');
    if (headerEnd < 0 || !bytes.startsWith(kHeader))
        return std::nullopt;
    Day day;
    day.date = QDate::fromString(QString::fromLatin1(bytes.mid(sizeof kHeader - 1, headerEnd - (sizeof kHeader - 1))),
                                 QLatin1String(kDateFormat));
    if (!day.date.isValid())
        return std::nullopt;
    for (qsizetype start = headerEnd + 1;;) {
        const qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            break;
        const std::optional<Entry> entry = parseEntry(QByteArrayView(bytes).sliced(start, end - start));
        if (!entry)
            break;
        day.entries.push_back(*entry);
        start = end + 1;
    }
    return day;
}

// Another run of this desk (the same program started twice) keeps its own
// day in it, under a lock that goes with that run.
bool DayJournal::heldByAnotherRun() const
{
    const int fd = ::open(FPath.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock lock
    {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const bool held = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

std::optional<DayJournal::Day> DayJournal::leftBehind() const
{
    if (heldByAnotherRun())
        return std::nullopt;
    QFile file(QFile::decodeName(FPath));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<Day> day = parse(file.readAll());
    if (!day || day->entries.empty())
        return std::nullopt;
    return day;
}

void DayJournal::begin(const std::optional<Day>& day)
{
    FKept = !heldByAnotherRun();
    if (!FKept)
        return;
    if (!day) {
        // A day left behind and not taken back is the user's to let go.
        if (platform::file_io::unlink(FPath) == 0)
            platform::file_io::syncFolder(platform::file_io::folderOf(FPath));
        return;
    }
    QByteArray bytes = headerLine(day->date);
    for (const Entry& entry : day->entries)
        bytes += entryLine(entry);
    FDate = day->date;
    create(bytes);
}

void DayJournal::record(const Entry& entry)
{
    if (!FKept)
        return;
    if (FFd < 0) {
        FDate = QDate::currentDate();
        create(headerLine(FDate) + entryLine(entry));
        return;
    }
    append(entryLine(entry));
}

// The day so far, whole or not at all, then held open under this run's lock.
bool DayJournal::create(const QByteArray& bytes)
{
    try {
        platform::WholeFileWriter::Options options;
        options.mode = S_IRUSR | S_IWUSR; // it names patients
        platform::WholeFileWriter::writeFile(QFile::decodeName(FPath), bytes, options);
    } catch (const platform::WholeFileWriter::Failure&) {
        stop();
        return false;
    }
    FFd = ::open(FPath.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    struct flock lock
    {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (FFd < 0 || ::fcntl(FFd, F_OFD_SETLK, &lock) != 0) {
        stop();
        return false;
    }
    return true;
}

void DayJournal::append(const QByteArray& bytes)
{
    if (platform::file_io::writeAll(FFd, bytes) != 0 || platform::file_io::sync(FFd) != 0)
        stop();
}

// A journal with a change missing would bring back a wrong day.
void DayJournal::stop()
{
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
    FKept = false;
    if (platform::file_io::unlink(FPath) == 0)
        platform::file_io::syncFolder(platform::file_io::folderOf(FPath));
}

void DayJournal::end()
{
    if (FFd < 0)
        return;
    ::close(FFd);
    FFd = -1;
    if (platform::file_io::unlink(FPath) == 0)
        platform::file_io::syncFolder(platform::file_io::folderOf(FPath));
}

} // namespace ward
