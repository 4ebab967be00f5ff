// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace natal {

// What SQLite tells about one column of a result. `table` and `origin` are
// empty for a column computed by an expression.
struct ResultColumn
{
    enum class Kind { Text, Integer, Real, Money, Date };

    QString title;
    QString table;
    QString origin;
    Kind kind = Kind::Text;

    // From the declared type of the column the value was read from.
    static Kind kindOf(const QString& declaredType);
};

} // namespace natal
