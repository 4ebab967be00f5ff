// SPDX-License-Identifier: GPL-3.0-or-later
#include "prepared_statement.h"

#include "database_error.h"

#include <sqlite3.h>

namespace natal {

// Takes one SQLite statement from its text through binding to its rows. The constructor prepares
// it and binds the parameters by name; the caller then steps until false, reading each row through
// the handle before the next step. Errors SQLite reports on the way leave through fail, after
// which the statement cannot be used again.
PreparedStatement::PreparedStatement(sqlite3* db, const QString& sql, const QVariantMap& parameters)
    : FDb(db)
{
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &FStatement, nullptr) != SQLITE_OK)
        fail();
    // Blank text or a lone comment prepares without error but gives no statement.
    if (FStatement == nullptr)
        throw DatabaseError(QStringLiteral("The statement holds nothing to run"));
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        bind(it.key(), it.value());
}

PreparedStatement::~PreparedStatement()
{
    sqlite3_finalize(FStatement);
}

void PreparedStatement::bind(const QString& name, const QVariant& value)
{
    const int index = sqlite3_bind_parameter_index(FStatement, name.toUtf8().constData());
    // SQLite numbers parameters from 1, so 0 means the name was not found.
    if (index == 0)
        throw DatabaseError(QStringLiteral("The statement has no parameter %1").arg(name));
    int rc = SQLITE_OK;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        rc = sqlite3_bind_int64(FStatement, index, value.toLongLong());
        break;
    case QMetaType::Double:
        rc = sqlite3_bind_double(FStatement, index, value.toDouble());
        break;
    default:
        if (value.isNull()) {
            rc = sqlite3_bind_null(FStatement, index);
        } else {
            const QByteArray text = value.toString().toUtf8();
            // SQLITE_TRANSIENT has SQLite copy the bytes, as the local array is gone before the
            // first step.
            rc = sqlite3_bind_text(FStatement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
    }
    if (rc != SQLITE_OK)
        fail();
}

bool PreparedStatement::step()
{
    const int rc = sqlite3_step(FStatement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail();
}

void PreparedStatement::fail()
{
    // The message is read first, since finalizing may change the connection's last error.
    const DatabaseError error = DatabaseError::lastOf(FDb);
    sqlite3_finalize(FStatement);
    // Cleared so that the destructor, which runs after a failed step, does not finalize twice.
    FStatement = nullptr;
    throw error;
}

} // namespace natal
