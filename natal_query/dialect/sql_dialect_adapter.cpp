// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialect/sql_dialect_adapter.h"

#include "records/database_error.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace natal {

namespace {
const QSet<QString>& keywords()
{
    static const QSet<QString> words = {"SELECT", "DISTINCT", "ALL",     "FROM",   "WHERE",  "AND",    "OR",
                                        "NOT",    "ORDER",    "BY",      "ASC",    "DESC",   "AS",     "LIKE",
                                        "INSERT", "INTO",     "VALUES",  "UPDATE", "SET",    "DELETE", "IN",
                                        "IS",     "NULL",     "BETWEEN", "GROUP",  "HAVING", "JOIN",   "INNER",
                                        "LEFT",   "RIGHT",    "OUTER",   "ON",     "UNION",  "EXISTS"};
    return words;
}

// Words of the hospital's dialect that SQLite has no counterpart for.
const QSet<QString>& unsupportedWords()
{
    static const QSet<QString> words = {"DISTINCTROW", "TRANSFORM", "PIVOT",       "MOD", "PERCENT", "PARAMETERS",
                                        "TOP",         "WITH",      "OWNERACCESS", "EQV", "IMP",     "XOR"};
    return words;
}

// The dialect's function names and what they are called on the connection.
const QHash<QString, QString>& functions()
{
    static const QHash<QString, QString> names = {{"COUNT", "COUNT"}, {"SUM", "SUM"},      {"AVG", "AVG"},
                                                  {"MIN", "MIN"},     {"MAX", "MAX"},      {"YEAR", "Year"},
                                                  {"MONTH", "Month"}, {"FORMAT", "Format"}};
    return names;
}

QString quoted(const QString& text, QChar quote)
{
    QString doubled = text;
    doubled.replace(quote, QString(2, quote));
    return quote + doubled + quote;
}

bool noBlankBefore(const QString& symbol)
{
    return symbol == u',' || symbol == u')' || symbol == u'.';
}

bool noBlankAfter(const QString& symbol)
{
    return symbol == u'(' || symbol == u'.';
}

bool isArithmetic(const SqlToken& token)
{
    return token.kind == SqlToken::Kind::Symbol
        && (token.text == u'*' || token.text == u'/' || token.text == u'+' || token.text == u'-');
}
} // namespace

QString quotedName(const QString& name)
{
    return quoted(name, u'"');
}

QStringList quotedNames(const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted << quotedName(name);
    return quoted;
}

QString SqlDialectAdapter::toSqlite(const QString& statement)
{
    return SqlDialectAdapter(statement, Target::Sqlite).translate();
}

PostgresStatement SqlDialectAdapter::toPostgres(const QString& statement)
{
    SqlDialectAdapter adapter(statement, Target::Postgres);
    PostgresStatement result;
    result.sql = adapter.translate();
    result.parameters = adapter.FParameters;
    result.moneyColumns = adapter.FMoneyColumns;
    return result;
}

SqlDialectAdapter::SqlDialectAdapter(const QString& statement, Target target)
    : FTarget(target)
    , FTokens(SqlTokenizer(statement).tokens())
{
}

QString SqlDialectAdapter::translate()
{
    dropFinalSemicolon();
    if (FTokens.isEmpty())
        throw SqlError(QStringLiteral("SQL statement not understood: it is empty"));
    takeTop();
    if (FTarget == Target::Postgres)
        planPostgres();
    QString sql;
    qsizetype previous = -1;
    for (qsizetype i = 0; i < FTokens.size(); ++i) {
        const auto instead = FInstead.constFind(i);
        const QString text = instead != FInstead.cend() ? *instead : render(i);
        if (text.isEmpty())
            continue;
        if (previous >= 0 && !glued(i, previous))
            sql += u' ';
        sql += text + FAfter.value(i);
        previous = i;
    }
    if (!FLimit.isEmpty())
        sql += QStringLiteral(" LIMIT ") + FLimit;
    return sql;
}

// Whether a token follows the one written before it without a blank.
bool SqlDialectAdapter::glued(qsizetype index, qsizetype previous) const
{
    const SqlToken& token = FTokens[index];
    const SqlToken& before = FTokens[previous];
    return (token.kind == SqlToken::Kind::Symbol && noBlankBefore(token.text))
        || (before.kind == SqlToken::Kind::Symbol && noBlankAfter(before.text))
        || (token.text == u'(' && isFunctionCall(previous));
}

void SqlDialectAdapter::dropFinalSemicolon()
{
    if (!FTokens.isEmpty() && FTokens.last().kind == SqlToken::Kind::Symbol && FTokens.last().text == u';')
        FTokens.removeLast();
    for (const SqlToken& token : std::as_const(FTokens)) {
        if (token.kind == SqlToken::Kind::Symbol && token.text == u';')
            fail(QStringLiteral("more than one statement"), token);
    }
}

// TOP n right after SELECT [DISTINCT|ALL] keeps the first n rows of the
// ordered result: SQLite's LIMIT at the end says the same.
void SqlDialectAdapter::takeTop()
{
    if (!wordIs(0, "SELECT"))
        return;
    const qsizetype top = wordIs(1, "DISTINCT") || wordIs(1, "ALL") ? 2 : 1;
    if (!wordIs(top, "TOP"))
        return;
    const bool whole = top + 1 < FTokens.size() && FTokens[top + 1].kind == SqlToken::Kind::Number
        && std::all_of(FTokens[top + 1].text.cbegin(), FTokens[top + 1].text.cend(),
                       [](QChar c) { return c.isDigit(); });
    if (!whole)
        fail(QStringLiteral("TOP without a whole row count"), FTokens[top]);
    FLimit = FTokens[top + 1].text;
    FTokens.remove(top, 2);
}

QString SqlDialectAdapter::render(qsizetype index) const
{
    const bool postgres = FTarget == Target::Postgres;
    const SqlToken& token = FTokens[index];
    switch (token.kind) {
    case SqlToken::Kind::Text:
        return renderText(token.text);
    case SqlToken::Kind::Date:
        return (postgres ? QStringLiteral("DATE ") : QString()) + quoted(token.text, u'\'');
    case SqlToken::Kind::Name:
        return renderName(index, token.text);
    case SqlToken::Kind::Number:
    case SqlToken::Kind::Parameter:
        return token.text;
    case SqlToken::Kind::Symbol:
        return token.text == u'&' ? QStringLiteral("||") : token.text;
    case SqlToken::Kind::Word:
        break;
    }
    const QString upper = token.text.toUpper();
    if (isFunctionCall(index)) {
        if (!functions().contains(upper))
            fail(QStringLiteral("unknown function %1").arg(token.text), token);
        if (upper == u"FORMAT")
            checkFormatCall(index);
        return postgres ? upper : functions().value(upper);
    }
    if (unsupportedWords().contains(upper))
        fail(QStringLiteral("%1 is not supported").arg(token.text), token);
    if (upper == u"TRUE")
        return postgres ? upper : QStringLiteral("-1");
    if (upper == u"FALSE")
        return postgres ? upper : QStringLiteral("0");
    if (keywords().contains(upper))
        return upper;
    return renderName(index, token.text);
}

// Whether a backslash escapes depends on the server's
// standard_conforming_strings; an E'' value reads the same either way.
QString SqlDialectAdapter::renderText(const QString& text) const
{
    if (FTarget == Target::Sqlite || !text.contains(u'\\'))
        return quoted(text, u'\'');
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    return u'E' + quoted(escaped, u'\'');
}

// The server cuts a longer name short without an error, which would put
// another title over a column or reach another table.
QString SqlDialectAdapter::renderName(qsizetype index, const QString& name) const
{
    if (FTarget == Target::Sqlite)
        return operand(index, quotedName(name));
    constexpr qsizetype longestName = 63;
    if (name.toUtf8().size() > longestName)
        fail(QStringLiteral("name longer than %1 bytes").arg(longestName), FTokens[index]);
    return quotedName(name);
}

// The server has none of the dialect's date and money functions, and numbers
// its parameters; what each becomes is settled before the statement is written.
void SqlDialectAdapter::planPostgres()
{
    for (qsizetype i = 0; i < FTokens.size(); ++i) {
        if (FTokens[i].kind == SqlToken::Kind::Parameter)
            planParameter(i);
        else if (wordIs(i, "LIKE"))
            planLike(i);
        else if (!isFunctionCall(i))
            continue;
        else if (wordIs(i, "YEAR"))
            planDatePart(i, "YEAR");
        else if (wordIs(i, "MONTH"))
            planDatePart(i, "MONTH");
        else if (wordIs(i, "FORMAT"))
            planMoneyColumn(i);
    }
}

// EXTRACT gives a numeric on the server; the file's Year and Month give
// whole numbers, and so the column's type and the comparison stay the same.
void SqlDialectAdapter::planDatePart(qsizetype nameIndex, const char* part)
{
    const qsizetype open = nameIndex + 1;
    const qsizetype close = closingParenthesis(open);
    if (close == open + 1 || !topLevelCommas(open, close).isEmpty())
        fail(QStringLiteral("%1 takes one value").arg(FTokens[nameIndex].text), FTokens[nameIndex]);
    FInstead.insert(nameIndex, QStringLiteral("CAST(EXTRACT"));
    FInstead.insert(open, u'(' + QLatin1String(part) + QStringLiteral(" FROM "));
    FInstead.insert(close, QStringLiteral(") AS integer)"));
}

// The server cannot format money in the desk's regional settings: it returns
// the amount and the program formats the column. That is possible only for a
// whole column of the result, whose place the program is told.
void SqlDialectAdapter::planMoneyColumn(qsizetype nameIndex)
{
    checkFormatCall(nameIndex);
    const SqlToken& name = FTokens[nameIndex];
    const qsizetype open = nameIndex + 1;
    const qsizetype close = closingParenthesis(open);
    const QList<qsizetype> commas = topLevelCommas(open, close);
    if (commas.size() != 1)
        fail(QStringLiteral("Format takes a value and the named format"), name);
    const QString notColumn = QStringLiteral("Format is supported on the server only as a whole column of the result");
    if (!wordIs(0, "SELECT"))
        fail(notColumn, name);
    const qsizetype first = wordIs(1, "DISTINCT") || wordIs(1, "ALL") ? 2 : 1;
    int depth = 0;
    int column = 0;
    for (qsizetype i = first; i < nameIndex; ++i) {
        if (symbolIs(i, "("))
            ++depth;
        else if (symbolIs(i, ")"))
            --depth;
        else if (depth == 0 && wordIs(i, "FROM"))
            fail(notColumn, name);
        else if (depth == 0 && symbolIs(i, ",")) {
            if (symbolIs(i - 1, "*"))
                fail(QStringLiteral("Format after * in the columns of the result"), name);
            ++column;
        }
    }
    const bool startsItem = nameIndex == first || symbolIs(nameIndex - 1, ",");
    const qsizetype after = close + 1;
    const bool endsItem = after == FTokens.size() || symbolIs(after, ",") || wordIs(after, "AS")
        || wordIs(after, "FROM");
    if (depth != 0 || !startsItem || !endsItem)
        fail(notColumn, name);
    for (const qsizetype dropped : {nameIndex, open})
        FInstead.insert(dropped, QString());
    for (qsizetype i = commas.first(); i <= close; ++i)
        FInstead.insert(i, QString());
    FMoneyColumns.append(column);
}

// The file and SQLite match ASCII letters without regard to case and give a
// backslash no meaning in a pattern; the server's LIKE does both otherwise.
void SqlDialectAdapter::planLike(qsizetype likeIndex)
{
    FInstead.insert(likeIndex, QStringLiteral("ILIKE"));
    const qsizetype end = operandEnd(likeIndex + 1);
    const bool plainText = end == likeIndex + 2 && FTokens[likeIndex + 1].kind == SqlToken::Kind::Text
        && !FTokens[likeIndex + 1].text.contains(u'\\');
    if (end > likeIndex + 1 && !plainText)
        FAfter[end - 1] += QStringLiteral(" ESCAPE ''");
}

// Where the operand that starts at `start` ends: at the first comparison,
// keyword, comma or unmatched ")" outside parentheses.
qsizetype SqlDialectAdapter::operandEnd(qsizetype start) const
{
    int depth = 0;
    for (qsizetype i = start; i < FTokens.size(); ++i) {
        const SqlToken& token = FTokens[i];
        if (symbolIs(i, "(")) {
            ++depth;
        } else if (symbolIs(i, ")")) {
            if (depth-- == 0)
                return i;
        } else if (depth == 0) {
            const bool withinOperand = token.kind != SqlToken::Kind::Symbol || isArithmetic(token) || token.text == u'&'
                || token.text == u'.';
            if (!withinOperand || (token.kind == SqlToken::Kind::Word && keywords().contains(token.text.toUpper())))
                return i;
        }
    }
    return FTokens.size();
}

// A name used twice is bound once.
void SqlDialectAdapter::planParameter(qsizetype index)
{
    const QString& name = FTokens[index].text;
    qsizetype number = FParameters.indexOf(name);
    if (number < 0) {
        number = FParameters.size();
        FParameters.append(name);
    }
    FInstead.insert(index, u'$' + QString::number(number + 1));
}

// SQLite counts text that is not a number as 0 in arithmetic, which would put
// a made-up amount on a bill; a column in arithmetic goes through Numeric,
// which refuses such text. A name with its table before it is left as it is.
QString SqlDialectAdapter::operand(qsizetype index, const QString& name) const
{
    const auto at = [this](qsizetype i) -> const SqlToken* {
        return i >= 0 && i < FTokens.size() ? &FTokens[i] : nullptr;
    };
    const SqlToken* before = at(index - 1);
    const SqlToken* after = at(index + 1);
    if ((before && before->text == u'.') || (after && after->text == u'.'))
        return name;
    if ((before && isArithmetic(*before)) || (after && isArithmetic(*after)))
        return QStringLiteral("Numeric(") + name + u')';
    return name;
}

// A word right before "(" names a function, except a keyword (IN, VALUES,
// AND...) and the table of INSERT INTO t (columns).
bool SqlDialectAdapter::isFunctionCall(qsizetype index) const
{
    if (index < 0 || index + 1 >= FTokens.size() || FTokens[index].kind != SqlToken::Kind::Word)
        return false;
    const SqlToken& next = FTokens[index + 1];
    if (next.kind != SqlToken::Kind::Symbol || next.text != u'(')
        return false;
    if (keywords().contains(FTokens[index].text.toUpper()))
        return false;
    return !wordIs(index - 1, "INTO");
}

// Format is known here only with the named format "Currency".
void SqlDialectAdapter::checkFormatCall(qsizetype nameIndex) const
{
    const qsizetype close = closingParenthesis(nameIndex + 1);
    const bool currency = close - 2 > nameIndex + 2 && FTokens[close - 2].text == u','
        && FTokens[close - 1].kind == SqlToken::Kind::Text
        && FTokens[close - 1].text.compare(QStringLiteral("Currency"), Qt::CaseInsensitive) == 0;
    if (!currency)
        fail(QStringLiteral("Format is supported only with the named format \"Currency\""), FTokens[nameIndex]);
}

qsizetype SqlDialectAdapter::closingParenthesis(qsizetype openIndex) const
{
    int depth = 0;
    for (qsizetype i = openIndex; i < FTokens.size(); ++i) {
        if (FTokens[i].kind != SqlToken::Kind::Symbol)
            continue;
        if (FTokens[i].text == u'(')
            ++depth;
        else if (FTokens[i].text == u')' && --depth == 0)
            return i;
    }
    fail(QStringLiteral("( without its closing )"), FTokens[openIndex]);
}

QList<qsizetype> SqlDialectAdapter::topLevelCommas(qsizetype openIndex, qsizetype closeIndex) const
{
    QList<qsizetype> commas;
    int depth = 0;
    for (qsizetype i = openIndex + 1; i < closeIndex; ++i) {
        if (symbolIs(i, "("))
            ++depth;
        else if (symbolIs(i, ")"))
            --depth;
        else if (depth == 0 && symbolIs(i, ","))
            commas.append(i);
    }
    return commas;
}

bool SqlDialectAdapter::symbolIs(qsizetype index, const char* symbol) const
{
    return index >= 0 && index < FTokens.size() && FTokens[index].kind == SqlToken::Kind::Symbol
        && FTokens[index].text == QLatin1String(symbol);
}

bool SqlDialectAdapter::wordIs(qsizetype index, const char* word) const
{
    return index >= 0 && index < FTokens.size() && FTokens[index].kind == SqlToken::Kind::Word
        && FTokens[index].text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

void SqlDialectAdapter::fail(const QString& what, const SqlToken& token) const
{
    throw SqlError(QStringLiteral("SQL statement not understood: %1 at position %2").arg(what).arg(token.position + 1));
}

} // namespace natal
