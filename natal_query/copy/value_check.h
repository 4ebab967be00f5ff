// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "copy/stored_value.h"
#include "records/result_column.h"

#include "platform/text/edition.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace natal {

class FileRows;
struct SchemaTable;

// A value as the server takes it: its text, or none for NULL.
using SentValue = std::optional<QByteArray>;

// The value as the server's column of `kind` takes it without changing it,
// in `value`, or why it cannot; the reason is empty when it can. Checked
// here, not left to the server, since the server takes some text that is no
// number or date ("NaN" as a weight, "20080302" as a date) and changes some
// values it takes (money past its fourth decimal, a date with a time of day).
// A NULL goes as NULL: the column decides. A float's reason names it by the
// file's own text of it, which `stored` then holds.
QString checkValue(const StoredValue& stored, ResultColumn::Kind kind, SentValue& value);

// yyyy-mm-dd and nothing else, as nearly every stored date is: taken
// without a pattern, which would cost more than the rest of the row.
bool isPlainDate(QByteArrayView text);
// Text the server's text holds as it is: UTF-8, without a NUL.
bool isPlainText(QByteArrayView text);
// A double in the shortest text that reads back as the same double.
QByteArray shortestDouble(double number);
// Bytes as a terminal can show them: UTF-8 as its characters, any byte
// that is not part of a whole UTF-8 character as \xNN, so that a list of
// refused rows never sends a terminal raw bytes.
QString readable(QByteArrayView bytes);

// A row of the file's table with its values checked.
struct FileRow
{
    qint64 rowid = 0;
    QString key;
    std::vector<SentValue> values;
    QString refusal; // why the server's tables do not take the row; empty when they do
};

// The row `rows` stands on, each value checked; its key only where it is
// named (a row refused, or `withKey`), since making it for each of a
// million rows costs more than the rest.
FileRow checkedRow(const SchemaTable& table, platform::Edition edition, const FileRows& rows, bool withKey);

} // namespace natal
