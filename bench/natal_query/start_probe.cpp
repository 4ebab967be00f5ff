// SPDX-License-Identifier: GPL-3.0-or-later
// A Qt input plugin that the start benchmark loads into the program it times
// and into the bare window alike (QT_QPA_GENERIC_PLUGINS=startprobe): once
// the first window is exposed and painted it writes "shown" on its standard
// output and ends the process at once. The programs themselves are not
// changed for it.
#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

namespace {

class StartProbe : public QObject
{
public:
    StartProbe() { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window && window->isTopLevel() && !FSeen) {
            FSeen = true;
            // Reported once the expose has been handled, the window painted.
            QTimer::singleShot(0, [] {
                std::fputs("shown\n", stdout);
                std::fflush(stdout);
                _exit(0);
            });
        }
        return false;
    }

private:
    bool FSeen = false;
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
