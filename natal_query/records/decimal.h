// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

namespace natal {

// An exact decimal number as the server writes it ("1516.5000"). Kept as its
// text, so that nothing is rounded between the value read and the value a
// change compares it with; it converts to double (and to text) for showing.
struct Decimal
{
    QString text;

    double toDouble() const { return text.toDouble(); }
    bool operator==(const Decimal& other) const = default;

    // A variant holding the value, its conversions known to QVariant.
    static QVariant variant(QString text);
};

} // namespace natal

Q_DECLARE_METATYPE(natal::Decimal)
