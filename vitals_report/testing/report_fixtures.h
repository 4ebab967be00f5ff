// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The reports' fixtures: each edition's texts written out, the data files a
// case lays in its folder, and the report text a case expects.

#include "testing/fixtures.h"

#include "platform/text/edition.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTest>
#include <sys/stat.h>

namespace vitals::testing {

// The editions' texts, written out here rather than taken from the program's table.
struct EditionTexts
{
    platform::Edition edition;
    QString windowName, caption, numberField, reportButton, reportView, viewFont;
    QString account, baby, birth, title, headers, units, invalid, printedTitle;
    // What a screen reader calls the number field and the report view.
    QString fieldName, viewName;
    // Told after a report or lookup that left out a line still being written.
    QString readingStillWritten, infoLineStillWritten;
    // A data file that changed while it was read: %1 the file, with the
    // default report's full stop.
    QString fileChanged;
    // Told before the print dialog where no printer is installed and the
    // dialog prints to a file.
    QString fileOnly;
    // The replace question's buttons, with their access keys.
    QString yes, no;
    // A saved report whose folder the disk did not sync; %1 its full path.
    QString saveUnconfirmed;
};

inline const EditionTexts kAfrikaans{
    .edition = platform::Edition::Afrikaans,
    .windowName = "VRAAG_3",
    .caption = "VRAAG 3 - {MEMORANDUM}",
    .numberField = "edtNommer",
    .reportButton = "bmbVerslag",
    .reportView = "redVerslag",
    .viewFont = "Courier New",
    .account = "REKENING NOMMER: ",
    .baby = "BABA: ",
    .birth = "Geboortedatum: ",
    .title = "TYD\t\tLESINGS",
    .headers = "   \tTEMP\tHART\tSUURSTOF",
    .units = QString::fromUtf8("   \t°C\tbpm\tppm"),
    .invalid = "Die pasiente nommer is ongeldig.",
    .printedTitle = "Verslag",
    .fieldName = "Pasient",
    .viewName = "Verslag",
    .readingStillWritten = "Die jongste lesing in ICU.txt was nog besig om geskryf te word en is uitgelaat.",
    .infoLineStillWritten = QString::fromUtf8(
        "Die laaste reël van INFO.TXT was nog besig om geskryf te word en is nie gelees nie."),
    .fileChanged = "%1 is verkort of vervang terwyl dit gelees is; niks is daaruit geneem nie. Probeer weer.",
    .fileOnly = QString::fromUtf8("Geen drukker is geïnstalleer nie: die verslag kan net na 'n PDF-lêer geskryf "
                                  "word, nie op papier gedruk word nie."),
    .yes = "&Ja",
    .no = "&Nee",
    .saveUnconfirmed = "Die verslag is as \"%1\" gestoor, maar die skyf kon dit nie bevestig nie: 'n "
                       "kragonderbreking kan dit nog laat verlore gaan",
};
inline const EditionTexts kEnglish{
    .edition = platform::Edition::English,
    .windowName = "QUESTION3",
    .caption = "QUESTION 3 - {MEMORANDUM}",
    .numberField = "edtNumber",
    .reportButton = "bmbReport",
    .reportView = "redReport",
    .viewFont = "Tahoma",
    .account = "Account number: ",
    .baby = "BABY: ",
    .birth = "Date of Birth: ",
    .title = "TIME\t\tMEASUREMENTS",
    .headers = "   \tTEMP\tHEART\tOXYGEN",
    .units = QString::fromUtf8("   \t°C\tbpm\tppm"),
    .invalid = "The account number is invalid!",
    .printedTitle = "Report",
    .fieldName = "Baby",
    .viewName = "Report",
    .readingStillWritten = "The latest reading in ICU.txt was still being written and has been left out.",
    .infoLineStillWritten = "The last line of INFO.TXT was still being written and has not been read.",
    .fileChanged = "%1 was shortened or replaced while it was read; nothing was taken from it. Try again.",
    .fileOnly = "No printer is installed: the report can only be written to a PDF file, not printed on paper.",
    .yes = "&Yes",
    .no = "&No",
    .saveUnconfirmed = "The report is saved as \"%1\", but the disk could not confirm it: a power cut may still "
                       "take it away",
};

inline const EditionTexts& textsOf(platform::Edition edition)
{
    return edition == platform::Edition::Afrikaans ? kAfrikaans : kEnglish;
}

inline const QByteArray kInfo = lines({"AB12,Jan,van der Merwe,2024/03/15,Maria van der Merwe,Saal 3",
                                       "CD34,Thandi,Nkosi,2024/03/17,Lindiwe Nkosi,Saal 3"});

// A file of the fixture: its bytes, or missing, or a folder or a named pipe
// in its place.
struct FileState
{
    enum Kind { Bytes, Missing, Folder, Pipe } kind = Bytes;
    QByteArray bytes;
};
inline FileState bytes(QByteArray b)
{
    return {FileState::Bytes, std::move(b)};
}
inline const FileState kMissing{FileState::Missing, {}};
inline const FileState kFolder{FileState::Folder, {}};
inline const FileState kPipe{FileState::Pipe, {}};

enum class Outcome { Report, HeaderOnly, Message, Error };

struct ReportCase
{
    const char* name;
    FileState info;
    FileState icu;
    QString entry = QStringLiteral("AB12");
    Outcome outcome = Outcome::Report;
    QStringList readingLines;
    QString error;
    QString name3 = QStringLiteral("VAN DER MERWE");
    QString name2 = QStringLiteral("JAN");
    QString birth = QStringLiteral("2024/03/15");
    QLocale locale = QLocale(QLocale::English, QLocale::UnitedStates);
};

// The table's files stand for files no program is writing any more: last
// changed an hour ago, so a last line without a break is read as it stands.
inline bool atRest(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadWrite)
        && file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
}

inline bool lay(const QString& fileName, const FileState& state)
{
    switch (state.kind) {
    case FileState::Missing:
        return true;
    case FileState::Folder:
        return QDir().mkdir(fileName);
    case FileState::Pipe:
        return ::mkfifo(QFile::encodeName(fileName).constData(), 0600) == 0;
    case FileState::Bytes:
        return writeBytes(fileName, state.bytes) && atRest(fileName);
    }
    return false;
}

inline QString header(const EditionTexts& t, const QString& number, const QString& name3, const QString& name2,
                      const QString& birth)
{
    return t.account + number + u'\n' + t.baby + name3 + QStringLiteral(", ") + name2 + u'\n' + t.birth + birth + u'\n';
}

inline QString headings(const EditionTexts& t)
{
    return u'\n' + t.title + u'\n' + t.headers + u'\n' + t.units + u'\n';
}

inline QString fullReport(const EditionTexts& t, const QStringList& readings)
{
    QString text = header(t, QStringLiteral("AB12"), QStringLiteral("VAN DER MERWE"), QStringLiteral("JAN"),
                          QStringLiteral("2024/03/15"))
        + headings(t);
    for (const QString& line : readings)
        text += line + u'\n';
    return text;
}

enum class Shown { Report, HeaderOnly, Previous };
enum class Told { Nothing, ReadingLeftOut, InfoLineLeftOut, FileChanged };

// The intensive-care system appends to ICU.txt while reports are run (and
// INFO.TXT may be written as well): a real second process holds the file open
// and acts at the report's first wait. No value comes from a half line.
struct StillWrittenCase
{
    const char* name;
    QString file;
    QByteArray written;
    int ageMs; // since the file last changed
    QStringList steps;
    Shown shown;
    QStringList readingLines;
    Told told;
    int waits;
};

inline QList<StillWrittenCase> stillWrittenCases()
{
    const QString icu = QStringLiteral("ICU.txt");
    const QString info = QStringLiteral("INFO.TXT");
    const QByteArray readings = lines({"08:00,AB12,T,36.5"});
    const QByteArray otherBaby = lines({"CD34,Thandi,Nkosi,2024/03/17,Lindiwe Nkosi,Saal 3"});
    const QStringList first{"08:00\t36.50"};
    const QString shorten = QStringLiteral(": >\"$1\"");
    const QString replace = QStringLiteral(
        "printf '10:30,AB12,T,36.8\\r\\nAB12,Piet,Smit,2024/05/06,\\r\\n' >\"$1.new\" && mv \"$1.new\" \"$1\"");

    return {
        {"ICU.txt: reading finished while the report waits", icu, readings + "10:30,AB12,T,36.", 0,
         QStringList{"printf '8\\r\\n' >&3"}, Shown::Report, QStringList{"08:00\t36.50", "10:30\t36.80"}, Told::Nothing,
         1},
        {"ICU.txt: reading never finished is left out", icu, readings + "10:30,AB12,T,36.", 1000, QStringList(),
         Shown::Report, first, Told::ReadingLeftOut, 3},
        {"ICU.txt: half a line that would not convert is left out", icu, readings + "10:30,AB12,T,", 0, QStringList(),
         Shown::Report, first, Told::ReadingLeftOut, 3},
        {"ICU.txt: another baby's half line is not waited for", icu, readings + "10:30,CD34,T,3", 0, QStringList(),
         Shown::Report, first, Told::Nothing, 0},
        {"ICU.txt: stopped changing, last line as it stands", icu, readings + "10:30,AB12,T,36.", 60000, QStringList(),
         Shown::Report, QStringList{"08:00\t36.50", "10:30\t36.00"}, Told::Nothing, 0},
        {"ICU.txt: shortened while read", icu, readings + "10:30,AB12,T,36.", 0, QStringList{shorten},
         Shown::HeaderOnly, QStringList(), Told::FileChanged, 1},
        {"ICU.txt: replaced while read", icu, readings + "10:30,AB12,T,36.", 0, QStringList{replace}, Shown::HeaderOnly,
         QStringList(), Told::FileChanged, 1},
        {"INFO.TXT: baby's line finished while the lookup waits", info, otherBaby + "AB12,Jan,van der Me", 0,
         QStringList{"printf 'rwe,2024/03/15,Maria van der Merwe,Saal 3\\r\\n' >&3"}, Shown::Report, first,
         Told::Nothing, 1},
        {"INFO.TXT: baby's line never finished is left out", info, otherBaby + "AB12,Jan,van der Me", 1000,
         QStringList(), Shown::Previous, QStringList(), Told::InfoLineLeftOut, 3},
        {"INFO.TXT: stopped changing, last line as it stands", info,
         otherBaby + "AB12,Jan,van der Merwe,2024/03/15,Maria", 60000, QStringList(), Shown::Report, first,
         Told::Nothing, 0},
        {"INFO.TXT: shortened while read", info, otherBaby + "AB12,Jan,van der Me", 0, QStringList{shorten},
         Shown::Previous, QStringList(), Told::FileChanged, 1},
        {"INFO.TXT: replaced while read", info, otherBaby + "AB12,Jan,van der Me", 0, QStringList{replace},
         Shown::Previous, QStringList(), Told::FileChanged, 1},
    };
}

// The rows of a table of cases, each named after its case and carrying its
// index; `only` keeps the cases of those names (every case when empty).
template <class Case>
void addCaseRows(const QList<Case>& cases, const QStringList& only = {})
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < cases.size(); ++i)
        if (only.isEmpty() || only.contains(QLatin1String(cases[i].name)))
            QTest::newRow(cases[i].name) << i;
}

} // namespace vitals::testing
