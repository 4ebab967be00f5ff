// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>

namespace platform {

class AppError;

// The platform's main-window base. The program's window builds its layout in
// its constructor (an error there is a start-up error) and does its creation
// handler's work in created(), which runs before the window is first shown.
class Window : public QMainWindow
{
public:
    explicit Window(QWidget* parent = nullptr);
    // The creation handler; errors leave it through the default error report.
    virtual void created() {}
    // Lays the window's client area at the designed size and screen position 0, 0;
    // the designed size is also the smallest the window can be made.
    void setDesignedGeometry(int clientWidth, int clientHeight);
};

struct StartOptions
{
    bool reportLeaks = false; // the leak report at shutdown
};

class Application
{
public:
    using WindowFactory = std::function<std::unique_ptr<Window>()>;

    // Starts, runs and stops a program, in order: regional settings, leak
    // report, application object, window built and its creation handler run,
    // shown, message loop. Returns 0, or 1 after the start-up error box.
    // A QApplication that already exists (tests) is used as it is.
    static int run(int& argc, char** argv, const WindowFactory& createWindow, StartOptions options = {});

    // The application title: the executable's file name cut at its first full
    // stop, its first character kept, every later one lower-cased.
    static QString title();
    static QString titleFromPath(const QString& executablePath);
    static void setTitle(const QString& title);

    // "Exception %s in module %s at %p.\r\n%s%s\r\n"
    static QString startupErrorText(const AppError& error, const QString& moduleName);
    static inline const char* kStartupErrorCaption = "Application Error";

    // Folder of the running executable, with a trailing separator.
    static QString programFolder();

    // Shows the leak report when records are still alive; true when shown.
    static bool reportLeaks();

    // Makes the faces the windows were designed in available where the system
    // keeps them outside the font path (the distribution's Tahoma).
    static void loadDesignedFonts();
};

} // namespace platform
