// SPDX-License-Identifier: GPL-3.0-or-later
#include "day/ward_check.h"
#include "day/ward_texts.h"
#include "window/ward_register_window.h"

// Starts the Afrikaans register, or answers on the command line without opening a window.
// Arguments that can be answered early come first, then the desk check, then the windowed run.
int main(int argc, char** argv)
{
    constexpr platform::Edition edition = platform::Edition::Afrikaans;
    const platform::CommandLine::Help help{.summary = ward::kTexts.summary(edition)};
    // A value here is the exit code; an empty optional lets the start go on.
    if (const auto early = platform::CommandLine::answerEarly(argc, argv, help, edition))
        return *early;
    if (platform::CommandLine::has(argc, argv, "--check"))
        return ward::checkDesk(argc, argv, edition);
    return platform::Application::run(
        argc, argv, [] { return ward::makeWardRegisterWindow(edition); },
        platform::StartOptions{.reportLeaks = true,
                               .windowIcon = QStringLiteral(":/icons/ward_register.svg"),
                               .edition = edition,
                               .help = help});
}
