// SPDX-License-Identifier: GPL-3.0-or-later
#include "tvraag2.h"

int main(int argc, char** argv)
{
    return platform::Application::run(
        argc, argv, [] { return std::make_unique<ward::TVRAAG2>(); },
        platform::StartOptions{.reportLeaks = true, .windowIcon = QStringLiteral(":/icons/ward_register.svg")});
}
