// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/result_column.h"

namespace natal {

// Turns a declared type, in any letter case, into a kind. DATE and CURRENCY must match whole; a
// number's name may be a part, so "bigint" gives Integer.
ResultColumn::Kind ResultColumn::kindOf(const QString& declaredType)
{
    const QString type = declaredType.toUpper();
    if (type == u"DATE")
        return Kind::Date;
    if (type == u"CURRENCY")
        return Kind::Money;
    if (type.contains(u"INT"))
        return Kind::Integer;
    if (type.contains(u"REAL") || type.contains(u"FLOA") || type.contains(u"DOUB") || type.contains(u"NUMERIC"))
        return Kind::Real;
    // An empty type, as an expression has, ends here too.
    return Kind::Text;
}

} // namespace natal
