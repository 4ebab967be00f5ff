// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QVariantList>

namespace natal {

class DatabaseConnection;

// Writes a change of one grid row back to its table. The row is found by the
// values it was read with, and a change touches exactly one row: when none or
// more than one row holds those values nothing is changed and DatabaseError says
// why. A change counts as made only once the engine has stored it: every
// failure, the commit's included, raises and leaves the table as it was.
// Values are bound, names escaped by the driver.
class RowWriter
{
public:
    RowWriter(DatabaseConnection& connection, QString table, QStringList columns);

    // Sets one column of the row read as `readValues`; gives the values the
    // table then holds in that row (after the column's type conversion).
    QVariantList update(const QVariantList& readValues, int column, const QVariant& value);
    void remove(const QVariantList& readValues);

private:
    QString name(const QString& identifier, bool table = false) const;
    QString matchCondition() const;
    QString onlyOneRowCondition() const;
    static QVariantMap readParameters(const QVariantList& readValues);
    int countMatches(const QVariantList& readValues);
    [[noreturn]] void refuse(const QVariantList& readValues, const QString& action);

    DatabaseConnection& FConnection;
    QString FTable;
    QStringList FColumns;
};

} // namespace natal
