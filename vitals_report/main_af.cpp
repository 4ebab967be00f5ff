// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/demo_samples.h"
#include "window/vitals_report_window.h"

#include <memory>

// Starts the Afrikaans edition: the platform's run gets a function that makes the window, and its
// result is the exit code.
int main(int argc, char** argv)
{
    return platform::Application::run(
        argc, argv, [] { return vitals::makeVitalsReportWindow(platform::Edition::Afrikaans); },
        platform::StartOptions{.windowIcon = QStringLiteral(":/icons/vitals_report.svg"),
                               .sampleTransform = &vitals::DemoSamples::forFirstStart});
}
