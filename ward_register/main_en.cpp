// SPDX-License-Identifier: GPL-3.0-or-later
#include "tquestion2.h"

int main(int argc, char** argv)
{
    return platform::Application::run(
        argc, argv, [] { return std::make_unique<ward::TQUESTION2>(); },
        platform::StartOptions{.reportLeaks = true, .windowIcon = QStringLiteral(":/icons/ward_register.svg")});
}
