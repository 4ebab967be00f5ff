// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo_samples.h"
#include "tvraag_3.h"

#include <memory>

int main(int argc, char** argv)
{
    return platform::Application::run(
        argc, argv, [] { return std::make_unique<vitals::TVRAAG_3>(); },
        platform::StartOptions{.windowIcon = QStringLiteral(":/icons/vitals_report.svg"),
                               .sampleTransform = &vitals::DemoSamples::forFirstStart});
}
