// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/row_writer.h"
#include "server_engine/postgres_session.h"

#include <QStringList>
#include <QVariantList>

namespace natal {

class PostgresEngine;

// The database server's form of RowWriter: one statement per change, run by
// itself so that it is committed as it ends, and which refuses by itself
// when the row's values are not unique. Another session's change of the
// same row is waited for (as long as a lock of the file is); once it is
// committed the row no longer matches and nothing is changed. The count of
// matching rows that makes a change refuse is of the rows as the statement
// began; the row it changes is matched again once another session's change
// of it has ended. The values
// read are compared as the server sent them (exact decimals, floats to
// their last bit), so a change is never refused for a rounding. Values are
// bound, never part of the statement's text.
class PostgresRowWriter : public RowWriter
{
public:
    PostgresRowWriter(PostgresEngine& engine, const QString& table, const QStringList& columns);

    QVariantList update(const QVariantList& readValues, int column, const QVariant& value) override;
    void remove(const QVariantList& readValues) override;

private:
    // A condition matching the row read, and the values it binds from $first on.
    struct Match
    {
        QString condition;
        PostgresSession::Values values;
    };

    Match match(const QVariantList& readValues, int first) const;
    PgResult run(const QString& sql, const PostgresSession::Values& values, const QString& doing);
    int countMatches(const QVariantList& readValues) override;

    PostgresEngine& FEngine;
};

} // namespace natal
