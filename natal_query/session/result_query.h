// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariantMap>

namespace natal {

class DatabaseConnection;
class ResultModel;

// The window's one query object: every statement of every command runs
// through it, each in one call with its parameter values (":name" to value).
// Statements are in the hospital's dialect and are adapted to the engine's
// (SQLite's or the database server's) when they run. An open query shows its result in the model; a closed one shows
// nothing. Every statement first opens the connection when it is closed.
// Failures raise DatabaseError or SqlError and leave the query closed.
class ResultQuery
{
public:
    ResultQuery(DatabaseConnection& connection, ResultModel& model);

    void close();
    bool isOpen() const;
    // Runs a row-returning statement and shows its result.
    void open(const QString& statement, const QVariantMap& parameters = {});
    // Runs a statement that returns no rows.
    void execSql(const QString& statement, const QVariantMap& parameters = {});

private:
    DatabaseConnection& FConnection;
    ResultModel& FModel;
};

} // namespace natal
