// SPDX-License-Identifier: GPL-3.0-or-later
// Ward register benchmark: the register-list-remove-quit cycle in process, and
// each edition's start-to-shown time and resident memory next to a bare Qt
// Widgets window with one button, the floor the toolkit sets.
#include "window/ward_register_window.h"

#include "platform/errors/leak_report.h"
#include "platform/regional/regional_settings.h"
#include "platform/window/dialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPixmapCache>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <vector>

using namespace ward;
using platform::Edition;

namespace {

long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Bytes the program holds on the heap: unlike resident memory, this does not
// move with how the allocator keeps its free blocks.
long heapKilobytes()
{
    return long(mallinfo2().uordblks / 1024);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Answers every dialog at once and keeps nothing, so that memory measured
// across cycles is the program's own.
class SilentDialogs : public platform::DialogHost
{
public:
    void message(const QString&, const QString&) override {}
    void information(const QString&) override {}
    void error(const QString&, const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    bool confirm(const QString&, const QString&, const platform::QuestionButtons&) override { return false; }
    QString input(const QString&, const QString&, const QString& preset) override { return preset; }
    std::optional<QString> saveFileName(const platform::SaveRequest&) override { return std::nullopt; }
    bool setUpPrinter(QPrinter&, const platform::PrintRequest&) override { return false; }
};

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <class T>
T* find(QWidget* window, const char* af, const char* en, Edition edition)
{
    return window->findChild<T*>(QString::fromLatin1(edition == Edition::Afrikaans ? af : en));
}

// The day's work in a window: 50 registrations on the registration page, the
// list on the discharge page, and removal of number 1 fifty times (discharge;
// each removal lists again). Every step is its own event, as a user's clicks
// are, so layout and painting count.
void workDay(QWidget* window, Edition edition)
{
    auto* pages = window->findChild<QTabWidget*>(QStringLiteral("pcVr2"));
    pages->setCurrentIndex(0);
    settle();
    auto* name = find<QLineEdit>(window, "edtNaam", "edtName", edition);
    find<QCheckBox>(window, "chkFisio", "chkPhysio", edition)->setChecked(true);
    auto* registerButton = find<QPushButton>(window, "bmbRegistreer", "bmbRegister", edition);
    for (int i = 1; i <= 50; ++i) {
        name->setText(QStringLiteral("Patient %1").arg(i));
        registerButton->click();
        settle();
    }
    pages->setCurrentIndex(1);
    settle();
    find<QPushButton>(window, "btnNaamlys", "btnReport", edition)->click();
    settle();
    window->findChild<QLineEdit*>(QStringLiteral("edtNr"))->setText(QStringLiteral("1"));
    find<QWidget>(window, "rgpOntslaan", "rgpTransfer", edition)->findChildren<QRadioButton*>().at(1)->setChecked(true);
    auto* removeButton = find<QPushButton>(window, "bmbVerwyder", "bmbRemove", edition);
    for (int i = 0; i < 50; ++i) {
        removeButton->click();
        settle();
    }
}

// One cycle: a new window, the day's work, the quit command, the window gone.
void cycle(Edition edition)
{
    std::unique_ptr<platform::Window> window = makeWardRegisterWindow(edition);
    window->created();
    window->show();
    settle();
    workDay(window.get(), edition);
    find<QAction>(window.get(), "Verlaatprogram1", "mnuQuit", edition)->trigger();
    settle();
    window.reset();
    settle();
}

// Many days' work in one window, as one long-running program does it.
void runDaysInOneWindow(int days)
{
    for (Edition edition : {Edition::Afrikaans, Edition::English}) {
        std::unique_ptr<platform::Window> window = makeWardRegisterWindow(edition);
        window->created();
        window->show();
        settle();
        long heapAfterWarmUp = 0;
        long rssAfterWarmUp = 0;
        for (int i = 0; i < days; ++i) {
            workDay(window.get(), edition);
            if (i + 1 == std::min(10, days)) {
                heapAfterWarmUp = heapKilobytes();
                rssAfterWarmUp = residentKilobytes();
            }
        }
        std::printf("one window %s: %d days' work, growth after warm-up: RSS %ld kB, heap %ld kB; records alive %d\n",
                    edition == Edition::Afrikaans ? "af" : "en", days, residentKilobytes() - rssAfterWarmUp,
                    heapKilobytes() - heapAfterWarmUp, platform::LiveObjects::total());
        std::fflush(stdout);
    }
}

int runCycles(int cycles, bool emptyPixmapCache)
{
    for (Edition edition : {Edition::Afrikaans, Edition::English}) {
        const char* tag = edition == Edition::Afrikaans ? "af" : "en";
        std::vector<double> times;
        long rssAfterWarmUp = 0;
        long heapAfterWarmUp = 0;
        for (int i = 0; i < cycles; ++i) {
            QElapsedTimer timer;
            timer.start();
            cycle(edition);
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
            // Each new window's OK picture is a new icon, and the toolkit keeps
            // its pixmaps in a cache of up to 10 MB; emptied, what remains is
            // the program's own memory.
            if (emptyPixmapCache)
                QPixmapCache::clear();
            const int done = i + 1;
            if (done == std::min(10, cycles)) {
                rssAfterWarmUp = residentKilobytes();
                heapAfterWarmUp = heapKilobytes();
            }
            if (done == 10 || done == 100 || done % 250 == 0 || done == cycles)
                std::printf("  %s after %4d cycles: RSS %ld kB, heap in use %ld kB\n", tag, done, residentKilobytes(),
                            heapKilobytes());
        }
        std::printf("cycle %s: %d cycles, first %.1f ms, median %.1f ms, slowest %.1f ms; "
                    "growth after warm-up: RSS %ld kB, heap %ld kB; records alive %d\n",
                    tag, cycles, times.front(), median(times), *std::max_element(times.begin(), times.end()),
                    residentKilobytes() - rssAfterWarmUp, heapKilobytes() - heapAfterWarmUp,
                    platform::LiveObjects::total());
        std::fflush(stdout);
    }
    return 0;
}

// Child process: start as the program starts (the ward register through the
// platform's start, the floor as a plain Qt program), and once the window is on
// the screen and painted print the resident memory and close it.
void reportWhenShown()
{
    QTimer::singleShot(0, qApp, [] {
        QWidget* window = QApplication::topLevelWidgets().value(0);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isWindow() && widget->isVisible())
                window = widget;
        while (!window->windowHandle() || !window->windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents(); // the first paint
        std::printf("shown %ld\n", residentKilobytes());
        std::fflush(stdout);
        window->close();
    });
}

int startChild(int& argc, char** argv, const QString& kind)
{
    QApplication app(argc, argv);
    reportWhenShown();
    if (kind == u"bare") {
        QWidget window;
        window.resize(585, 549);
        QPushButton button(QStringLiteral("OK"), &window);
        button.setGeometry(95, 260, 137, 41);
        window.show();
        return QApplication::exec();
    }
    const Edition edition = kind == u"af" ? Edition::Afrikaans : Edition::English;
    return platform::Application::run(
        argc, argv, [edition] { return makeWardRegisterWindow(edition); }, platform::StartOptions{.reportLeaks = true});
}

// One child's start-to-shown time in ms and its resident memory in kB; false
// when the child did not report.
bool measureStart(const QString& self, const char* kind, double& ms, double& rss)
{
    QProcess child;
    QElapsedTimer timer;
    timer.start();
    child.start(self, {QStringLiteral("--start"), QString::fromLatin1(kind)});
    while (!child.canReadLine() && child.waitForReadyRead(10000)) {}
    ms = double(timer.nsecsElapsed()) / 1e6;
    const QByteArray line = child.readLine().trimmed();
    child.waitForFinished();
    if (!line.startsWith("shown ")) {
        std::fprintf(stderr, "child %s failed: %s\n", kind, child.readAllStandardError().constData());
        return false;
    }
    rss = line.mid(6).toDouble();
    return true;
}

int measureStarts(int runs)
{
    const QString self = QCoreApplication::applicationFilePath();
    const char* const kinds[] = {"bare", "af", "en"};
    std::vector<double> times[3];
    std::vector<double> rss[3];
    // Interleaved, so that load from elsewhere on the machine falls on all three alike.
    for (int i = 0; i < runs; ++i)
        for (int k = 0; k < 3; ++k) {
            double ms = 0;
            double kb = 0;
            if (!measureStart(self, kinds[k], ms, kb))
                return 1;
            times[k].push_back(ms);
            rss[k].push_back(kb);
        }
    const double floorTime = median(times[0]);
    const double floorRss = median(rss[0]);
    for (int k = 0; k < 3; ++k) {
        const double t = median(times[k]);
        const double r = median(rss[k]);
        std::printf("start %-4s: start-to-shown median %.1f ms (%.2fx floor), fastest %.1f ms; "
                    "RSS %.0f kB (%.2fx floor)\n",
                    kinds[k], t, t / floorTime, *std::min_element(times[k].begin(), times[k].end()), r, r / floorRss);
    }
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && QByteArrayView(argv[1]) == "--start")
        return startChild(argc, argv, QString::fromLatin1(argv[2]));

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int cycles = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    const int starts = argc > 2 ? QByteArray(argv[2]).toInt() : 15;
    const int days = argc > 3 ? QByteArray(argv[3]).toInt() : 300;
    const bool keepPixmaps = argc > 4 && QByteArrayView(argv[4]) == "--keep-pixmap-cache";
    QTemporaryDir work; // the quit command and transfers stay out of the caller's folder
    QDir::setCurrent(work.path());
    if (starts > 0 && measureStarts(starts) != 0)
        return 1;
    SilentDialogs silent;
    platform::ScopedDialogHost host(silent);
    platform::RegionalSettings::reload();
    platform::Application::loadDesignedFonts();
    std::printf("cycles with the pixmap cache %s after each\n", keepPixmaps ? "kept" : "emptied");
    if (runCycles(cycles, !keepPixmaps) != 0)
        return 1;
    if (days > 0)
        runDaysInOneWindow(days);
    return 0;
}
