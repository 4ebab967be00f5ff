// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/query_commands.h"

#include "session/result_query.h"
#include "settings/natal_texts.h"

namespace natal {

// The query is borrowed, not owned, and must outlive this object.
QueryCommands::QueryCommands(platform::Edition edition, ResultQuery& query)
    : FEdition(edition)
    , FCatalogue(edition)
    , FQuery(query)
{
}

std::optional<CommandQuestion> QueryCommands::question(int command) const
{
    if (command != QueryCatalogue::kYearCommand)
        return std::nullopt;
    return CommandQuestion{kTexts.yearTitle(FEdition), kTexts.yearPrompt(FEdition),
                           QString::fromLatin1(kTexts.yearPreset)};
}

void QueryCommands::RunCommand(int command, const QString& answer)
{
    const QString select = FCatalogue.selectStatement(command);
    // Handled before the change text is looked up, so this command runs nothing but its select.
    if (command == QueryCatalogue::kYearCommand) {
        YearStep(select, answer);
        return;
    }
    const QString change = FCatalogue.changeStatement(command);
    if (change.isEmpty())
        SelectStep(select);
    else
        ChangeStep(change, select);
}

void QueryCommands::SelectStep(const QString& statement)
{
    FQuery.close();
    FQuery.open(statement);
}

void QueryCommands::ChangeStep(const QString& change, const QString& statement)
{
    FQuery.close();
    // Runs ahead of the select so that the rows shown already include the change; an exception
    // here skips the select.
    FQuery.execSql(change);
    SelectStep(statement);
}

void QueryCommands::YearStep(const QString& statement, const QString& answer)
{
    FQuery.close();
    // The answer is converted while the arguments are built, so a bad year raises before open() is
    // entered.
    FQuery.open(statement, {{FCatalogue.yearParameter(), QueryCatalogue::yearValue(answer)}});
}

} // namespace natal
