// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialect/sql_tokenizer.h"

#include <QHash>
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

// A table's or column's name as a statement writes it, for SQLite and the
// server alike: in double quotes, each double quote in it doubled, so that
// no name ends the quoting early or reads as a word of SQL. Every name put
// into a statement is quoted here.
QString quotedName(const QString& name);
QStringList quotedNames(const QStringList& names);

// Turns a statement of the hospital's SQL dialect into SQLite's or
// PostgreSQL's: text values in double quotes, #yyyy/mm/dd# dates, TOP n,
// [bracketed] names, & joining text, True/False. Names come out double-quoted,
// so a word that the engine would read as its own syntax stays a name;
// functions are limited to the dialect's few. Anything else raises AppError.
// For SQLite, parameters (:name) pass through unchanged for the caller to bind.
class SqlDialectAdapter
{
public:
    static QString toSqlite(const QString& statement);
    static PostgresStatement toPostgres(const QString& statement);

private:
    enum class Target { Sqlite, Postgres };

    SqlDialectAdapter(const QString& statement, Target target);

    QString translate();
    void takeTop();
    void dropFinalSemicolon();
    void planPostgres();
    void planDatePart(qsizetype nameIndex, const char* part);
    void planMoneyColumn(qsizetype nameIndex);
    void planLike(qsizetype likeIndex);
    void planParameter(qsizetype index);
    qsizetype operandEnd(qsizetype start) const;
    bool glued(qsizetype index, qsizetype previous) const;
    void checkFormatCall(qsizetype nameIndex) const;
    qsizetype closingParenthesis(qsizetype openIndex) const;
    QList<qsizetype> topLevelCommas(qsizetype openIndex, qsizetype closeIndex) const;
    QString render(qsizetype index) const;
    QString renderText(const QString& text) const;
    QString renderName(qsizetype index, const QString& name) const;
    QString operand(qsizetype index, const QString& name) const;
    bool isFunctionCall(qsizetype index) const;
    bool wordIs(qsizetype index, const char* word) const;
    bool symbolIs(qsizetype index, const char* symbol) const;
    [[noreturn]] void fail(const QString& what, const SqlToken& token) const;

    Target FTarget;
    QList<SqlToken> FTokens;
    QString FLimit;
    // What a token becomes instead of its own rendering (empty: it is left out),
    // and what follows it; both planned before the statement is written out.
    QHash<qsizetype, QString> FInstead;
    QHash<qsizetype, QString> FAfter;
    QStringList FParameters;
    QList<int> FMoneyColumns;
};

} // namespace natal
