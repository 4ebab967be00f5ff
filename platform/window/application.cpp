// SPDX-License-Identifier: GPL-3.0-or-later
#include "application.h"

#include "buttons.h"
#include "dialogs.h"
#include "dispatch.h"
#include "focus_style.h"
#include "menu_keys.h"
#include "platform/errors/app_error.h"
#include "platform/errors/leak_report.h"
#include "platform/files/data_folder.h"
#include "platform/files/program_folder.h"
#include "platform/regional/regional_settings.h"
#include "reading.h"
#include "window_wait.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWindow>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace platform {

namespace {

QString& titleStorage()
{
    static QString title;
    return title;
}

// Regional settings follow the system's: Qt tells the window when they change.
class LocaleWatcher : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LocaleChange)
            RegionalSettings::reload();
        return QObject::eventFilter(watched, event);
    }
};

// The program's icon is drawn from its SVG by a plugin that brings Qt's SVG
// library with it: it is set as soon as the first window (the main window,
// or an error box before it) has been painted, so that this cost does not
// come before the user sees the window. The window system shows the icon a
// moment later; every window made from then on has it at once.
class IconAfterFirstPaint : public QObject
{
public:
    IconAfterFirstPaint(const QString& path)
        : QObject(qApp)
        , FPath(path)
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window && window->isExposed()) {
            qApp->removeEventFilter(this);
            // Queued: the window is painted as the expose is handled.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    QApplication::setWindowIcon(QIcon(FPath));
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QString FPath;
};

// Runs the window's creation handler once its first expose has been handled
// (the window painted), or at the latest before the first input or close
// reaches any window, so that no command of the window runs before it.
class CreatedAfterFirstPaint : public QObject
{
public:
    explicit CreatedAfterFirstPaint(Window& window)
        : FWindow(window)
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && watched == FWindow.windowHandle() && FWindow.windowHandle()->isExposed())
            QMetaObject::invokeMethod(this, &CreatedAfterFirstPaint::run, Qt::QueuedConnection);
        else if (actsOnTheWindow(event->type()))
            run();
        return false;
    }

    // What can start a command or close the window; the pointer merely
    // passing over it (as when a window opens under it) cannot.
    static bool actsOnTheWindow(QEvent::Type type)
    {
        switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
        case QEvent::ContextMenu:
        case QEvent::Close:
            return true;
        default:
            return false;
        }
    }

private:
    void run()
    {
        if (FRan)
            return;
        FRan = true;
        qApp->removeEventFilter(this);
        dispatch([this] { FWindow.created(); });
    }

    Window& FWindow;
    bool FRan = false;
};

QString moduleName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// Whether Qt will find a window system to start on. Without one, building the
// application object ends the process, so an error at start goes to standard
// error instead of a box.
bool windowSystemGiven(int argc, char** argv)
{
    for (int i = 1; i < argc && argv[i]; ++i)
        if (std::strcmp(argv[i], "-platform") == 0)
            return true;
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (!qEnvironmentVariableIsEmpty(variable))
            return true;
    return false;
}

// The data folder under the hospital's folder, when the launcher took it
// from there: it must be there, and set up so that every user of the ward
// can change the files the others make.
std::optional<FolderError> refusedGivenFolder(Edition edition)
{
    const QString folder = qEnvironmentVariable(kDataFolderVariable);
    const QString home = qEnvironmentVariable(kDataHomeVariable);
    if (folder.isEmpty() || home.isEmpty())
        return std::nullopt;
    try {
        DataFolder::requireGiven({home, folder}, QString::fromLatin1(kDataHomeVariable), edition);
        DataFolder::requireShareable(folder, edition);
    } catch (const FolderError& error) {
        return error;
    }
    return std::nullopt;
}

// A folder that HOSPITAL_DATA_HOME names is the hospital's, whatever its mode.
bool isHospitalFolder()
{
    return !qEnvironmentVariableIsEmpty(kDataHomeVariable);
}

int startupError(const AppError& error)
{
    dialogs().error(QString::fromLatin1(Application::kStartupErrorCaption),
                    Application::startupErrorText(error, moduleName()));
    return 1;
}

} // namespace

Window::Window(QWidget* parent)
    : QMainWindow(parent)
{
    useWindowStyle();
    focusedButtonsTakeEnter();
    menuBarTakesKeys();
    fieldsTellTheirFocusFirst();
    installWindowWait();
}

void Window::setDesignedGeometry(int clientWidth, int clientHeight)
{
    const int menuHeight = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    const QSize designed(clientWidth, clientHeight + menuHeight);
    const QSize room = roomOnScreen();
    if (designed.width() > room.width() || designed.height() > room.height()) {
        scrollClientArea(QSize(clientWidth, clientHeight));
        // Room for the scroll bar across a side that is cut, so that the
        // other side is not cut by the bar as well.
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        QSize fitted = designed;
        if (designed.width() > room.width())
            fitted.rheight() += bar;
        if (designed.height() > room.height())
            fitted.rwidth() += bar;
        setMinimumSize(fitted.boundedTo(room));
        resize(fitted.boundedTo(room));
    } else {
        // Shrunk below its design, anchored controls would slide over each other.
        setMinimumSize(designed);
        resize(designed);
    }
    move(0, 0);
}

QSize Window::roomOnScreen() const
{
    const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shownOn)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The frame is not known before the window is shown; this leaves room
    // for a title bar and borders.
    return shownOn->availableGeometry().size() - kFrameAllowance;
}

// The client area keeps its designed size and scrolls inside a window that
// fits the screen (a large scale factor or font size on a small screen). A
// control the keyboard moves to is scrolled into sight.
void Window::scrollClientArea(QSize client)
{
    QWidget* focus = focusWidget();
    QWidget* content = takeCentralWidget();
    content->setMinimumSize(client);
    auto* scroller = new QScrollArea;
    scroller->setObjectName(QStringLiteral("clientScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setWidgetResizable(true);
    scroller->setWidget(content);
    setCentralWidget(scroller);
    if (focus)
        focus->setFocus();
    connect(qApp, &QApplication::focusChanged, scroller, [scroller](QWidget*, QWidget* now) {
        if (now && scroller->widget() && scroller->widget()->isAncestorOf(now))
            scroller->ensureWidgetVisible(now, 0, 0);
    });
}

QString Application::titleFromPath(const QString& executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

QString Application::title()
{
    if (titleStorage().isEmpty() && QCoreApplication::instance())
        titleStorage() = titleFromPath(QCoreApplication::applicationFilePath());
    return titleStorage();
}

void Application::setTitle(const QString& title)
{
    titleStorage() = title;
}

void Application::useDataFolder(const QString& folder, const QString& samples, const SampleTransform& transform,
                                Edition edition)
{
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    setProgramFolder(path);
    bool reported = false;
    try {
        if (isHospitalFolder())
            DataFolder::prepareHospital(path, !samples.isEmpty(), edition);
        else
            DataFolder::prepare(path, samples, transform, edition);
    } catch (const AppError& error) {
        reportError(error.message());
        reported = true;
    }
    // A folder that is there but cannot be written may still be read.
    if (QFileInfo(path).isDir() && ::chdir(QFile::encodeName(path).constData()) != 0 && !reported)
        reportError(DataFolder::cannotWriteText(path, QString::fromLocal8Bit(std::strerror(errno)), edition));
}

QString Application::startupErrorText(const AppError& error, const QString& module)
{
    const QString stop = error.message().endsWith(u'.') ? QString() : QStringLiteral(".");
    return QStringLiteral("Exception %1 in module %2 at %3.\r\n%4%5\r\n")
        .arg(error.kind(), module,
             QStringLiteral("%1").arg(quintptr(error.address()), int(sizeof(void*) * 2), 16, QChar(u'0')).toUpper(),
             error.message(), stop);
}

bool Application::reportLeaks()
{
    const QString report = LiveObjects::report();
    if (report.isEmpty())
        return false;
    dialogs().error(QString::fromLatin1(kLeakReportCaption), report);
    return true;
}

void Application::loadDesignedFonts()
{
    // Only the regular face: the distribution's bold Tahoma draws its letters
    // at the regular weight, only wider, so bold text would not look bold on
    // screen or on paper. From the regular face Qt draws a bold that shows.
    static const char* const faces[] = {"/usr/share/wine/fonts/tahoma.ttf"};
    for (const char* face : faces)
        if (QFileInfo::exists(QString::fromLatin1(face)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(face));
}

int Application::run(int& argc, char** argv, const WindowFactory& createWindow, StartOptions options)
{
    if (const std::optional<int> answered = CommandLine::answerEarly(argc, argv, options.help, options.edition))
        return *answered;
    // Under a file-size limit every write in every program must fail with an
    // error the user sees, never end the process with the report unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    RegionalSettings::reload();
    const std::optional<FolderError> missing = refusedGivenFolder(options.edition);
    if (missing && !QCoreApplication::instance() && !windowSystemGiven(argc, argv)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(CommandLine::programName(argc, argv)),
                     qPrintable(errorReportText(missing->message())));
        return 1;
    }
    std::optional<QApplication> ownApp;
    if (!QCoreApplication::instance())
        ownApp.emplace(argc, argv);
    setTitle(titleFromPath(QCoreApplication::applicationFilePath()));
    loadDesignedFonts();
    if (!options.windowIcon.isEmpty())
        new IconAfterFirstPaint(options.windowIcon);
    if (missing) {
        // The hospital's folder is refused before any window: told as every
        // other error the program reports, with nothing made.
        reportError(missing->message());
        return 1;
    }
    if (!qEnvironmentVariableIsEmpty(kDataFolderVariable))
        useDataFolder(qEnvironmentVariable(kDataFolderVariable), qEnvironmentVariable(kSampleFolderVariable),
                      options.sampleTransform, options.edition);

    std::unique_ptr<Window> window;
    try {
        window = createWindow();
    } catch (const AppError& error) {
        return startupError(error);
    } catch (const std::exception& error) {
        return startupError(OtherError(error));
    }
    LocaleWatcher watcher;
    window->installEventFilter(&watcher);
    std::optional<CreatedAfterFirstPaint> createdLater;
    if (options.createdAfterFirstPaint)
        createdLater.emplace(*window);
    else
        dispatch([&window] { window->created(); });
    window->show();
    QApplication::exec();
    createdLater.reset();
    window.reset();
    if (options.reportLeaks)
        reportLeaks();
    return 0;
}

} // namespace platform
