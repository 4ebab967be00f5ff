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

#include "platform/regional_settings.h"
#include "platform/testing/file_bytes.h"
#include "platform/testing/scripted_dialogs.h"
#include "platform/text_file.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

using platform::testing::writeBytes;
using vitals::VitalsReportWindow;

namespace {

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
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

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
