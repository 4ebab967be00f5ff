// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/query_catalogue.h"

#include "settings/natal_texts.h"

#include "platform/regional/conversions.h"

namespace natal {

namespace {
// Buttons count from 1 and the table from 0, so command 8 reads entry 7. A number of 0 wraps to a
// huge unsigned index.
const CommandTexts& command(int number)
{
    return kTexts.commands.at(std::size_t(number - 1));
}
} // namespace

QueryCatalogue::QueryCatalogue(platform::Edition edition)
    : FEdition(edition)
{
}

QString QueryCatalogue::buttonName(int number) const
{
    // The one text here that is the same for both lookups of any edition.
    return QString::fromLatin1(command(number).buttonName);
}

QString QueryCatalogue::caption(int number) const
{
    return command(number).caption(FEdition);
}

QString QueryCatalogue::changeStatement(int number) const
{
    return command(number).change(FEdition);
}

QString QueryCatalogue::selectStatement(int number) const
{
    return command(number).select(FEdition);
}

QString QueryCatalogue::yearParameter() const
{
    // YearStep passes the year under this name, so it has to match the statement's parameter.
    return kTexts.yearParameter(FEdition);
}

int QueryCatalogue::yearValue(const QString& answer)
{
    return platform::toInteger(answer.trimmed());
}

} // namespace natal
