// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_engine/sqlite_engine.h"

#include "dialect/sql_dialect_adapter.h"
#include "file_engine/prepared_statement.h"
#include "file_engine/sql_functions.h"
#include "file_engine/sqlite_cursor.h"
#include "file_engine/sqlite_records.h"
#include "file_engine/sqlite_row_writer.h"
#include "records/database_error.h"
#include "settings/connection_settings.h"
#include "settings/connection_string.h"
#include "settings/natal_texts.h"

#include "platform/files/text_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <QUuid>

#include <sqlite3.h>

namespace natal {

namespace {
[[noreturn]] void raise(const QString& message)
{
    throw DatabaseError(message);
}

// A file without any write permission bit is opened for reading only, even
// by a user whom the system would let write it.
bool readOnlyFile(const QFileInfo& file)
{
    const auto writeBits = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !file.isWritable() || !(file.permissions() & writeBits);
}
} // namespace

SqliteEngine::SqliteEngine(QString connectionString, const WaitLimits& limits)
    : FConnectionString(std::move(connectionString))
    , FName(QStringLiteral("natal_query-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    , FLockWait(limits)
{
}

std::unique_ptr<SqliteEngine> SqliteEngine::readerOf(const QString& path, const WaitLimits& limits)
{
    auto engine = std::make_unique<SqliteEngine>(QString(), limits);
    engine->FReadOnlyPath = QFileInfo(path).absoluteFilePath();
    return engine;
}

SqliteEngine::~SqliteEngine()
{
    close();
}

bool SqliteEngine::isOpen() const
{
    return FDatabase.isOpen();
}

void SqliteEngine::open()
{
    if (isOpen())
        return;
    const QString file = checkedFile();
    const QFileInfo info(file);
    FFile = info.absoluteFilePath();
    FReadOnlyFile = readOnlyFile(info);
    FReadOnly = FReadOnlyFile || !FReadOnlyPath.isEmpty();
    // "mode=rw" and "mode=ro" forbid SQLite to create the file.
    const QString uri = QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)
        + (FReadOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw"));
    FDatabase = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FName);
    FDatabase.setDatabaseName(uri);
    FDatabase.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI")
                                + (FReadOnly ? QStringLiteral(";QSQLITE_OPEN_READONLY") : QString()));
    if (!FDatabase.open())
        failAndClose(driverErrorOf(FDatabase.lastError(), QStringLiteral("Cannot open database \"%1\"").arg(file)));
    prepareHandle();
    verifyDatabase();
}

QString SqliteEngine::checkedFile() const
{
    if (!FReadOnlyPath.isEmpty())
        return checkedDatabaseFile(FReadOnlyPath);
    if (FConnectionString.trimmed().isEmpty())
        raise(QStringLiteral("Cannot connect to the database: no connection string has been set"));
    const ConnectionString settings(FConnectionString);
    const QString served = QString::fromLatin1(kTexts.provider);
    if (settings.provider().compare(served, Qt::CaseInsensitive) != 0)
        raise(QStringLiteral("Provider \"%1\" cannot be found; this program knows the provider \"%2\"")
                  .arg(settings.provider(), served));
    if (settings.dataSource().isEmpty())
        raise(QStringLiteral("The connection string names no data source"));
    return checkedDatabaseFile(resolveDataSource(settings.dataSource()));
}

QString SqliteEngine::checkedDatabaseFile(const QString& file)
{
    const QFileInfo info(file);
    if (!info.isFile())
        raise(QStringLiteral("Database file \"%1\" not found").arg(QDir::toNativeSeparators(file)));
    // SQLite takes an empty file for a new database and would write its
    // first statement's tables into it; a database is never empty.
    if (info.size() == 0)
        raise(
            QStringLiteral("Database file \"%1\" is empty: it is not a database").arg(QDir::toNativeSeparators(file)));
    return file;
}

void SqliteEngine::prepareHandle()
{
    const QVariant handle = FDatabase.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        failAndClose(DatabaseError(QStringLiteral("The database driver gives no SQLite connection")));
    sqlite3* db = *static_cast<sqlite3* const*>(handle.constData());
    // Double quotes always name a column or table here, never a text value,
    // so a misspelt name is an error instead of a constant.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    if (!SqlFunctions::registerOn(db))
        failAndClose(lastErrorOf(db, QStringLiteral("Cannot register the SQL functions")));
    FLockWait.install(db);
    // The engine opens a file it may not write for reading, without a word.
    if (sqlite3_db_readonly(db, "main") == 1)
        FReadOnly = true;
    makeCommitsDurable(db);
}

// A change is told as stored once its commit returns, so the commit must
// survive a power cut at the next instant. The rollback journal (the engine's
// default DELETE mode) is the mark of an unfinished change: left on the disk
// after a commit, its unlink not yet synced in the folder, the next open would
// take it for a hot journal and roll the confirmed change back. EXTRA syncs
// the folder after that unlink, before the commit returns.
void SqliteEngine::makeCommitsDurable(sqlite3* db)
{
    if (sqlite3_exec(db, "PRAGMA synchronous=EXTRA", nullptr, nullptr, nullptr) != SQLITE_OK)
        failAndClose(lastErrorOf(db, QStringLiteral("Cannot open database")));
}

// SQLite reads nothing when it opens a file; reading its schema here turns a
// file that is not a database into an error of the connection.
void SqliteEngine::verifyDatabase()
{
    try {
        PreparedStatement(*this, QStringLiteral("SELECT count(*) FROM sqlite_schema"), {}, Purpose::Read).run();
    } catch (const DatabaseError& error) {
        failAndClose(DatabaseError(QStringLiteral("Cannot open database"), error));
    }
}

void SqliteEngine::failAndClose(const DatabaseError& error)
{
    close();
    throw error;
}

void SqliteEngine::close()
{
    if (!FDatabase.isValid())
        return;
    FDatabase.close();
    FDatabase = QSqlDatabase();
    QSqlDatabase::removeDatabase(FName);
    FFile.clear();
}

// An open connection keeps reading a file deleted under it, and fails its
// first write as if the file were read-only; the user is told the file is
// gone instead, and a file put back is opened again.
void SqliteEngine::closeWhenFileGone()
{
    if (isOpen() && !QFileInfo(FFile).isFile())
        close();
}

void SqliteEngine::closeWhenWritableAgain()
{
    if (isOpen() && FReadOnlyFile && FReadOnlyPath.isEmpty() && !readOnlyFile(QFileInfo(FFile)))
        close();
}

QSqlDatabase& SqliteEngine::database()
{
    closeWhenFileGone();
    closeWhenWritableAgain();
    open();
    return FDatabase;
}

sqlite3* SqliteEngine::handle()
{
    const QVariant handle = database().driver()->handle();
    return *static_cast<sqlite3* const*>(handle.constData());
}

// A missing file leaves the window unconnected, without an error: each
// command then names the file.
StartState SqliteEngine::connectAtStart()
{
    const ConnectionString settings(FConnectionString);
    if (!platform::fileExists(resolveDataSource(settings.dataSource())))
        return StartState::NotConnected;
    open();
    return StartState::Connected;
}

std::unique_ptr<ResultCursor> SqliteEngine::read(const QString& statement, const QVariantMap& parameters)
{
    return readStored(statement, parameters);
}

std::unique_ptr<SqliteCursor> SqliteEngine::readStored(const QString& statement, const QVariantMap& parameters)
{
    const QString sql = SqlDialectAdapter::toSqlite(statement);
    return std::make_unique<SqliteCursor>(std::make_unique<PreparedStatement>(*this, sql, parameters, Purpose::Read));
}

// A deferred transaction: the file's lock is taken, and waited for as every
// statement waits, by the first read.
void SqliteEngine::readOneMoment()
{
    sqlite3* db = handle();
    if (sqlite3_get_autocommit(db) == 0)
        return;
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw lastErrorOf(db, notDoneText(Purpose::Read));
}

void SqliteEngine::change(const QString& statement, const QVariantMap& parameters)
{
    const QString sql = SqlDialectAdapter::toSqlite(statement);
    PreparedStatement(*this, sql, parameters, Purpose::Change).run();
}

std::unique_ptr<RowWriter> SqliteEngine::rowWriter(const QString& table, const QStringList& columns)
{
    return std::make_unique<SqliteRowWriter>(*this, table, columns);
}

} // namespace natal
