// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/result_column.h"

#include "platform/text/edition.h"

#include <QString>
#include <vector>

namespace natal {

// The birth records' tables and their columns, for both editions and both
// engines. The file's schema (sql/babainfo.sql, sql/babiesinfo.sql) and the
// server's (sql/postgres_*.sql) make exactly these tables with these columns
// in this order, each of the type its kind gives (tst_records_schema reads
// both catalogues to hold them to it); the copy tool copies exactly these.
struct SchemaColumn
{
    platform::EditionText name;
    ResultColumn::Kind kind;
    bool namesRow = false; // tells a reader which row is meant (in a refused row, say)
};

struct SchemaTable
{
    platform::EditionText name;
    std::vector<SchemaColumn> columns;
};

// Money is an exact decimal of kMoneyDigits digits, kMoneyScale of them
// after the point: the file's currency, the server's numeric(19,4).
constexpr int kMoneyDigits = 19;
constexpr int kMoneyScale = 4;

// Doctors, parents and babies, in the order the copy tool copies them.
const std::vector<SchemaTable>& recordTables();
// How the file declares a column of `kind` ("CURRENCY").
QString fileTypeOf(ResultColumn::Kind kind);
// The server's type of a column of `kind`, as its catalogue names it
// (format_type: "numeric(19,4)").
QString serverTypeOf(ResultColumn::Kind kind);

} // namespace natal
