// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

namespace natal {

class ResultCursor;
class RowWriter;

// What the program asks of the birth-records database, whichever engine
// holds it (a file, a database server). Statements are in the hospital's
// dialect and are adapted to the engine's as they run; every one opens the
// engine first when it is closed. Failures raise DatabaseError or SqlError.
class DatabaseEngine
{
public:
    virtual ~DatabaseEngine() = default;

    virtual void open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Connects as the window starts. False when there is nothing to connect
    // to now (the file missing, the server not answering), which the window
    // shows as not connected and each command reports; anything else raises.
    virtual bool connectAtStart() = 0;

    // A row-returning statement's rows; `parameters` maps ":name" to its value.
    virtual std::unique_ptr<ResultCursor> read(const QString& statement, const QVariantMap& parameters) = 0;
    // A statement that returns no rows, stored once this returns.
    virtual void change(const QString& statement, const QVariantMap& parameters) = 0;
    // Writes grid changes back to `columns` of `table` (in the result's
    // order). Raises where the engine's rows cannot be changed from the grid.
    virtual std::unique_ptr<RowWriter> rowWriter(const QString& table, const QStringList& columns) = 0;
};

} // namespace natal
