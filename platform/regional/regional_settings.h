// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace platform {

// Where the currency symbol stands beside a positive amount, in the
// platform's numbering; the comments show R 1.
enum class CurrencyForm {
    SymbolAmount = 0,      // R1
    AmountSymbol = 1,      // 1R
    SymbolSpaceAmount = 2, // R 1
    AmountSpaceSymbol = 3, // 1 R
};

// The sixteen forms of a negative amount, in the platform's numbering.
enum class NegativeCurrencyForm {
    SymbolAmountInParentheses = 0,       // (R1)
    MinusSymbolAmount = 1,               // -R1
    SymbolMinusAmount = 2,               // R-1
    SymbolAmountMinus = 3,               // R1-
    AmountSymbolInParentheses = 4,       // (1R)
    MinusAmountSymbol = 5,               // -1R
    AmountMinusSymbol = 6,               // 1-R
    AmountSymbolMinus = 7,               // 1R-
    MinusAmountSpaceSymbol = 8,          // -1 R
    MinusSymbolSpaceAmount = 9,          // -R 1
    AmountSpaceSymbolMinus = 10,         // 1 R-
    SymbolSpaceAmountMinus = 11,         // R 1-
    SymbolSpaceMinusAmount = 12,         // R -1
    AmountMinusSpaceSymbol = 13,         // 1- R
    SymbolSpaceAmountInParentheses = 14, // (R 1)
    AmountSpaceSymbolInParentheses = 15, // (1 R)
};

// The user's regional settings as the programs use them. Values, not global
// state: formatting and conversion take them as an argument. The current
// settings (current()) are read at start and again when Qt announces a locale change.
struct RegionalSettings
{
    QChar decimalSeparator = u'.';
    QChar thousandSeparator = u',';
    QString currencySymbol = QStringLiteral("R");
    CurrencyForm currencyFormat = CurrencyForm::SymbolAmount;
    NegativeCurrencyForm negativeCurrencyFormat = NegativeCurrencyForm::MinusSymbolAmount;
    QChar timeSeparator = u':';
    QString timeAm = QStringLiteral("AM");
    QString timePm = QStringLiteral("PM");
    QStringList shortMonthNames = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                                   QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
                                   QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                                   QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};

    static RegionalSettings fromLocale(const QLocale& locale);

    static const RegionalSettings& current();
    static void setCurrent(const RegionalSettings& settings);
    // Re-reads the system locale into current().
    static void reload();
};

} // namespace platform
