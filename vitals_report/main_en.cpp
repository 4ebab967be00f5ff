// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/demo_samples.h"
#include "report/vitals_texts.h"
#include "window/report_printer.h"
#include "window/vitals_report_window.h"

#include <memory>

// Starts the English edition. An early answer to the command line comes first, then the desk check
// for "--check", and the window opens only when neither applies; whichever runs gives the exit
// code.
int main(int argc, char** argv)
{
    constexpr platform::Edition edition = platform::Edition::English;
    const platform::CommandLine::Help help{.summary = vitals::kTexts.summary(edition)};
    if (const auto early = platform::CommandLine::answerEarly(argc, argv, help, edition))
        return *early;
    if (platform::CommandLine::has(argc, argv, "--check"))
        return vitals::checkDesk(argc, argv, edition);
    // `edition` is constexpr, so the lambda can use it without capturing it.
    return platform::Application::run(
        argc, argv, [] { return vitals::makeVitalsReportWindow(edition); },
        platform::StartOptions{.windowIcon = QStringLiteral(":/icons/vitals_report.svg"),
                               .sampleTransform = &vitals::DemoSamples::forFirstStart,
                               .edition = edition,
                               .help = help});
}
