// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/ward_register_window.h"

// Starts the English register by handing the platform a factory for its window, with the leak
// report switched on.
int main(int argc, char** argv)
{
    return platform::Application::run(
        argc, argv, [] { return ward::makeWardRegisterWindow(platform::Edition::English); },
        platform::StartOptions{.reportLeaks = true, .windowIcon = QStringLiteral(":/icons/ward_register.svg")});
}
