// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/errors/app_error.h"

#include <QList>
#include <QString>

namespace natal {

// Why a copy stopped. The values are the copy tool's exit codes, so a script
// can tell the causes apart; they never change once released.
enum class CopyFailure {
    ServerRefused = 1, // the server refused a statement of the copy itself
    Usage = 2,
    FileUnreadable = 3, // missing, or cannot be read
    NotRecordsFile = 4,
    ServerUnreachable = 5, // before anything could be stored: nothing was copied
    LoginRefused = 6,
    TablesHoldRows = 7,
    ValuesRefused = 8,
    // The connection was lost while the server committed the copy: it may
    // or may not be stored, and only the tables tell.
    MayBeStored = 10,
};

// The compare mode's exit code when the file and the server differ.
constexpr int kRecordsDiffer = 9;

// A row of the file that the server's tables do not take, and why.
struct RefusedRow
{
    QString table;
    qint64 rowid = 0; // the file's own rowid
    QString key;      // the row's key columns, e.g. "PracNum NEL405"
    QString reason;   // the column and the cause, or the server's own text
    QString text() const;
};

class CopyError : public platform::AppError
{
public:
    CopyError(CopyFailure failure, QString message, QList<RefusedRow> refused = {});
    CopyFailure failure() const { return FFailure; }
    const QList<RefusedRow>& refused() const { return FRefused; }

private:
    CopyFailure FFailure;
    QList<RefusedRow> FRefused;
};

} // namespace natal
