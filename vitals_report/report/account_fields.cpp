// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/account_fields.h"

namespace vitals {

namespace {
// The text before the next comma, removed from `rest` with that comma;
// empty, and nothing removed, when no comma follows.
QString takeField(QString& rest)
{
    const qsizetype comma = rest.indexOf(u',');
    if (comma < 0)
        return {};
    const QString field = rest.left(comma);
    rest.remove(0, comma + 1);
    return field;
}
} // namespace

AccountFields AccountFields::fromLine(const QString& line)
{
    QString rest = line;
    rest.remove(0, rest.indexOf(u',') + 1);
    AccountFields fields;
    fields.name2 = takeField(rest);
    fields.name3 = takeField(rest);
    fields.birth = takeField(rest);
    return fields;
}

} // namespace vitals
