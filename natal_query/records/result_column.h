// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace natal {

// What the engine tells about one column of a result. `table` and `origin` are
// empty for a column computed by an expression.
struct ResultColumn
{
    enum class Kind { Text, Integer, Real, Money, Date };
    // How the grid and its date editor write a date, whatever the locale's short form.
    static constexpr const char* kDateFormat = "yyyy/MM/dd";

    QString title;
    QString table;
    QString origin;
    Kind kind = Kind::Text;

    // From the declared type of the column the value was read from.
    static Kind kindOf(const QString& declaredType);
};

} // namespace natal
