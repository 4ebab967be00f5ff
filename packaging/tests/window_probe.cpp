// SPDX-License-Identifier: GPL-3.0-or-later
// A Qt input plugin that the installation test loads into an installed
// program (QT_QPA_GENERIC_PLUGINS=windowprobe): it answers every message box,
// works the main window as WINDOW_PROBE_STEPS says, prints what the window
// shows, and ends the program. The program itself is not changed for it.
//
// Steps, separated by ';': "name=text" types text into the line edit of that
// object name, "name" clicks the button of that object name.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGenericPlugin>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

void say(const QString& label, QString text)
{
    text.replace(u'\n', QStringLiteral("\\n")).replace(QChar::ParagraphSeparator, QStringLiteral("\\n"));
    std::printf("%s: %s\n", qPrintable(label), qPrintable(text));
    std::fflush(stdout);
}

class WindowProbe : public QObject
{
public:
    WindowProbe()
    {
        // Two timers, because a click may open a dialog whose own loop must
        // still be answered while the window timer waits for the click.
        FDialogs.callOnTimeout(this, &WindowProbe::answerDialogs);
        FDialogs.start(20);
        FWindow.callOnTimeout(this, &WindowProbe::workWindow);
        FWindow.start(20);
    }

private:
    void answerDialogs()
    {
        auto* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            say(QStringLiteral("dialog"), box->text());
        else
            say(QStringLiteral("dialog"), modal->windowTitle());
        modal->close();
    }

    static QMainWindow* shownWindow()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<QMainWindow*>(widget); window && window->isVisible())
                return window;
        return nullptr;
    }

    // Once the window is painted, after what the program put off until then
    // (its icon, a query desk's file opened), which waits in the event queue
    // ahead of the queued step.
    void workWindow()
    {
        QMainWindow* window = shownWindow();
        if (!window || !window->windowHandle() || !window->windowHandle()->isExposed()
            || QApplication::activeModalWidget())
            return;
        FWindow.stop();
        QMetaObject::invokeMethod(this, &WindowProbe::workPaintedWindow, Qt::QueuedConnection);
    }

    void workPaintedWindow()
    {
        QMainWindow* window = shownWindow();
        if (!window || QApplication::activeModalWidget()) {
            FWindow.start(20);
            return;
        }
        const QStringList steps = qEnvironmentVariable("WINDOW_PROBE_STEPS").split(u';', Qt::SkipEmptyParts);
        for (const QString& step : steps)
            perform(window, step);
        report(window);
        QCoreApplication::quit();
    }

    static void perform(QMainWindow* window, const QString& step)
    {
        const qsizetype equals = step.indexOf(u'=');
        if (equals >= 0) {
            if (auto* edit = window->findChild<QLineEdit*>(step.left(equals)))
                edit->setText(step.mid(equals + 1));
            else
                say(QStringLiteral("missing"), step.left(equals));
        } else if (auto* button = window->findChild<QAbstractButton*>(step)) {
            button->click();
        } else {
            say(QStringLiteral("missing"), step);
        }
    }

    static void report(QMainWindow* window)
    {
        say(QStringLiteral("title"), window->windowTitle());
        say(QStringLiteral("icon"),
            window->windowIcon().isNull() ? QStringLiteral("missing") : QStringLiteral("present"));
        say(QStringLiteral("folder"), QDir::currentPath());
        for (auto* bar : window->findChildren<QStatusBar*>())
            say(bar->objectName(), bar->currentMessage());
        for (auto* label : window->findChildren<QLabel*>())
            if (!label->objectName().isEmpty())
                say(label->objectName(), label->text());
        for (auto* view : window->findChildren<QTextEdit*>())
            say(view->objectName(), view->toPlainText());
        for (auto* view : window->findChildren<QPlainTextEdit*>())
            say(view->objectName(), view->toPlainText());
    }

    QTimer FDialogs;
    QTimer FWindow;
};

class WindowProbePlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "window_probe.json")

public:
    QObject* create(const QString&, const QString&) override { return new WindowProbe; }
};

} // namespace

#include "window_probe.moc"
