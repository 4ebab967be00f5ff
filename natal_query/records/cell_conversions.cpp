// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/cell_conversions.h"

#include "records/decimal.h"

#include "platform/regional/conversions.h"
#include "platform/regional/formats.h"
#include "platform/regional/regional_settings.h"

#include <QDate>

namespace natal {

namespace {
bool isNumber(const QVariant& value)
{
    return value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Double
        || value.typeId() == qMetaTypeId<Decimal>();
}

QDate storedDate(const QVariant& value)
{
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

// An expression has no declared type: its text stands as a number when it
// reads as one in the regional form, as an amount of money does.
bool isAmountText(const QVariant& value, const platform::RegionalSettings& settings)
{
    if (value.typeId() != QMetaType::QString)
        return false;
    QString bare = value.toString();
    bare.remove(settings.currencySymbol);
    bare.remove(settings.thousandSeparator);
    bare.removeIf([](QChar c) { return c.isSpace() || c == u'(' || c == u')' || c == u'-'; });
    bare.replace(settings.decimalSeparator, u'.');
    bool number = false;
    bare.toDouble(&number);
    return number && !bare.isEmpty();
}

// A server's exact decimal is shown as a float of the file is, so that both
// look alike; it stays exact where it is kept.
QString numberText(const QVariant& value, const platform::RegionalSettings& settings)
{
    if (value.typeId() == QMetaType::Double || value.typeId() == qMetaTypeId<Decimal>())
        return platform::formatGeneral(value.toDouble(), settings);
    return value.toString();
}
} // namespace

// A value the column's type does not fit (text in a money column, written
// there by another program) is shown as it is stored, never as an amount.
QVariant displayValue(const ResultColumn& column, const QVariant& value, const platform::RegionalSettings& settings)
{
    if (value.isNull())
        return QString();
    if (column.kind == ResultColumn::Kind::Date) {
        const QDate date = storedDate(value);
        return date.isValid() ? QVariant(date) : value;
    }
    if (column.kind == ResultColumn::Kind::Money && isNumber(value))
        return platform::formatCurrency(value.toDouble(), 15, 2, settings);
    return numberText(value, settings);
}

QString accessibleText(const ResultColumn& column, const QVariant& value, const platform::RegionalSettings& settings)
{
    const QVariant shown = displayValue(column, value, settings);
    if (shown.typeId() == QMetaType::QDate)
        return shown.toDate().toString(QString::fromLatin1(ResultColumn::kDateFormat));
    return shown.toString();
}

QVariant editValue(const ResultColumn& column, const QVariant& value, const platform::RegionalSettings& settings)
{
    if (column.kind == ResultColumn::Kind::Date) {
        const QDate date = storedDate(value);
        if (date.isValid())
            return date;
    }
    return value.isNull() ? QString() : numberText(value, settings);
}

QVariant storedValue(const ResultColumn& column, const QVariant& edited, const platform::RegionalSettings& settings)
{
    if (edited.typeId() == QMetaType::QDate)
        return edited.toDate().toString(Qt::ISODate);
    const QString typed = edited.toString();
    if (column.kind == ResultColumn::Kind::Text)
        return typed;
    if (typed.trimmed().isEmpty())
        return QVariant();
    if (column.kind == ResultColumn::Kind::Integer)
        return qlonglong(platform::toInteger(typed.trimmed()));
    if (column.kind == ResultColumn::Kind::Real || column.kind == ResultColumn::Kind::Money)
        return platform::toFloat(typed, settings);
    return typed;
}

bool alignsRight(const ResultColumn& column, const QVariant& value, const platform::RegionalSettings& settings)
{
    return column.kind != ResultColumn::Kind::Text || isNumber(value)
        || (column.origin.isEmpty() && isAmountText(value, settings));
}

} // namespace natal
