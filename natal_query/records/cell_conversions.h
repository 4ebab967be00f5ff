// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/result_column.h"

#include <QString>
#include <QVariant>

namespace platform {
struct RegionalSettings;
}

namespace natal {

// How a value stored in a result's column stands in the grid, in its editor
// and for a screen reader, and how the editor's value goes back into the
// column. Numbers and money follow `settings`; nothing here reads the file.

// What the cell shows: a QDate for a date column, otherwise text.
QVariant displayValue(const ResultColumn& column, const QVariant& value, const platform::RegionalSettings& settings);
// What the cell's editor starts from.
QVariant editValue(const ResultColumn& column, const QVariant& value, const platform::RegionalSettings& settings);
// The shown value as one text, dates in the grid's own form.
QString accessibleText(const ResultColumn& column, const QVariant& value, const platform::RegionalSettings& settings);
// The editor's value as the column stores it. Raises platform::ConvertError
// for text that is no number in a number column.
QVariant storedValue(const ResultColumn& column, const QVariant& edited, const platform::RegionalSettings& settings);
// Whether the cell reads as a number and so stands to the right.
bool alignsRight(const ResultColumn& column, const QVariant& value, const platform::RegionalSettings& settings);

} // namespace natal
