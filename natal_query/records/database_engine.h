// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace natal {

class ResultCursor;
class RowWriter;

// What connecting as the window starts came to.
enum class StartState {
    Connected,
    NotConnected,
    Connecting // still going on; the engine's connection listener tells how it ends
};

// Told whether the engine is connected, whenever it finds out.
using ConnectionListener = std::function<void(bool connected)>;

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
    // Connects as the window starts, without keeping it from showing.
    // NotConnected when there is nothing to connect to now (the file
    // missing, the server refusing), which the window shows as not connected
    // and each command reports; a setting that cannot be used raises.
    virtual StartState connectAtStart() = 0;
    // Tells `listener` of the connection as the engine finds it after start:
    // a connection begun at start that ends, one that is lost or given up,
    // a command that connects again. An engine whose state is what start
    // found (a file) never calls it. Replaces any listener before it.
    virtual void onConnectionChange(ConnectionListener listener) = 0;

    // A row-returning statement's rows; `parameters` maps ":name" to its value.
    virtual std::unique_ptr<ResultCursor> read(const QString& statement, const QVariantMap& parameters) = 0;
    // A statement that returns no rows, stored once this returns.
    virtual void change(const QString& statement, const QVariantMap& parameters) = 0;
    // Writes grid changes back to `columns` of `table` (in the result's
    // order). Raises where the engine's rows cannot be changed from the grid.
    virtual std::unique_ptr<RowWriter> rowWriter(const QString& table, const QStringList& columns) = 0;
};

} // namespace natal
