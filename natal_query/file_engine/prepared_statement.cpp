// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_engine/prepared_statement.h"

#include "file_engine/lock_wait.h"
#include "file_engine/sqlite_engine.h"
#include "file_engine/sqlite_records.h"
#include "records/database_error.h"

#include <sqlite3.h>

namespace natal {

// Compiles one SQL text, binds its named values and steps it to its end, turning engine failures
// into thrown DatabaseErrors. The constructor prepares and binds, so a constructed object is ready
// for step() or run(). The lock wait is shared with the engine: the constructor starts a fresh
// limit, and the prepare and each step report their end to it.
PreparedStatement::PreparedStatement(SqliteEngine& engine, const QString& sql, const QVariantMap& parameters,
                                     Purpose purpose)
    : FDb(engine.handle())
    , FWait(engine.lockWait())
    , FPurpose(purpose)
{
    // Comes before the prepare, so a lock met there and one met by a later step count against the
    // same limit.
    FWait.startStatement();
    const QByteArray utf8 = sql.toUtf8();
    // Reading the schema first may meet a lock as a step does.
    const int rc = sqlite3_prepare_v2(FDb, utf8.constData(), int(utf8.size()), &FStatement, nullptr);
    FWait.stepEnded();
    if (rc != SQLITE_OK)
        fail();
    // Empty text or a lone comment prepares with SQLITE_OK but gives a null statement.
    if (FStatement == nullptr)
        throw DatabaseError(QStringLiteral("The statement holds nothing to run"));
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        bind(it.key(), it.value());
}

PreparedStatement::~PreparedStatement()
{
    // After a failed step the pointer is already null, and finalizing null does nothing.
    sqlite3_finalize(FStatement);
}

void PreparedStatement::bind(const QString& name, const QVariant& value)
{
    const int index = sqlite3_bind_parameter_index(FStatement, name.toUtf8().constData());
    if (index == 0) {
        // Binding runs inside the constructor, where a throw skips the destructor, so the
        // statement is finalized here.
        sqlite3_finalize(FStatement);
        FStatement = nullptr;
        throw DatabaseError(QStringLiteral("The statement has no parameter %1").arg(name));
    }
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
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLite takes its own copy, because the local array is gone before the first step.
        rc = sqlite3_bind_blob(FStatement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        // An invalid variant counts as null too and binds NULL; other types go as their text, a
        // QDate as yyyy-mm-dd.
        if (value.isNull()) {
            rc = sqlite3_bind_null(FStatement, index);
        } else {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(FStatement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
    }
    if (rc != SQLITE_OK)
        fail();
}

// A statement done is never stepped again: the engine would run it afresh.
bool PreparedStatement::step()
{
    if (FDone)
        return false;
    const int rc = sqlite3_step(FStatement);
    FWait.stepEnded();
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE) {
        FDone = true;
        return false;
    }
    fail();
}

void PreparedStatement::run()
{
    while (step()) {}
}

void PreparedStatement::fail()
{
    const QString doing = notDoneText(FPurpose);
    // The low byte is the primary code: SQLITE_IOERR_FSYNC is 1034, and 1034 & 255 gives 10,
    // SQLITE_IOERR.
    const int code = sqlite3_errcode(FDb) & 0xff;
    const DatabaseError cause = lastErrorOf(FDb);
    const bool diskFailed = code == SQLITE_IOERR || code == SQLITE_FULL;
    // A lock or disk failure is wrapped in the text of what was not done; others, such as a syntax
    // error, go up as they are.
    const DatabaseError error = cause.isInUse() || diskFailed ? DatabaseError(doing, cause) : cause;
    sqlite3_finalize(FStatement);
    FStatement = nullptr;
    throw error;
}

} // namespace natal
