// SPDX-License-Identifier: GPL-3.0-or-later
#include "tquestion_1.h"

#include "platform/application.h"

int main(int argc, char** argv)
{
    return platform::Application::run(
        argc, argv, [] { return std::make_unique<natal::TQUESTION_1>(); },
        platform::StartOptions{.windowIcon = QStringLiteral(":/icons/natal_query.svg")});
}
