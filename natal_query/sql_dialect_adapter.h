// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sql_tokenizer.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace natal {

struct PostgresStatement
{
    QString sql;             // the statement in PostgreSQL's dialect, $1, $2... in place of :names
    QStringList parameters;  // the ":name" each $n stands for, $1 first (a name used twice is one $n)
    QList<int> moneyColumns; // result columns made by Format(x, "Currency"): the server returns x
                             // itself and the program formats that column as money
};

// Turns a statement of the hospital's SQL dialect into SQLite's: text values
// in double quotes, #yyyy/mm/dd# dates, TOP n, [bracketed] names, & joining
// text, True/False as -1/0. Names come out double-quoted, so a word that SQLite
// would read as its own syntax stays a name; functions are limited to those
// the connection provides (SqlFunctions). Anything else raises AppError.
// Parameters (:name) pass through unchanged, for the caller to bind.
class SqlDialectAdapter
{
public:
    static QString toSqlite(const QString& statement);
    static PostgresStatement toPostgres(const QString& statement);

private:
    explicit SqlDialectAdapter(const QString& statement);

    QString translate();
    void takeTop();
    void dropFinalSemicolon();
    void checkFormatCall(qsizetype nameIndex) const;
    qsizetype closingParenthesis(qsizetype openIndex) const;
    QString render(qsizetype index) const;
    QString operand(qsizetype index, const QString& name) const;
    bool isFunctionCall(qsizetype index) const;
    bool wordIs(qsizetype index, const char* word) const;
    [[noreturn]] void fail(const QString& what, const SqlToken& token) const;

    QList<SqlToken> FTokens;
    QString FLimit;
};

} // namespace natal
