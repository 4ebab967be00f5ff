// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/decimal.h"

namespace natal {

namespace {
// Wraps exact decimal texts in variants and teaches QVariant to turn them into text or double.
bool registerConversions()
{
    QMetaType::registerConverter<Decimal, QString>([](const Decimal& value) { return value.text; });
    QMetaType::registerConverter<Decimal, double>(&Decimal::toDouble);
    return true;
}
} // namespace

QVariant Decimal::variant(QString text)
{
    // A static local is set once, so later calls do not register again.
    static const bool registered = registerConversions();
    Q_UNUSED(registered);
    return QVariant::fromValue(Decimal{std::move(text)});
}

} // namespace natal
