// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariantMap>

struct sqlite3;
struct sqlite3_stmt;

namespace natal {

// One row-returning statement prepared on a connection through the engine's
// own interface, so its rows are read without a variant per value. It holds
// the file's read lock from its first step until it is done or destroyed.
// Failures raise DatabaseError.
class PreparedStatement
{
public:
    // `parameters` maps ":name" to its value; every one must occur in `sql`.
    PreparedStatement(sqlite3* db, const QString& sql, const QVariantMap& parameters);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    sqlite3_stmt* handle() const { return FStatement; }
    // True on a row, false once done; a failure raises.
    bool step();

private:
    void bind(const QString& name, const QVariant& value);
    [[noreturn]] void fail();

    sqlite3* FDb;
    sqlite3_stmt* FStatement = nullptr;
};

} // namespace natal
