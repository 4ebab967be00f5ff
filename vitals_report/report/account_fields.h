// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vitals {

// Fields 2 to 4 of an information line: the two parts of the baby's name and
// the date of birth.
struct AccountFields
{
    QString name2;
    QString name3;
    QString birth;

    // Drops the first field, then takes three fields that each end at a comma.
    // A field without a comma after it comes out empty, and so do the ones after it.
    static AccountFields fromLine(const QString& line);
};

} // namespace vitals
