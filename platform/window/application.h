// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/files/data_folder.h"
#include "platform/start/command_line.h"
#include "platform/text/edition.h"
#include <QByteArray>

#include <QMainWindow>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

namespace platform {

class AppError;

// The platform's main-window base. The program's window builds its layout in
// its constructor (an error there is a start-up error) and does its creation
// handler's work in created(), which runs before the window is first shown
// (or right after its first paint: StartOptions::createdAfterFirstPaint).
class Window : public QMainWindow
{
public:
    explicit Window(QWidget* parent = nullptr);
    // The creation handler; errors leave it through the default error report.
    virtual void created() {}
    // Lays the window's client area at the designed size and screen position 0, 0;
    // the designed size is also the smallest the window can be made. Where
    // the screen's free area is smaller, the window fits it and the client
    // area, still at its designed size, scrolls.
    void setDesignedGeometry(int clientWidth, int clientHeight);

    // What the window's frame is given on the screen beyond its client area.
    static constexpr QSize kFrameAllowance = QSize(8, 40);

private:
    QSize roomOnScreen() const;
    void scrollClientArea(QSize client);
};

struct StartOptions
{
    bool reportLeaks = false; // the leak report at shutdown
    QString windowIcon = {};  // file or resource path of the program's icon; none when empty
    // How a user's first start lays the samples; none: copied as installed.
    SampleTransform sampleTransform = {};
    // The language of the platform's own texts: the data folder's messages,
    // --help and --version.
    Edition edition = Edition::English;
    // What --help tells of the program.
    CommandLine::Help help = {};
    // The window is shown and painted first, and its creation handler runs
    // right after the first paint (before any input reaches the window): for
    // a handler whose work (a file opened) the first picture need not wait for.
    bool createdAfterFirstPaint = false;
};

class Application
{
public:
    using WindowFactory = std::function<std::unique_ptr<Window>()>;

    // Starts, runs and stops a program, in order: --help or --version
    // answered, or an unknown option named, and the end, before any display
    // or folder (CommandLine::answerEarly);
    // regional settings, leak report, application object, data folder
    // (below), window built and its creation handler run, shown, message
    // loop (or shown, then the handler; StartOptions::createdAfterFirstPaint). Returns 0, or 1 after the start-up error
    // box. A QApplication that already exists (tests) is used as it is.
    //
    // An installed program is started by its launcher with the environment
    // variables kDataFolderVariable (the user's folder for this program) and
    // kSampleFolderVariable (the installed samples, program_folder.h); see
    // useDataFolder().
    // Without them the program works beside its executable and in the
    // folder it was started in. When the launcher took the folder from
    // kDataHomeVariable, that folder and the program's in it must be there
    // (DataFolder::requireGiven), and the program's must be set up for its
    // group (DataFolder::requireShareable); otherwise the error box (on
    // standard error where there is no display) names the folder, nothing is
    // made, and the program ends with 1.
    static int run(int& argc, char** argv, const WindowFactory& createWindow, StartOptions options = {});

    // The application title: the executable's file name cut at its first full
    // stop, its first character kept, every later one lower-cased.
    static QString title();
    static QString titleFromPath(const QString& executablePath);
    static void setTitle(const QString& title);

    // "Exception %s in module %s at %p.\r\n%s%s\r\n"
    static QString startupErrorText(const AppError& error, const QString& moduleName);
    static inline const char* kStartupErrorCaption = "Application Error";

    // Makes `folder` the program's folder and its working folder, laying in
    // the samples when it is new (DataFolder::prepare), each as `transform`
    // gives it; a folder under kDataHomeVariable is the hospital's and gets
    // none (DataFolder::prepareHospital). When it cannot be made or written, the error report names it
    // and the program goes on (from the folder it was started in, when it
    // cannot be entered).
    static void useDataFolder(const QString& folder, const QString& samples, const SampleTransform& transform = {},
                              Edition edition = Edition::English);

    // Shows the leak report when records are still alive; true when shown.
    static bool reportLeaks();

    // Makes the faces the windows were designed in available where the system
    // keeps them outside the font path (the distribution's Tahoma).
    static void loadDesignedFonts();
};

} // namespace platform
