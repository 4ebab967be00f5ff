// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/connection_settings.h"
#include "window/query_window.h"

#include "platform/window/application.h"

int main(int argc, char** argv)
{
    if (const auto shown = natal::showConnection(argc, argv, platform::Edition::Afrikaans))
        return *shown;
    return platform::Application::run(
        argc, argv, [] { return natal::makeQueryWindow(platform::Edition::Afrikaans); },
        platform::StartOptions{.windowIcon = QStringLiteral(":/icons/natal_query.svg")});
}
