// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/query_check.h"
#include "settings/connection_settings.h"
#include "window/query_window.h"

#include "platform/window/application.h"

// Starts the Afrikaans edition. The command line is tried first: an early answer, the connection
// report or a --check run each returns its own exit code before the application is run. Otherwise
// the application gets a function that makes the query window.
int main(int argc, char** argv)
{
    constexpr platform::Edition edition = platform::Edition::Afrikaans;
    if (const auto early = platform::CommandLine::answerEarly(argc, argv, natal::commandLineHelp(edition), edition))
        return *early;
    if (const auto shown = natal::showConnection(argc, argv, edition))
        return *shown;
    if (platform::CommandLine::has(argc, argv, "--check"))
        return natal::checkDesk(argc, argv, edition);
    // The edition is a compile-time constant, so the lambda needs no capture for it.
    return platform::Application::run(
        argc, argv, [] { return natal::makeQueryWindow(edition); },
        platform::StartOptions{.windowIcon = QStringLiteral(":/icons/natal_query.svg"),
                               .edition = edition,
                               .help = natal::commandLineHelp(edition),
                               // The desk's file, or its server, is opened once the window is painted.
                               .createdAfterFirstPaint = true});
}
