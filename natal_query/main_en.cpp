// SPDX-License-Identifier: GPL-3.0-or-later
#include "connection_settings.h"
#include "tquestion_1.h"

#include "platform/application.h"

int main(int argc, char** argv)
{
    if (const auto shown = natal::showConnection(argc, argv, platform::Edition::English))
        return *shown;
    return platform::Application::run(
        argc, argv, [] { return std::make_unique<natal::TQUESTION_1>(); },
        platform::StartOptions{.windowIcon = QStringLiteral(":/icons/natal_query.svg")});
}
