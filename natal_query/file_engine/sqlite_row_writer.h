// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/row_writer.h"

#include <QStringList>
#include <QVariantList>

namespace natal {

class SqliteEngine;

// The file's form of RowWriter: one statement per change, which refuses by
// itself when the row's values are not unique, so that the change and its
// check are one step under the file's lock. Values are bound, never part of
// the statement's text.
class SqliteRowWriter : public RowWriter
{
public:
    SqliteRowWriter(SqliteEngine& engine, const QString& table, const QStringList& columns);

    QVariantList update(const QVariantList& readValues, int column, const QVariant& value) override;
    void remove(const QVariantList& readValues) override;

private:
    QString matchCondition() const;
    static QVariantMap readParameters(const QVariantList& readValues);
    int countMatches(const QVariantList& readValues) override;

    SqliteEngine& FEngine;
};

} // namespace natal
