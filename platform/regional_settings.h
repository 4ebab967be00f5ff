// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace platform {

// The user's regional settings as the programs use them. Values, not global
// state: formatting and conversion take them as an argument. The current
// settings (current()) are read at start and again when Qt announces a locale change.
struct RegionalSettings
{
    QChar decimalSeparator = u'.';
    QChar thousandSeparator = u',';
    QString currencySymbol = QStringLiteral("R");
    // Positive amounts: 0 "R1", 1 "1R", 2 "R 1", 3 "1 R".
    int currencyFormat = 0;
    // Negative amounts, 0..15: 0 "(R1)", 1 "-R1", 2 "R-1", 3 "R1-", 4 "(1R)",
    // 5 "-1R", 6 "1-R", 7 "1R-", 8 "-1 R", 9 "-R 1", 10 "1 R-", 11 "R 1-",
    // 12 "R -1", 13 "1- R", 14 "(R 1)", 15 "(1 R)".
    int negativeCurrencyFormat = 1;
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
