// SPDX-License-Identifier: GPL-3.0-or-later
#include "regional_settings.h"

#include <QRegularExpression>

#include <array>

namespace platform {

namespace {

// Builds the regional settings from a Qt locale and holds the one current copy for the process.
// The positions of the currency symbol and the minus sign are found by formatting 1 and -1,
// reducing each text to a bare shape and matching that shape to an enum value; the time separator
// is read off the locale's short time pattern. The current settings live in a static object inside
// storage(), filled from the system locale on first use. current() hands out a reference to that
// object, so a later setCurrent() or reload() changes what a holder of the reference sees.
constexpr char16_t kMarker = u'\u00A4';

// The locale's currency text for `value`, with the symbol as a marker, every
// kind of blank as one ' ', every kind of minus as '-', and the digits as one '1'.
QString currencyShape(const QLocale& locale, double value)
{
    // Without decimals the amount is one run of digits; "1.00" would leave the shape "1.1", which
    // matches no form.
    const QString text = locale.toCurrencyString(value, QString(QChar(kMarker)), 0);
    QString shape;
    for (const QChar c : text) {
        QChar out = c;
        if (c.isSpace())
            out = u' ';
        else if (c == u'\u2212' || c == u'-' || c == u'\u2013')
            out = u'-';
        else if (c.isDigit())
            out = u'1';
        else if (c.category() == QChar::Other_Format)
            continue; // direction marks
        if (out == u'1' && shape.endsWith(u'1'))
            continue;
        shape.append(out);
    }
    return shape;
}

CurrencyForm positiveFormat(const QString& shape)
{
    const QString marker(QChar{kMarker});
    if (shape.startsWith(marker))
        return shape.startsWith(marker + u' ') ? CurrencyForm::SymbolSpaceAmount : CurrencyForm::SymbolAmount;
    return shape.endsWith(u' ' + marker) ? CurrencyForm::AmountSpaceSymbol : CurrencyForm::AmountSymbol;
}

NegativeCurrencyForm negativeFormat(const QString& shape)
{
    // Each form's shape, in the forms' own order.
    static const std::array<const char16_t*, 16> forms = {u"(\u00A41)", u"-\u00A41",  u"\u00A4-1",   u"\u00A41-",
                                                          u"(1\u00A4)", u"-1\u00A4",  u"1-\u00A4",   u"1\u00A4-",
                                                          u"-1 \u00A4", u"-\u00A4 1", u"1 \u00A4-",  u"\u00A4 1-",
                                                          u"\u00A4 -1", u"1- \u00A4", u"(\u00A4 1)", u"(1 \u00A4)"};
    // The index found is cast straight to the enum, so the table must keep the enum's numbering:
    // "-1 ¤" stands at index 8, which is MinusAmountSpaceSymbol.
    for (std::size_t i = 0; i < forms.size(); ++i)
        if (shape == QString::fromUtf16(forms[i]))
            return NegativeCurrencyForm(i);
    // A shape outside the table keeps only the side on which the symbol stands, with the minus in
    // front.
    return shape.indexOf(kMarker) < shape.indexOf(u'1') ? NegativeCurrencyForm::MinusSymbolAmount
                                                        : NegativeCurrencyForm::MinusAmountSymbol;
}

QChar timeSeparatorOf(const QString& timeFormat)
{
    const qsizetype hour = timeFormat.indexOf(QRegularExpression(QStringLiteral("[hH]")));
    if (hour < 0)
        return u':';
    // For "HH:mm" both hour letters are skipped and ':' is returned; a quote or another letter
    // straight after the hour leads to the ':' at the end.
    for (qsizetype i = hour; i < timeFormat.size(); ++i) {
        const QChar c = timeFormat[i];
        if (c == u'h' || c == u'H')
            continue;
        if (c == u'\'' || c.isLetter())
            break;
        return c;
    }
    return u':';
}

RegionalSettings& storage()
{
    static RegionalSettings settings = RegionalSettings::fromLocale(QLocale::system());
    return settings;
}

} // namespace

RegionalSettings RegionalSettings::fromLocale(const QLocale& locale)
{
    RegionalSettings rs;
    rs.decimalSeparator = locale.decimalPoint().isEmpty() ? QChar(u'.') : locale.decimalPoint().front();
    rs.thousandSeparator = locale.groupSeparator().isEmpty() ? QChar(u',') : locale.groupSeparator().front();
    rs.currencySymbol = locale.currencySymbol(QLocale::CurrencySymbol);
    rs.currencyFormat = positiveFormat(currencyShape(locale, 1.0));
    rs.negativeCurrencyFormat = negativeFormat(currencyShape(locale, -1.0));
    rs.timeSeparator = timeSeparatorOf(locale.timeFormat(QLocale::ShortFormat));
    rs.timeAm = locale.amText();
    rs.timePm = locale.pmText();
    // The default member value already holds twelve English names, so without this the locale's
    // names would come after them.
    rs.shortMonthNames.clear();
    for (int month = 1; month <= 12; ++month)
        rs.shortMonthNames.append(locale.monthName(month, QLocale::ShortFormat));
    return rs;
}

const RegionalSettings& RegionalSettings::current()
{
    return storage();
}

void RegionalSettings::setCurrent(const RegionalSettings& settings)
{
    storage() = settings;
}

void RegionalSettings::reload()
{
    storage() = fromLocale(QLocale::system());
}

} // namespace platform
