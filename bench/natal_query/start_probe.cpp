// SPDX-License-Identifier: GPL-3.0-or-later
// A Qt input plugin that the start benchmark loads into the program it times
// and into the bare window alike (QT_QPA_GENERIC_PLUGINS=startprobe). Once
// the first window's first expose has been handled (a widget window paints
// and flushes as it handles it) it writes "shown CPU_MS" on its standard
// output; once the program has done what was waiting in its event queue
// then (what it put off until after its first paint), "settled CPU_MS", and
// it ends the process at once. CPU_MS is the process's user and system time
// so far. The probe only watches: the programs are not changed for it.
// With START_PROBE_SHOWN_ONLY set it ends the process as soon as it is
// shown (for a profile of the start alone, e.g. under callgrind).
#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QWindow>

#include <cstdio>
#include <limits>
#include <sys/resource.h>
#include <unistd.h>

namespace {

void report(const char* what)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto msOf = [](const timeval& t) { return double(t.tv_sec) * 1000 + double(t.tv_usec) / 1000; };
    std::printf("%s %.3f\n", what, msOf(usage.ru_utime) + msOf(usage.ru_stime));
    std::fflush(stdout);
}

class StartProbe : public QObject
{
public:
    StartProbe() { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window && window->isTopLevel() && window->isExposed() && !FSeen) {
            FSeen = true;
            // First of all that waits once the expose has been handled.
            QCoreApplication::postEvent(this, new QEvent(kShown), std::numeric_limits<int>::max());
        }
        return false;
    }

    // Posted at the lowest priority, the next step comes after everything
    // posted before it, and what that posts in turn; once more, for what
    // that posts.
    bool event(QEvent* event) override
    {
        if (event->type() == kShown) {
            report("shown");
            if (qEnvironmentVariableIsSet("START_PROBE_SHOWN_ONLY"))
                _exit(0); // for a profile of the start up to the window painted
            QCoreApplication::postEvent(this, new QEvent(kSettling), std::numeric_limits<int>::min());
            return true;
        }
        if (event->type() != kSettling)
            return QObject::event(event);
        if (++FRounds < 2) {
            QCoreApplication::postEvent(this, new QEvent(kSettling), std::numeric_limits<int>::min());
            return true;
        }
        report("settled");
        _exit(0);
    }

private:
    static constexpr QEvent::Type kShown = QEvent::Type(QEvent::User + 1);
    static constexpr QEvent::Type kSettling = QEvent::Type(QEvent::User + 2);
    bool FSeen = false;
    int FRounds = 0;
};

} // namespace

class StartProbePlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "start_probe.json")

public:
    QObject* create(const QString& /*name*/, const QString& /*key*/) override { return new StartProbe; }
};

#include "start_probe.moc"
