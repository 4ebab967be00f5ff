// SPDX-License-Identifier: GPL-3.0-or-later
// Times the report button from click to finished report, in-process, next to
// `grep -F` of the same number over the same readings file, and reports the
// process's peak memory before and after.
//
//   bench_report DATA_FOLDER [ACCOUNT=AB12] [RUNS=5]

#include "vitals_report/tquestion3.h"

#include "platform/regional_settings.h"
#include "platform/text_file.h"
#include "platform/testing/scripted_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTextEdit>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

long peakKilobytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timeReport(TQUESTION3& window)
{
    QElapsedTimer timer;
    timer.start();
    window.bmbReport->click();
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
    while (file.readRawLine(line)) {
    }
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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DATA_FOLDER [ACCOUNT] [RUNS]\n", argv[0]);
        return 2;
    }
    QDir::setCurrent(QString::fromLocal8Bit(argv[1]));
    const QString number = argc > 2 ? QString::fromLatin1(argv[2]) : QStringLiteral("AB12");
    const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
    platform::RegionalSettings::setCurrent(platform::RegionalSettings::fromLocale(QLocale::c()));
    platform::testing::ScriptedDialogsScope dialogs;

    TQUESTION3 window;
    window.created();
    window.edtNumber->setText(number);
    const long before = peakKilobytes();

    QList<double> report, grep, reader;
    for (int i = 0; i < runs; ++i) {
        report.append(timeReport(window));
        grep.append(timeGrep(number));
        reader.append(timeLineReader());
    }
    const long after = peakKilobytes();
    if (!dialogs.shown.isEmpty()) {
        std::fprintf(stderr, "the report failed: %s\n", qPrintable(dialogs.shown.first().text));
        return 1;
    }
    const int lines = window.redReport->document()->blockCount();
    std::printf("account %s: %d report lines\n", qPrintable(number), lines);
    std::printf("report button to finished report: median %.1f ms, best %.1f ms (%d runs)\n", median(report),
                *std::min_element(report.begin(), report.end()), runs);
    std::printf("grep -F over the same file:       median %.1f ms, best %.1f ms\n", median(grep),
                *std::min_element(grep.begin(), grep.end()));
    std::printf("platform line reader alone:       median %.1f ms\n", median(reader));
    std::printf("ratio of medians, report to grep: %.2f\n", median(report) / median(grep));
    std::printf("peak memory: %.1f MB before the first report, %.1f MB after all runs\n", before / 1024.0,
                after / 1024.0);
    return 0;
}
