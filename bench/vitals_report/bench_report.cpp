// SPDX-License-Identifier: GPL-3.0-or-later
// Times what the user waits for after pressing the report button: from the
// click until the report is in the shown window, laid out by the view and
// painted, in both editions, next to `grep -F` of the same number over the
// same readings file in the same run; and the process's peak memory.
//
//   bench_report DATA_FOLDER [ACCOUNT=AB12] [RUNS=5]
//
// Runs on the platform plugin it is given (QT_QPA_PLATFORM; offscreen when
// unset), so under Xvfb with QT_QPA_PLATFORM=xcb it times the real window.

#include "window/vitals_report_window.h"

#include "report/report_file.h"

#include "platform/files/text_file.h"
#include "platform/regional/regional_settings.h"
#include "platform/testing/file_bytes.h"
#include "platform/testing/scripted_dialogs.h"
#include "platform/window/window_wait.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

using platform::testing::writeBytes;
using vitals::VitalsReportWindow;

namespace {

// VmHWM, the process's own peak: getrusage's maximum keeps what the parent
// held when it started this one.
long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double best(const QList<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

// The window's controls by their designed names, the one edition's or the other's.
template <class Control>
Control* control(VitalsReportWindow& window, const char* afrikaans, const char* english)
{
    Control* found = window.findChild<Control*>(QLatin1String(afrikaans));
    return found ? found : window.findChild<Control*>(QLatin1String(english));
}

QPlainTextEdit* reportView(VitalsReportWindow& window)
{
    return control<QPlainTextEdit>(window, "redVerslag", "redReport");
}

QLineEdit* numberField(VitalsReportWindow& window)
{
    return control<QLineEdit>(window, "edtNommer", "edtNumber");
}

// The view lays a document out in steps on a timer after the click; asking
// for the document's size finishes that layout, then the view is painted.
void waitUntilShown(VitalsReportWindow& window)
{
    QCoreApplication::processEvents();
    reportView(window)->document()->documentLayout()->documentSize();
    reportView(window)->viewport()->repaint();
    QCoreApplication::processEvents();
}

double timeReport(VitalsReportWindow& window)
{
    QElapsedTimer timer;
    timer.start();
    control<QPushButton>(window, "bmbVerslag", "bmbReport")->click();
    waitUntilShown(window);
    return timer.nsecsElapsed() / 1e6;
}

// The platform's line reader alone, for comparison: what every report pays
// before it looks at a single line.
double timeLineReader()
{
    QElapsedTimer timer;
    timer.start();
    platform::TextFileReader file(QStringLiteral("ICU.txt"));
    QByteArray line;
    while (file.readRawLine(line)) {}
    file.close();
    return timer.nsecsElapsed() / 1e6;
}

double timeGrep(const QString& number)
{
    QElapsedTimer timer;
    timer.start();
    // Not to the null device: grep notices it and stops at the first match.
    QTemporaryFile output;
    output.open();
    QProcess grep;
    grep.setStandardOutputFile(output.fileName());
    grep.start(QStringLiteral("grep"), {QStringLiteral("-F"), number, QStringLiteral("ICU.txt")});
    grep.waitForFinished(-1);
    return timer.nsecsElapsed() / 1e6;
}

std::unique_ptr<VitalsReportWindow> openWindow(platform::Edition edition)
{
    std::unique_ptr<VitalsReportWindow> window = vitals::makeVitalsReportWindow(edition);
    window->created();
    window->show();
    QCoreApplication::processEvents();
    return window;
}

// Files gone wrong: a surname of 10 MB without a break, and a reading whose
// value is 10 MB of text. Times the click until the report is shown, or the
// error reported, in both editions.
void timeStrangeFiles(platform::testing::ScriptedDialogs& dialogs)
{
    QTemporaryDir dir;
    const QString home = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const QByteArray tenMegabytes(10 * 1024 * 1024, 'x');
    const struct
    {
        const char* name;
        QByteArray info;
        QByteArray readings;
    } cases[] = {
        {"10 MB surname", "AB12,Jan," + tenMegabytes + ",2024/01/02,\r\n", "08:00,AB12,T,36.5\r\n"},
        {"10 MB bad value", "AB12,Jan,Botha,2024/01/02,\r\n",
         "08:00,AB12,T,36.5\r\n09:00,AB12,H," + tenMegabytes + "\r\n"},
    };
    for (const auto& c : cases) {
        writeBytes(QStringLiteral("INFO.TXT"), c.info);
        writeBytes(QStringLiteral("ICU.txt"), c.readings);
        for (platform::Edition edition : {platform::Edition::Afrikaans, platform::Edition::English}) {
            auto window = openWindow(edition);
            numberField(*window)->setText(QStringLiteral("AB12"));
            dialogs.clear();
            const double ms = timeReport(*window);
            std::printf("%s, %s: click to %s: %.1f ms\n", edition == platform::Edition::Afrikaans ? "af" : "en", c.name,
                        dialogs.shown.isEmpty() ? "report shown" : "error reported", ms);
        }
    }
    dialogs.clear();
    QDir::setCurrent(home);
}

// The longest the window's event loop went without a turn while a report was
// made: a timer that should fire every 5 ms notes the gaps between firings.
class AnswerWatch
{
public:
    AnswerWatch()
    {
        FTimer.setTimerType(Qt::PreciseTimer);
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, &FTimer, [this] {
            const qint64 now = FClock.nsecsElapsed();
            FLongest = std::max(FLongest, now - FLast);
            FLast = now;
        });
    }
    void start()
    {
        FClock.start();
        FLast = 0;
        FLongest = 0;
        FTimer.start();
    }
    double stopMs()
    {
        FTimer.stop();
        FLongest = std::max(FLongest, FClock.nsecsElapsed() - FLast);
        return FLongest / 1e6;
    }

private:
    QTimer FTimer;
    QElapsedTimer FClock;
    qint64 FLast = 0;
    qint64 FLongest = 0;
};

qint64 fileSize(const QString& name)
{
    return QFileInfo(name).size();
}

double timeProcess(const QString& program, const QStringList& arguments, QByteArray* output = nullptr)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(-1);
    if (output)
        *output = process.readAllStandardOutput();
    return timer.nsecsElapsed() / 1e6;
}

// One click in a fresh process: "click_ms longest_unanswered_ms peak_kb lines
// peak_kb_before_the_click" (--grab FILE keeps a picture of the window),
// then, with --save, "save_ms rtf_bytes dd_ms" for the report saved and the
// same bytes copied by dd with conv=fsync (--keep FILE keeps the RTF, to be
// read by other programs).
int oneClick(const QString& number, platform::Edition edition, bool save)
{
    platform::RegionalSettings::setCurrent(platform::RegionalSettings::fromLocale(QLocale::c()));
    platform::testing::ScriptedDialogsScope dialogs;
    platform::Application::loadDesignedFonts();
    platform::installWindowWait();
    auto window = openWindow(edition);
    numberField(*window)->setText(number);
    const long before = peakKilobytes();
    AnswerWatch watch;
    watch.start();
    const double ms = timeReport(*window);
    const double unanswered = watch.stopMs();
    if (!dialogs.shown.isEmpty()) {
        std::fprintf(stderr, "the report failed: %s\n", qPrintable(dialogs.shown.first().text));
        return 1;
    }
    const int lines = reportView(*window)->document()->toPlainText().count(u'\n');
    const qsizetype grab = QCoreApplication::arguments().indexOf(QStringLiteral("--grab"));
    if (grab > 0 && grab + 1 < QCoreApplication::arguments().size())
        window->grab().save(QCoreApplication::arguments().at(grab + 1));
    std::printf("%.1f %.1f %ld %d %ld\n", ms, unanswered, peakKilobytes(), lines, before);
    if (save) {
        const QString saved = QStringLiteral("bench-report.rtf");
        const QString copy = QStringLiteral("bench-dd.rtf");
        QElapsedTimer timer;
        timer.start();
        vitals::ReportFile::save(saved, reportView(*window)->document(), edition);
        const double saveMs = timer.nsecsElapsed() / 1e6;
        const double ddMs = timeProcess(QStringLiteral("dd"),
                                        {QStringLiteral("if=") + saved, QStringLiteral("of=") + copy,
                                         QStringLiteral("bs=4M"), QStringLiteral("conv=fsync"),
                                         QStringLiteral("status=none")});
        std::printf("%.1f %lld %.1f\n", saveMs, fileSize(saved), ddMs);
        QFile::remove(copy);
        const qsizetype keep = QCoreApplication::arguments().indexOf(QStringLiteral("--keep"));
        if (keep > 0 && keep + 1 < QCoreApplication::arguments().size()) {
            QFile::remove(QCoreApplication::arguments().at(keep + 1));
            QFile::rename(saved, QCoreApplication::arguments().at(keep + 1));
        }
        QFile::remove(saved);
    }
    return 0;
}

// Alternated pairs in fresh processes: the floor program and one click on the
// report, the order swapped every pair, each pair's ratio taken.
int pairs(const QString& self, const QString& folder, const QString& number, int count, bool save)
{
    const QString floorProgram = QFileInfo(self).absolutePath() + QStringLiteral("/vitals_report_floor");
    QList<double> ratios, floors, clicks, unanswered, floorKb, clickKb, windowKb, saves, dds;
    qint64 rtfBytes = 0;
    std::printf("pair  floor_ms  click_ms  ratio  unanswered_ms  floor_MB  report_MB\n");
    for (int i = 0; i < count; ++i) {
        QByteArray floorOut, clickOut;
        const auto runFloor = [&] { timeProcess(floorProgram, {folder, number}, &floorOut); };
        const auto runClick = [&] {
            QStringList arguments{QStringLiteral("--click"), folder, number, QStringLiteral("en")};
            if (save)
                arguments.append(QStringLiteral("--save"));
            timeProcess(self, arguments, &clickOut);
        };
        if (i % 2 == 0) {
            runFloor();
            runClick();
        } else {
            runClick();
            runFloor();
        }
        const QList<QByteArray> f = floorOut.simplified().split(' ');
        const QList<QByteArray> c = clickOut.simplified().split(' ');
        if (f.size() < 2 || c.size() < 5) {
            std::fprintf(stderr, "a run failed: floor '%s', click '%s'\n", floorOut.constData(), clickOut.constData());
            return 1;
        }
        floors.append(f[0].toDouble());
        floorKb.append(f[1].toDouble());
        clicks.append(c[0].toDouble());
        unanswered.append(c[1].toDouble());
        clickKb.append(c[2].toDouble());
        ratios.append(clicks.last() / floors.last());
        windowKb.append(c[4].toDouble());
        if (save && c.size() >= 8) {
            saves.append(c[5].toDouble());
            rtfBytes = c[6].toLongLong();
            dds.append(c[7].toDouble());
        }
        std::printf("%4d  %8.1f  %8.1f  %5.2f  %13.1f  %8.1f  %9.1f\n", i + 1, floors.last(), clicks.last(),
                    ratios.last(), unanswered.last(), floorKb.last() / 1024, clickKb.last() / 1024);
    }
    std::printf("median: floor %.1f ms, click to report shown %.1f ms, ratio %.2f (range %.2f-%.2f); longest "
                "unanswered %.1f ms; peak %.1f MB against the floor's %.1f MB (%.2fx)\n",
                median(floors), median(clicks), median(ratios), best(ratios),
                *std::max_element(ratios.begin(), ratios.end()), median(unanswered), median(clickKb) / 1024,
                median(floorKb) / 1024, median(clickKb) / median(floorKb));
    std::printf("the window before the click: %.1f MB; the report's own: %.1f MB\n", median(windowKb) / 1024,
                (median(clickKb) - median(windowKb)) / 1024);
    if (!saves.isEmpty()) {
        QList<double> saveRatios;
        for (qsizetype i = 0; i < saves.size(); ++i)
            saveRatios.append(saves[i] / dds[i]);
        std::printf("save: %lld bytes of RTF in %.1f ms, dd conv=fsync of the same bytes %.1f ms, ratio %.2f "
                    "(range %.2f-%.2f)\n",
                    rtfBytes, median(saves), median(dds), median(saveRatios), best(saveRatios),
                    *std::max_element(saveRatios.begin(), saveRatios.end()));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 5 && args[1] == QLatin1String("--click")) {
        QDir::setCurrent(args[2]);
        const platform::Edition edition = args[4] == QLatin1String("af") ? platform::Edition::Afrikaans
                                                                         : platform::Edition::English;
        return oneClick(args[3], edition, args.contains(QStringLiteral("--save")));
    }
    if (args.size() >= 4 && args[1] == QLatin1String("--pairs"))
        return pairs(QCoreApplication::applicationFilePath(), args[2], args[3],
                     args.size() > 4 ? std::max(1, args[4].toInt()) : 5, args.contains(QStringLiteral("--save")));
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DATA_FOLDER [ACCOUNT] [RUNS]\n", argv[0]);
        return 2;
    }
    QDir::setCurrent(QString::fromLocal8Bit(argv[1]));
    const QString number = argc > 2 ? QString::fromLatin1(argv[2]) : QStringLiteral("AB12");
    const int runs = std::max(1, argc > 3 ? std::atoi(argv[3]) : 5);
    platform::RegionalSettings::setCurrent(platform::RegionalSettings::fromLocale(QLocale::c()));
    platform::testing::ScriptedDialogsScope dialogs;
    platform::Application::loadDesignedFonts();
    const long before = peakKilobytes();

    QList<double> grep, reader;
    for (platform::Edition edition : {platform::Edition::Afrikaans, platform::Edition::English}) {
        auto window = openWindow(edition);
        numberField(*window)->setText(number);
        QList<double> report;
        for (int i = 0; i < runs; ++i) {
            report.append(timeReport(*window));
            grep.append(timeGrep(number));
            reader.append(timeLineReader());
        }
        if (!dialogs.shown.isEmpty()) {
            std::fprintf(stderr, "the report failed: %s\n", qPrintable(dialogs.shown.first().text));
            return 1;
        }
        std::printf("%s, account %s: %d report lines\n", edition == platform::Edition::Afrikaans ? "af" : "en",
                    qPrintable(number), reportView(*window)->document()->blockCount());
        std::printf("  click to report laid out and painted: median %.1f ms, best %.1f ms (%d runs)\n", median(report),
                    best(report), runs);
    }
    std::printf("grep -F over the same file:             median %.1f ms, best %.1f ms\n", median(grep), best(grep));
    std::printf("platform line reader alone:             median %.1f ms\n", median(reader));
    std::printf("peak memory: %.1f MB with both windows open, %.1f MB after all runs\n", before / 1024.0,
                peakKilobytes() / 1024.0);
    timeStrangeFiles(dialogs);
    return 0;
}
