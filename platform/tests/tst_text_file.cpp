// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/errors/app_error.h"
#include "platform/files/text_file.h"
#include "platform/testing/all_lines.h"
#include "platform/testing/error_message.h"
#include "platform/testing/file_bytes.h"
#include "platform/testing/scripted_clock.h"
#include "platform/testing/writer_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using platform::testing::allLines;
using platform::testing::errorMessage;
using platform::testing::readBytes;
using platform::testing::ScriptedReadClock;
using platform::testing::writeBytes;
using platform::testing::WriterProcess;

namespace {

} // namespace

// Pins down how text files are read and written, using real files in one temporary folder. The
// reading tests write raw bytes and compare the lines TextFileReader gives; those about a growing
// or changing file add a WriterProcess that alters it and a ScriptedReadClock whose waits can
// trigger the change, so it falls at a known moment. The writing tests go through TextFileWriter
// and compare the bytes left behind, after success and after failure. The folder outlives a single
// test, so a test that reuses a file name has to rewrite or remove the file first.
class TestTextFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test row, and a failure here keeps the row from running
    // without a folder to work in.
    void init() { QVERIFY(FDir.isValid()); }

    // A line ends at a line feed, a carriage return is dropped wherever it stands, and 0x1A ends
    // the file. The remaining bytes are decoded one by one.
    void readsLinesByTheRules_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty file") << QByteArray() << QStringList();
        QTest::newRow("lf and crlf ends") << QByteArray("a\nb\r\nc") << QStringList{"a", "b", "c"};
        QTest::newRow("trailing break adds no line") << QByteArray("a\r\n") << QStringList{"a"};
        QTest::newRow("empty lines kept") << QByteArray("\r\n\n") << QStringList{"", ""};
        QTest::newRow("lone cr dropped") << QByteArray("a\rb\r\nc") << QStringList{"ab", "c"};
        // One byte is enough to make a line, even though that byte is dropped; only a file without
        // bytes has no lines.
        QTest::newRow("only cr") << QByteArray("\r") << QStringList{""};
        QTest::newRow("only cr line ends") << QByteArray("a\rb\rc\r") << QStringList{"abc"};
        // The literal is split because a hex escape takes in all hex digits that follow: the a of
        // the next line would otherwise become part of it. The c and C in the rows below are kept
        // apart for the same reason.
        QTest::newRow("0x1a first") << QByteArray("\x1a"
                                                  "a\r\n")
                                    << QStringList();
        QTest::newRow("0x1a ends the file") << QByteArray("a\r\nb\x1a"
                                                          "c\r\nd")
                                            << QStringList{"a", "b"};
        QTest::newRow("0x1a after break") << QByteArray("a\r\n\x1a") << QStringList{"a"};
        // Expects Windows-1252 letters: 0x80 is the euro sign and 0x93 and 0x94 are curly quotes,
        // which Latin-1 would not give. 0x81 has no letter there and comes through as U+0081.
        QTest::newRow("degree sign and code page letters") << QByteArray("\xb0"
                                                                         "C \x80 \x93q\x94 \xe9\x81")
                                                           << QStringList{u"°C € “q” é\u0081"_qs};
        // The length is passed because a plain C string would stop at the NUL and leave only the
        // a.
        QTest::newRow("nul byte kept") << QByteArray("a\0b", 3) << QStringList{QString::fromUtf16(u"a\0b", 3)};
    }

    void readsLinesByTheRules()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        const QString path = FDir.filePath("in.txt");
        QVERIFY(writeBytes(path, bytes));
        QCOMPARE(allLines(path), lines);
    }

    void readsLinesAcrossBlocksWhole()
    {
        // A 10 MB line and lines that straddle the reader's blocks come out whole.
        QByteArray big(10 * 1024 * 1024, 'x');
        QByteArray bytes = "first\r" + QByteArray("\n") + big + "\r\n";
        for (int i = 0; i < 20000; ++i)
            bytes += "line " + QByteArray::number(i) + "\r\n";
        const QString path = FDir.filePath("big.txt");
        QVERIFY(writeBytes(path, bytes));
        const QStringList lines = allLines(path);
        // The first line, the 10 MB line and 20000 numbered ones.
        QCOMPARE(lines.size(), 20002);
        QCOMPARE(lines[0], QStringLiteral("first"));
        // Only the length is compared, which is enough to show a line cut or joined at the edge of
        // a block.
        QCOMPARE(lines[1].size(), big.size());
        QCOMPARE(lines.last(), QStringLiteral("line 19999"));
    }

    // Covers the places where a search over raw bytes could differ from reading line by line:
    // dropped carriage returns, 0x1A, a last line without a break, and matches at the edges of
    // blocks.
    void searchingGivesTheSameLinesAsFiltering_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("needle");
        QByteArray many;
        for (int i = 0; i < 30000; ++i)
            many += "08:0" + QByteArray::number(i % 10) + (i % 7 ? ",ZZ99,T,1\r\n" : ",AB12,T,36.5\r\n");
        QTest::newRow("crlf lines") << QByteArray("a AB12\r\nb\r\nAB12 c\r\n") << QByteArray("AB12");
        QTest::newRow("last line without break") << QByteArray("x\nAB12") << QByteArray("AB12");
        // The needle is not in the file's first line as stored, only once the carriage return has
        // been dropped. Searching the raw bytes alone would miss it.
        QTest::newRow("lone cr joins text") << QByteArray("AB\r12\nAB12\r\n") << QByteArray("AB12");
        // The whole file is one line that contains the needle twice, and it must be given once.
        QTest::newRow("cr-only line ends make one line")
            << QByteArray("08:00,AB12\r09:00,AB12\r") << QByteArray("AB12");
        QTest::newRow("0x1a hides later lines") << QByteArray("AB12 1\n\x1a"
                                                              "AB12 2\n")
                                                << QByteArray("AB12");
        // The line ends at the 0x1A, so what is found is AB12 1 without the text behind it.
        QTest::newRow("0x1a inside the line") << QByteArray("AB12 1\x1a"
                                                            "AB12 2\n")
                                              << QByteArray("AB12");
        QTest::newRow("no match") << QByteArray("ab12\nAB1\n") << QByteArray("AB12");
        QTest::newRow("empty file") << QByteArray() << QByteArray("AB12");
        QTest::newRow("across blocks") << many << QByteArray("AB12");
        // The running number makes each line different, so a line lost, repeated or out of order
        // shows in the comparison.
        QByteArray everyLine;
        for (int i = 0; i < 60000; ++i)
            everyLine += "08:" + QByteArray::number(i % 60).rightJustified(2, '0') + ",AB12,H," + QByteArray::number(i)
                + "\r\n";
        QTest::newRow("every line a match, across blocks") << everyLine << QByteArray("AB12");
        QTest::newRow("lone cr in a later block")
            << everyLine + "AB\r12 x\r\nAB12 y\r\n" + everyLine << QByteArray("AB12");
        // The second copy repeats the same matches behind the 0x1A, so reading past it would
        // double the number found.
        QTest::newRow("0x1a after many matches") << everyLine + "\x1a" + everyLine << QByteArray("AB12");
        // The needle stands at the very end of a line far longer than the others, followed by a
        // match that has no line break.
        QTest::newRow("10 MB line") << QByteArray(10 * 1024 * 1024, 'x') + "AB12\nAB12" << QByteArray("AB12");
    }

    void searchingGivesTheSameLinesAsFiltering()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, needle);
        const QString path = FDir.filePath("search.txt");
        QVERIFY(writeBytes(path, bytes));
        // The reference is built by reading each line and keeping those with the needle;
        // readLineContaining must give the same lines in the same order.
        QList<QByteArray> expected;
        {
            TextFileReader reader(path);
            QByteArray line;
            while (reader.readRawLine(line))
                if (line.contains(needle))
                    expected.append(line);
        }
        QList<QByteArray> found;
        TextFileReader reader(path);
        QByteArray line;
        while (reader.readLineContaining(needle, line))
            found.append(line);
        // The counts come first, so a missing or extra line is reported as two numbers.
        QCOMPARE(found.size(), expected.size());
        QCOMPARE(found, expected);
    }

    // Another program appending to the file while it is read: its last line
    // is taken only once it is finished, or as it stands once the file has
    // stopped changing. `steps` are the writer's commands, one at each wait.
    void readsALineStillBeingWrittenOnlyWhenDone_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("needle"); // empty: every line
        // The ages 1999 and 2001 lie on either side of two seconds: up to there the file counts as
        // still being written, beyond it as finished.
        QTest::addColumn<int>("ageMs");         // since the file last changed
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<int>("waits");
        QTest::addColumn<bool>("leftOut");
        using Lines = QList<QByteArray>;
        // The unfinished line looks like a plausible shorter one, so giving it out early would
        // pass a wrong value on without any sign.
        const QByteArray half("a\r\nb,36.");
        // The doubled backslashes leave the escapes for the shell's printf to turn into bytes,
        // which go to the file through descriptor 3.
        QTest::newRow("finished while waited for")
            << half << QByteArray() << 1000 << QStringList{"printf '5\\r\\n' >&3"} << Lines{"a", "b,36.5"} << 1
            << false;
        // A carriage return alone does not finish the line. Only the line feed at the third wait
        // does, just in time for the last look.
        QTest::newRow("finished in pieces, line feed last")
            << half << QByteArray() << 0 << QStringList{"printf 5 >&3", "printf '\\r' >&3", "printf '\\n' >&3"}
            << Lines{"a", "b,36.5"} << 3 << false;
        QTest::newRow("never finished: left out after three looks")
            << half << QByteArray() << 1999 << QStringList() << Lines{"a"} << 3 << true;
        // An empty step lets a wait pass without a command. The fourth step never runs, since the
        // reader gives up after three waits.
        QTest::newRow("finished after the third look: left out")
            << half << QByteArray() << 0 << QStringList{"", "", "", "printf '5\\r\\n' >&3"} << Lines{"a"} << 3 << true;
        // The file seems to have changed a minute in the future; a negative age must not be taken
        // for an old file.
        QTest::newRow("a clock running behind the file server's counts as changing")
            << half << QByteArray() << -60000 << QStringList() << Lines{"a"} << 3 << true;
        // No wait and nothing left out: an old file may simply lack its last line break, so the
        // text is given as it is.
        QTest::newRow("stopped changing: read as it stands")
            << half << QByteArray() << 2001 << QStringList() << Lines{"a", "b,36."} << 0 << false;
        QTest::newRow("ended by 0x1A: finished")
            << QByteArray("a\r\nb,36\x1a") << QByteArray() << 0 << QStringList() << Lines{"a", "b,36"} << 0 << false;
        QTest::newRow("searched for: a line with the needle is waited for")
            << QByteArray("AB12 1\r\nAB12 3") << QByteArray("AB12") << 0 << QStringList{"printf '6\\r\\n' >&3"}
            << Lines{"AB12 1", "AB12 36"} << 1 << false;
        // Without the needle the unfinished line would not be given anyway, so it costs no wait
        // and is not reported as left out.
        QTest::newRow("searched for: a line without it is not") << QByteArray("AB12 1\r\nCD34 3") << QByteArray("AB12")
                                                                << 0 << QStringList() << Lines{"AB12 1"} << 0 << false;
    }

    void readsALineStillBeingWrittenOnlyWhenDone()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, needle);
        QFETCH(int, ageMs);
        QFETCH(QStringList, steps);
        QFETCH(QList<QByteArray>, lines);
        QFETCH(int, waits);
        QFETCH(bool, leftOut);
        const QString path = FDir.filePath("growing.txt");
        QVERIFY(writeBytes(path, bytes));
        WriterProcess writer(path);
        QVERIFY(writer.started());
        ScriptedReadClock clock;
        // Sets the clock relative to the file's own modification time, so the age does not depend
        // on how long the setup took. It has to come after the bytes are written.
        clock.setAfterModified(path, std::chrono::milliseconds(ageMs));
        // The writer acts inside the wait itself, so the order of writing and reading is fixed. A
        // failed QVERIFY here leaves only the lambda; the failure is recorded and the reading goes
        // on.
        clock.onWait = [&](int index) {
            if (index < steps.size() && !steps[index].isEmpty())
                QVERIFY(writer.run(steps[index]));
        };

        TextFileReader reader(path, TextFileReader::LastLine::WaitWhileWritten);
        QList<QByteArray> read;
        QByteArray line;
        while (needle.isEmpty() ? reader.readRawLine(line) : reader.readLineContaining(needle, line))
            read.append(line);
        reader.close();
        QCOMPARE(read, lines);
        // Checks the number of waits and their length together: three looks ask for 900 ms in all.
        QCOMPARE(clock.waitsMs, QList<int>(waits, 300));
        QCOMPARE(reader.lastLineLeftOut(), leftOut);
    }

    // What was read may mix the old file and the new one: an error, whether
    // the reader reached the end or stopped early.
    void changedWhileReadIsAnError_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // "at the wait": the change comes while the last line is waited for,
        // and the reader reads to the end; "before close": one line is read,
        // then the change, then close; "ahead of the reader": one line (the
        // first block), the change, then the rest and close.
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("change");
        const QByteArray halfLast("a\r\nbb\r\nb,36.");
        // Empties the file in place and writes three bytes to it, so it stays the same file but is
        // shorter than what has been read.
        const QString shorten = QStringLiteral(": >\"$1\"; printf 'a\\r\\n' >&3");
        // The new content is written beside the file and renamed over it. The name then leads to
        // another file, while the reader still has the old one open.
        const QString replace = QStringLiteral("printf 'a\\r\\nb,36.5\\r\\n' >\"$1.new\" && mv \"$1.new\" \"$1\"");
        QTest::newRow("shortened while its last line is waited for") << halfLast << "at the wait" << shorten;
        QTest::newRow("replaced while its last line is waited for") << halfLast << "at the wait" << replace;
        QTest::newRow("shortened before close") << halfLast << "before close" << shorten;
        QTest::newRow("replaced before close") << halfLast << "before close" << replace;
        QTest::newRow("removed before close") << halfLast << "before close" << QStringLiteral("rm \"$1\"");
        // Cut no shorter than what was read, it would end early and look whole.
        const QByteArray reading("08:00,AB12,T,36.5\r\n");
        // Each reading is 19 bytes, so the file drops from 1,140,000 to 570,000 bytes. The cut
        // falls exactly between two lines, so no half line gives it away.
        QTest::newRow("ICU.txt of 60,000 readings cut to 30,000 ahead of the reader")
            << reading.repeated(60000) << "ahead of the reader"
            << QStringLiteral("truncate -s %1 \"$1\"").arg(reading.size() * 30000);
    }

    void changedWhileReadIsAnError()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, when);
        QFETCH(QString, change);
        const QString path = FDir.filePath("changing.txt");
        QVERIFY(writeBytes(path, bytes));
        WriterProcess writer(path);
        QVERIFY(writer.started());
        ScriptedReadClock clock;
        // An age of zero makes the unfinished last line count as still being written, which is
        // what brings about the wait the first rows need.
        clock.setAfterModified(path, std::chrono::milliseconds(0));
        clock.onWait = [&](int) { QVERIFY(writer.run(change)); };

        QList<QByteArray> read;
        const QString message = errorMessage<FileChangedError>([&] {
            TextFileReader reader(path, TextFileReader::LastLine::WaitWhileWritten);
            QByteArray line;
            // The first line is read before the change so that the reader has already taken
            // something from the old content.
            if (when != u"at the wait") {
                QVERIFY(reader.readRawLine(line));
                QVERIFY(writer.run(change));
            }
            // In the "before close" rows nothing more is read, so close itself has to notice the
            // change.
            if (when != u"before close") {
                while (reader.readRawLine(line))
                    read.append(line);
            }
            reader.close();
        });
        QCOMPARE(message, path + " was shortened or replaced while it was read; nothing was taken from it. Try again");
        // A single wait: the change is noticed at the next look and not after the full three. The
        // other rows never wait.
        QCOMPARE(clock.waitsMs.size(), when == u"at the wait" ? 1 : 0);
        QVERIFY(!read.contains("b,36.")); // the half line was never given out
    }

    void writesCrLfAndAppends()
    {
        const QString path = FDir.filePath("out.txt");
        {
            TextFileWriter writer(path, TextFileWriter::Mode::Create);
            // The ë must reach the file as the single byte 0xEB and not as the two bytes of UTF-8.
            writer.writeLine(u"Zoë\tR  325.00"_qs);
            writer.close();
        }
        {
            TextFileWriter writer(path, TextFileWriter::Mode::Append);
            // An empty line is still a line and adds just CR LF.
            writer.writeLine(QString());
            writer.close();
        }
        QCOMPARE(readBytes(path), QByteArray("Zo\xeb\tR  325.00\r\n\r\n"));
        // The same mode is tried on a file that exists, where it adds to the end, and on one that
        // does not, where it makes the file.
        for (const QString& name : {path, FDir.filePath("made.txt")}) {
            TextFileWriter writer(name, TextFileWriter::Mode::AppendOrCreate);
            writer.writeLine(QStringLiteral("x"));
            writer.close();
        }
        QCOMPARE(readBytes(path), QByteArray("Zo\xeb\tR  325.00\r\n\r\nx\r\n"));
        QCOMPARE(readBytes(FDir.filePath("made.txt")), QByteArray("x\r\n"));
        {
            // Creating over an existing file and closing without a line leaves it empty: the old
            // content goes even when nothing is written.
            TextFileWriter writer(path, TextFileWriter::Mode::Create);
            writer.close();
        }
        QCOMPARE(readBytes(path), QByteArray());
    }

    // A line break or 0x1A inside a line would read back as two lines or end
    // the file: the writer refuses the line and writes nothing of it.
    void refusesLinesThatWouldNotReadBack_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("line feed") << QStringLiteral("Anna\nSmit");
        QTest::newRow("carriage return") << QStringLiteral("Anna\rSmit");
        // A line end is refused even at the end of the text, since writeLine adds its own.
        QTest::newRow("CR LF") << QStringLiteral("Anna\r\n");
        QTest::newRow("end-of-file byte") << QStringLiteral("Anna\x1a");
    }

    void refusesLinesThatWouldNotReadBack()
    {
        QFETCH(QString, line);
        const QString path = FDir.filePath("refused.txt");
        QVERIFY(writeBytes(path, "before\r\n"));
        TextFileWriter writer(path, TextFileWriter::Mode::Append);
        QCOMPARE(errorMessage<InOutError>([&] { writer.writeLine(line); }), QStringLiteral("I/O error 87"));
        // A refusal does not spoil a writer on an existing file: the next line is accepted and
        // follows directly on the old content.
        writer.writeLine(QStringLiteral("after"));
        writer.close();
        QCOMPARE(readBytes(path), QByteArray("before\r\nafter\r\n"));

        // A file made for the refused line is taken away again, and the
        // writer takes no line that would vanish with it.
        const QString fresh = FDir.filePath("fresh.txt");
        TextFileWriter maker(fresh, TextFileWriter::Mode::AppendOrCreate);
        QCOMPARE(errorMessage<InOutError>([&] { maker.writeLine(line); }), QStringLiteral("I/O error 87"));
        QVERIFY(!QFile::exists(fresh));
        // Only the fact of an error is checked, not its wording.
        QVERIFY(!errorMessage<InOutError>([&] { maker.writeLine(QStringLiteral("after")); }).isEmpty());
        QVERIFY(!QFile::exists(fresh));
    }

    void failuresRaiseTheirMessages()
    {
        const QString missing = FDir.filePath("missing.txt");
        const QString inMissingFolder = FDir.filePath("nofolder/x.txt");
        const QString folder = FDir.filePath("folder");
        QVERIFY(QDir().mkdir(folder));

        // The errors come from the constructors, so a caller learns of them before reading or
        // writing a line. A missing file and a missing folder on the way to it give different
        // messages.
        QCOMPARE(errorMessage<InOutError>([&] { TextFileReader r(missing); }), QStringLiteral("File not found"));
        QCOMPARE(errorMessage<InOutError>([&] { TextFileWriter w(missing, TextFileWriter::Mode::Append); }),
                 QStringLiteral("File not found"));
        QVERIFY(!QFile::exists(missing)); // appending never creates
        QCOMPARE(errorMessage<InOutError>([&] { TextFileReader r(inMissingFolder); }),
                 QStringLiteral("Invalid filename"));
        QCOMPARE(errorMessage<InOutError>([&] { TextFileWriter w(inMissingFolder, TextFileWriter::Mode::Create); }),
                 QStringLiteral("Invalid filename"));
        QCOMPARE(errorMessage<InOutError>([&] { TextFileReader r(folder); }), QStringLiteral("File access denied"));
        QCOMPARE(errorMessage<InOutError>([&] { TextFileWriter w(folder, TextFileWriter::Mode::Append); }),
                 QStringLiteral("File access denied"));
        // A folder has a name on disk but does not count as a file.
        QVERIFY(!fileExists(folder));
    }

    // Opening a pipe waits for the other end, and a device may never end or
    // swallow what is written: neither is a text file, and neither is opened
    // to find that out.
    void onlyRegularFilesAreReadOrWritten()
    {
        const QString pipe = FDir.filePath("pipe.txt");
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        for (const QString& path : {pipe, QStringLiteral("/dev/null")}) {
            QCOMPARE(errorMessage<InOutError>([&] { TextFileReader r(path); }), QStringLiteral("File access denied"));
            for (const auto mode :
                 {TextFileWriter::Mode::Append, TextFileWriter::Mode::AppendOrCreate, TextFileWriter::Mode::Create})
                QCOMPARE(errorMessage<InOutError>([&] { TextFileWriter w(path, mode); }),
                         QStringLiteral("File access denied"));
        }
        QCOMPARE(errorMessage<InOutError>([&] { TextFileReader r(QStringLiteral("/dev/zero")); }),
                 QStringLiteral("File access denied"));
        // The pipe must still be there and still be a pipe: Create may not have put a regular file
        // in its place.
        QVERIFY(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());
    }

    void readOnlyFolderRefusesCreation()
    {
        if (::geteuid() == 0)
            QSKIP("root writes into read-only folders");
        const QString folder = FDir.filePath("locked");
        QVERIFY(QDir().mkdir(folder));
        // The owner may list and enter the folder but not add a name to it.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        QCOMPARE(errorMessage<InOutError>([&] { TextFileWriter w(folder + "/x.txt", TextFileWriter::Mode::Create); }),
                 QStringLiteral("File access denied"));
        // Gives the write permission back, so that anything left inside can be deleted along with
        // the temporary folder.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A limit on file size stands in for a full disk. The part of the line that fitted must be
    // taken back, leaving the 11 bytes that were there.
    void fullDiskKeepsEveryByteTheFileHad()
    {
        const QString path = FDir.filePath("full.txt");
        QVERIFY(writeBytes(path, QByteArray("kept line\r\n")));
        rlimit old{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
        // Only the soft limit is lowered; the hard one stays, so the process may raise it again
        // afterwards.
        rlimit tight = old;
        tight.rlim_cur = 16; // room for five more bytes: the next line fits only in part
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &tight), 0);
        const QString message = errorMessage<InOutError>([&] {
            TextFileWriter writer(path, TextFileWriter::Mode::Append);
            writer.writeLine(QStringLiteral("a line too long for the disk"));
            writer.close();
        });
        // Restored before the results are compared, because a failed comparison returns at once
        // and would leave the limit in force for the tests that follow.
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &old), 0);
        QCOMPARE(message, QStringLiteral("I/O error 112"));
        QCOMPARE(readBytes(path), QByteArray("kept line\r\n"));
    }

    // A full disk on the first line of a file that did not exist leaves no
    // empty file behind; a file that was there, empty or not, stays as it was.
    void failedWriteLeavesTheFolderAsItWas_data()
    {
        QTest::addColumn<QByteArray>("before"); // "<missing>": no file yet
        QTest::addColumn<int>("linesFirst");    // written before the limit bites
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("no file yet") << QByteArray("<missing>") << 0 << QByteArray("<missing>");
        QTest::newRow("an empty file") << QByteArray() << 0 << QByteArray();
        QTest::newRow("a file with a line") << QByteArray("kept\r\n") << 0 << QByteArray("kept\r\n");
        // The file was made by this writer, but it already holds a whole line, so only the failed
        // line is taken back and the file stays.
        QTest::newRow("made here, one line written") << QByteArray("<missing>") << 1 << QByteArray("one\r\n");
    }

    void failedWriteLeavesTheFolderAsItWas()
    {
        QFETCH(QByteArray, before);
        QFETCH(int, linesFirst);
        QFETCH(QByteArray, after);
        const QString path = FDir.filePath("ward.txt");
        // The rows share one file name, so what the previous row left has to go first.
        QFile::remove(path);
        if (before != "<missing>")
            QVERIFY(writeBytes(path, before));
        const qsizetype existing = before == "<missing>" ? 0 : before.size();
        rlimit old{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
        const QString message = errorMessage<InOutError>([&] {
            TextFileWriter writer(path, TextFileWriter::Mode::AppendOrCreate);
            if (linesFirst > 0)
                writer.writeLine(QStringLiteral("one"));
            rlimit tight = old;
            // Leaves three bytes beyond what is there, so the long line starts to fit and then
            // fails. With one line written to a new file that is 0 + 5 + 3 = 8, the 5 being "one"
            // and its CR LF.
            tight.rlim_cur = rlim_t(existing + 5 * linesFirst + 3);
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &tight), 0);
            writer.writeLine(QStringLiteral("a line longer than the room left"));
            writer.close();
        });
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &old), 0);
        QCOMPARE(message, QStringLiteral("I/O error 112"));
        QCOMPARE(readBytes(path), after);
        // Looks in the folder itself, which tells a file that is gone from one that is merely
        // empty.
        QCOMPARE(QDir(FDir.path()).entryList(QDir::Files).contains(QStringLiteral("ward.txt")), after != "<missing>");
    }

private:
    // One folder for the whole run, removed with its contents when the test object is destroyed.
    QTemporaryDir FDir;
};

QTEST_APPLESS_MAIN(TestTextFile)
#include "tst_text_file.moc"
