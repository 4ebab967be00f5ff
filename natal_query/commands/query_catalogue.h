// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/text/edition.h"

#include <QString>

namespace natal {

// The eight commands of one edition, numbered 1 to 8 as their buttons.
class QueryCatalogue
{
public:
    static constexpr int kCommands = 8;
    static constexpr int kYearCommand = 2;

    explicit QueryCatalogue(platform::Edition edition);

    QString buttonName(int command) const;
    QString caption(int command) const;
    // Empty for a command that only selects.
    QString changeStatement(int command) const;
    QString selectStatement(int command) const;

    QString yearParameter() const;
    // The year the user answered, blanks around it ignored; anything but a
    // whole number raises ConvertError. The answer never becomes SQL text.
    static int yearValue(const QString& answer);

private:
    platform::Edition FEdition;
};

} // namespace natal
