// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/purpose.h"

#include <QString>
#include <QVariantMap>

struct sqlite3;
struct sqlite3_stmt;

namespace natal {

class SqliteEngine;
class LockWait;

// One statement prepared on a connection through the engine's own interface,
// so its rows are read without a variant per value and every step's outcome
// is seen. A change is stored only once its last step is done: a step that
// fails (a commit refused because another program reads the file, a disk
// that fails its sync) has changed nothing, and raises. A statement holds the
// file's lock from its first step until it is done or destroyed. Failures
// raise DatabaseError; a file in use by another program says what was not
// done ("The change was not saved", "The result could not be read").
class PreparedStatement
{
public:
    // `parameters` maps ":name" to its value; every one must occur in `sql`.
    PreparedStatement(SqliteEngine& engine, const QString& sql, const QVariantMap& parameters, Purpose purpose);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    sqlite3_stmt* handle() const { return FStatement; }
    // True on a row, false once done; a failure raises.
    bool step();
    // Steps to the end, past any rows.
    void run();

private:
    void bind(const QString& name, const QVariant& value);
    [[noreturn]] void fail();

    sqlite3* FDb;
    LockWait& FWait;
    Purpose FPurpose;
    sqlite3_stmt* FStatement = nullptr;
    bool FDone = false;
};

} // namespace natal
