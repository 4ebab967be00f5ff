// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/query_catalogue.h"

#include "platform/text/edition.h"

#include <QString>
#include <QVariantMap>
#include <optional>

namespace natal {

class ResultQuery;

// What a command asks the user before it runs: the input box's title,
// prompt and preset answer (also the answer when the box is cancelled).
struct CommandQuestion
{
    QString title;
    QString prompt;
    QString preset;
};

// The eight commands of one edition, apart from any window: each runs its
// statements through the one query in the select step or the change step,
// and the query's model then holds what the grid shows. The window asks the
// question a command has (question()) and hands the answer to run().
//
// Every step closes the query before its statement, so any failure (raised
// as DatabaseError, SqlError or ConvertError, never caught here) leaves it
// closed; a change that fails is not followed by its select.
class QueryCommands
{
public:
    QueryCommands(platform::Edition edition, ResultQuery& query);

    const QueryCatalogue& catalogue() const { return FCatalogue; }

    // The question `command` asks first; none for a command that only runs.
    std::optional<CommandQuestion> question(int command) const;
    // Runs `command` (1 to 8); `answer` is what the user answered its
    // question, unused by a command that asks none.
    void RunCommand(int command, const QString& answer = {});

private:
    void SelectStep(const QString& statement);
    void ChangeStep(const QString& change, const QString& statement);
    // The year goes to the statement as a value, read only once the query is
    // closed: an answer that is no year leaves the grid empty.
    void YearStep(const QString& statement, const QString& answer);

    const platform::Edition FEdition;
    const QueryCatalogue FCatalogue;
    ResultQuery& FQuery;
};

} // namespace natal
