// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/connection_settings.h"
#include "window/query_window.h"

#include "platform/window/application.h"

// Starts the English edition: a request to show the connection is answered first and its result
// returned, otherwise the application runs with a function that makes the window, an icon and the
// help text.
int main(int argc, char** argv)
{
    constexpr platform::Edition edition = platform::Edition::English;
    if (const auto shown = natal::showConnection(argc, argv, edition))
        return *shown;
    return platform::Application::run(
        argc, argv, [] { return natal::makeQueryWindow(edition); },
        platform::StartOptions{.windowIcon = QStringLiteral(":/icons/natal_query.svg"),
                               .edition = edition,
                               .help = natal::commandLineHelp(edition)});
}
