// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariantMap>

namespace natal {

class DatabaseConnection;
class ResultModel;

// The window's one query object: every statement of every command runs
// through it. Its statement text is in the hospital's dialect and is adapted
// to SQLite's when it runs. An open query shows its result in the model; a
// closed one shows nothing. Every statement first opens the connection when
// it is closed. Failures raise AppError and leave the query closed.
class ResultQuery
{
public:
    ResultQuery(DatabaseConnection& connection, ResultModel& model);

    void close();
    bool isOpen() const;
    // Replacing the text forgets the parameter values.
    void setSql(const QString& statement);
    const QString& sql() const { return FSql; }
    void bindValue(const QString& parameter, const QVariant& value);

    // Runs a row-returning statement and shows its result.
    void open();
    // Runs a statement that returns no rows.
    void execSql();

private:
    DatabaseConnection& FConnection;
    ResultModel& FModel;
    QString FSql;
    QVariantMap FParameters;
};

} // namespace natal
