// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sql_tokenizer.h"

#include <QString>

namespace natal {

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
