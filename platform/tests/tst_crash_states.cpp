// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/data_folder.h"
#include "platform/files/text_file.h"
#include "platform/files/whole_file_writer.h"
#include "platform/testing/all_lines.h"
#include "platform/testing/crash_states.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <unistd.h>

using namespace platform;
using platform::testing::CrashRecorder;
using platform::testing::CrashState;
using platform::testing::FolderState;

namespace {

// Lines of a transfer file, long enough together that the next one crosses
// a 4 KiB block boundary, where a cut can keep the line's first part alone.
QByteArray transferLines()
{
    // Lines of 21, 22 and then 23 bytes add up to 4076 here, after 182 lines. That leaves 20 bytes
    // before the boundary at 4096.
    QByteArray lines;
    for (int i = 0; lines.size() < 4060; ++i)
        lines += "Patient " + QByteArray::number(i) + "\tR  325.00\r\n";
    return lines;
}

// Its 37 characters do not fit in the 20 bytes left in the block, so a cut at the boundary keeps
// "Anna Smit, with a lo".
const QString kNewLine = QStringLiteral("Anna Smit, with a long name\tR 1624.00");
const QString kNextLine = QStringLiteral("Piet Pompies\tR  423.00");

QByteArray block(char fill, int size)
{
    return QByteArray(size, fill);
}

// A scratch name of this process: a real next run is another process, which
// sweeps it (tested where the sweep is).
bool isOwnScratch(const QString& name)
{
    // The closing dot after the process id matters: without it, process 12 would also claim the
    // scratch files of process 123.
    return name.startsWith(u'.')
        && name.contains(
            QStringLiteral(".%1.%2.").arg(QString::fromLatin1(WholeFileWriter::scratchHost())).arg(::getpid()));
}

FolderState withoutOwnScratch(FolderState state)
{
    // keys() returns a list of its own, so removing entries from the map does not disturb the
    // loop.
    for (const QString& name : state.keys())
        if (isOwnScratch(name))
            state.remove(name);
    return state;
}

} // namespace

// Every write path, recorded through the platform's file seam, and every state
// a power cut can leave after each prefix of its calls (a kill among them):
// each is judged by the programs' own readers, and by the next run.
class TestCrashStates : public QObject
{
    Q_OBJECT

public:
    // The path writes in `folder`, calling confirm() once for each change it
    // tells its user is done.
    using Path = std::function<void(const QString& folder, const std::function<void()>& confirm)>;
    // Judges a state laid in `folder`; empty when sound, else what is wrong.
    using Check = std::function<QString(const QString& folder, int confirmed)>;

private:
    QTemporaryDir FRoot;
    QString FSamples;

    QString folder(const QString& name)
    {
        // The old folder goes first, so a repeated name such as "work" starts empty for each data
        // row.
        const QString path = FRoot.filePath(name);
        QDir(path).removeRecursively();
        QDir().mkpath(path);
        return path;
    }

    // Runs `path` from `before`, then lays every state and judges it.
    void everyState(const FolderState& before, const Path& path, const Check& check, int changes)
    {
        const QString work = folder(QStringLiteral("work"));
        // A failed check returns from this helper alone and not from the test that called it, so
        // the callers make this call their last statement.
        QVERIFY(CrashRecorder::lay(before, work));
        std::vector<CrashState> states;
        int calls = 0;
        {
            // The inner block ends the recorder's life before the replay starts. The checks write
            // files themselves, and those writes must not happen under a live recorder.
            CrashRecorder recorder(work);
            path(work, [&recorder] { recorder.confirm(); });
            calls = recorder.calls();
            states = recorder.states();
        }
        // A path that made no recorded call would leave nothing to judge and so pass without
        // testing anything.
        QVERIFY(calls > 0);
        QVERIFY(!states.empty());
        // The last state must carry the full number of confirmed changes. A path that returned
        // without calling confirm() would otherwise be held to the weaker rules for unconfirmed
        // work.
        QCOMPARE(states.back().confirmed, changes);
        const QString replay = folder(QStringLiteral("replay"));
        // The states are judged in the replay folder, with the count confirmed by then, so the
        // check knows which changes must have survived.
        const QString fault = CrashRecorder::firstFault(
            states, replay, [&](const CrashState& state) { return check(replay, state.confirmed); });
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        qInfo("%d calls, %d states", calls, int(states.size()));
    }

    static QString wholeFileCheck(const QString& folder, int confirmed, const QByteArray& old, const QByteArray& made)
    {
        // Scratch files are left out before the entries are counted below, since this process
        // cannot sweep its own as a later one would.
        const FolderState files = withoutOwnScratch(CrashRecorder::read(folder));
        const QString name = QStringLiteral("report.rtf");
        if (confirmed > 0 && files.value(name) != made)
            return QStringLiteral("the saved file is not the new one");
        // Before the confirmation both the old and the new contents are sound, but no mixture or
        // shortened piece of them is. The size in the message tells how far the write had come.
        if (files.contains(name) && files.value(name) != made && files.value(name) != old)
            return QStringLiteral("the file is neither the old nor the new one (%1 bytes)")
                .arg(files.value(name).size());
        // A null `old` means that there was no file before, which is the one case where a missing
        // file is sound.
        if (!files.contains(name) && !old.isNull())
            return QStringLiteral("the old file is gone");
        if (files.size() > 1)
            return QStringLiteral("a stray file: %1").arg(files.keys().join(u' '));
        // The next save goes over whatever the cut left.
        const QByteArray next = block('n', 3000);
        WholeFileWriter::writeFile(folder + u'/' + name, next, {});
        if (CrashRecorder::read(folder).value(name) != next)
            return QStringLiteral("the next save did not replace it");
        return {};
    }

    static QString transferCheck(const QString& folder, int confirmed, const QByteArray& old)
    {
        const QString path = folder + QStringLiteral("/ICUWARD.txt");
        const QStringList before = old.isNull() ? QStringList() : allLinesOf(old);
        // The file may be missing only if it did not exist before and nothing has been confirmed
        // yet.
        if (!QFileInfo::exists(path))
            return old.isNull() && confirmed == 0 ? QString() : QStringLiteral("the transfer file is gone");
        QStringList lines = platform::testing::allLines(path);
        if (lines.mid(0, before.size()) != before)
            return QStringLiteral("the lines before it changed");
        const QStringList added = lines.mid(before.size());
        // Until it is confirmed, the new line may be absent, whole or cut to its first part, such
        // as "Anna Smit, with a lo". More than one added line, or other text, is a fault.
        if (added.size() > 1 || (!added.isEmpty() && !kNewLine.startsWith(added.first())))
            return QStringLiteral("added: %1").arg(added.join(u'|'));
        if (confirmed > 0 && added != QStringList{kNewLine})
            return QStringLiteral("the confirmed line is not there whole");
        // The next transfer: a line of its own, after whatever the cut left.
        TextFileWriter writer(path, TextFileWriter::Mode::AppendOrCreate);
        writer.writeLine(kNextLine);
        writer.close();
        lines = platform::testing::allLines(path);
        // The count catches a line glued to the cut one: with 182 lines before and one cut line,
        // 184 are expected, and gluing would give 183.
        if (lines.value(lines.size() - 1) != kNextLine || lines.mid(0, before.size()) != before
            || lines.size() != before.size() + added.size() + 1)
            return QStringLiteral("the next transfer's line is not a line of its own: %1")
                .arg(lines.mid(before.size()).join(u'|'));
        return {};
    }

    static QStringList allLinesOf(const QByteArray& bytes)
    {
        // The bytes must end with a line end. "a\r\nb\r\n" splits into "a", "b" and an empty
        // string, and that last piece is dropped; without the final line end a real line would be
        // lost.
        QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
        lines.removeLast();
        return lines;
    }

    QString sampleCheck(const QString& folder, int confirmed) const
    {
        const FolderState samples = CrashRecorder::read(FSamples);
        const FolderState files = withoutOwnScratch(CrashRecorder::read(folder));
        const bool marked = files.contains(QStringLiteral(".samples-unfinished"));
        // Names that are not among the samples, such as the mark, are passed over here. A sample
        // that is present must be complete, even while the folder is marked unfinished.
        for (auto it = files.begin(); it != files.end(); ++it)
            if (samples.contains(it.key()) && *it != samples.value(it.key()))
                return QStringLiteral("%1 is not whole").arg(it.key());
        // An incomplete set without the mark would look to the next start like a folder in use,
        // and the missing samples would stay missing.
        if (!marked && !files.isEmpty() && files != samples)
            return QStringLiteral("part of the samples without the mark: %1").arg(files.keys().join(u' '));
        // The mark is part of `files`, so this also fails if a start returned without taking the
        // mark away.
        if (confirmed > 0 && files != samples)
            return QStringLiteral("the start that returned left %1").arg(files.keys().join(u' '));
        // The next start finds the folder either its own or one to finish.
        DataFolder::prepare(folder, FSamples);
        if (withoutOwnScratch(CrashRecorder::read(folder)) != samples)
            return QStringLiteral("the next start left %1").arg(CrashRecorder::read(folder).keys().join(u' '));
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(FRoot.isValid());
        FSamples = folder(QStringLiteral("samples"));
        // 5000 bytes run past one 4 KiB block, so a cut can leave part of INFO.TXT, while the 300
        // bytes of ICU.txt fit inside one block.
        QVERIFY(CrashRecorder::lay(
            {{QStringLiteral("INFO.TXT"), block('i', 5000)}, {QStringLiteral("ICU.txt"), block('c', 300)}}, FSamples));
    }

    void wholeFileWrite_data()
    {
        QTest::addColumn<QByteArray>("old");
        QTest::newRow("over an old file") << block('o', 5000);
        // A null array stands for no file at all, which isNull() tells apart from a file that is
        // empty.
        QTest::newRow("a new file") << QByteArray();
    }

    void wholeFileWrite()
    {
        QFETCH(QByteArray, old);
        // The new contents differ from the old in both letter and length and cover more than two 4
        // KiB blocks, so a mixture or a short write cannot pass for either.
        const QByteArray made = block('m', 9000);
        FolderState before;
        if (!old.isNull())
            before[QStringLiteral("report.rtf")] = old;
        everyState(
            before,
            [&](const QString& work, const std::function<void()>& confirm) {
                WholeFileWriter::writeFile(work + QStringLiteral("/report.rtf"), made, {});
                // Confirming after writeFile() returns sets the promise under test: from here on a
                // power cut must not bring the old file back.
                confirm();
            },
            [&](const QString& replay, int confirmed) { return wholeFileCheck(replay, confirmed, old, made); }, 1);
    }

    void lineAppend_data()
    {
        QTest::addColumn<QByteArray>("old");
        QTest::newRow("a line across a block boundary") << transferLines();
        QTest::newRow("the first line of a new file") << QByteArray();
    }

    void lineAppend()
    {
        QFETCH(QByteArray, old);
        FolderState before;
        if (!old.isNull())
            before[QStringLiteral("ICUWARD.txt")] = old;
        everyState(
            before,
            [](const QString& work, const std::function<void()>& confirm) {
                TextFileWriter writer(work + QStringLiteral("/ICUWARD.txt"), TextFileWriter::Mode::AppendOrCreate);
                writer.writeLine(kNewLine);
                writer.close();
                // The line counts as done once close() has returned, and not already after
                // writeLine().
                confirm();
            },
            [&](const QString& replay, int confirmed) { return transferCheck(replay, confirmed, old); }, 1);
    }

    void sampleCopy()
    {
        // The start state has no files, but the work folder itself exists, so this records
        // prepare() filling an empty folder and not making a new one.
        everyState(
            {},
            [this](const QString& work, const std::function<void()>& confirm) {
                DataFolder::prepare(work, FSamples);
                confirm();
            },
            [this](const QString& replay, int confirmed) { return sampleCheck(replay, confirmed); }, 1);
    }
};

QTEST_GUILESS_MAIN(TestCrashStates)
#include "tst_crash_states.moc"
