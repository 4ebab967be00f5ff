// SPDX-License-Identifier: GPL-3.0-or-later
#include "sql_dialect_adapter.h"

#include "database_error.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace natal {

namespace {
// Rewrites one statement of the hospital's dialect token by token into SQL for SQLite, and from
// that text, by patterns, into SQL for PostgreSQL. A closing semicolon and TOP n are taken out of
// the token list first; then the tokens are rendered in order and the blanks between them put
// back. Rendering looks at a token's neighbours in the list, so both removals must come before it.
// The PostgreSQL step relies on the exact spelling and spacing that the SQLite step prints.
const QSet<QString>& keywords()
{
    // Entries are upper case, so a token is upper-cased before the lookup. A word listed here is
    // printed bare and is not taken for a function, even right before a parenthesis, as in IN (1,
    // 2).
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
    // Without this list such a word would reach the end of render and come out as a quoted name
    // instead of being refused.
    static const QSet<QString> words = {"DISTINCTROW", "TRANSFORM", "PIVOT",       "MOD", "PERCENT", "PARAMETERS",
                                        "TOP",         "WITH",      "OWNERACCESS", "EQV", "IMP",     "XOR"};
    return words;
}

// The dialect's function names and what they are called on the connection.
const QHash<QString, QString>& functions()
{
    // The key is for the lookup, the value is what gets printed. toPostgres searches for Year(,
    // Month( and Format( with patterns that respect case, so a changed spelling here must change
    // there too.
    static const QHash<QString, QString> names = {{"COUNT", "COUNT"}, {"SUM", "SUM"},      {"AVG", "AVG"},
                                                  {"MIN", "MIN"},     {"MAX", "MAX"},      {"YEAR", "Year"},
                                                  {"MONTH", "Month"}, {"FORMAT", "Format"}};
    return names;
}

// SQL writes a quote within quotes by doubling it, so O'Neill becomes 'O''Neill' and does not end
// its literal early.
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

QString SqlDialectAdapter::toSqlite(const QString& statement)
{
    return SqlDialectAdapter(statement).translate();
}

SqlDialectAdapter::SqlDialectAdapter(const QString& statement)
    : FTokens(SqlTokenizer(statement).tokens())
{
}

QString SqlDialectAdapter::translate()
{
    dropFinalSemicolon();
    if (FTokens.isEmpty())
        throw SqlError(QStringLiteral("SQL statement not understood: it is empty"));
    takeTop();
    QString sql;
    for (qsizetype i = 0; i < FTokens.size(); ++i) {
        const SqlToken& token = FTokens[i];
        // Count ( * ) comes out as COUNT(*), while IN ( keeps its blank because IN is a keyword.
        // The patterns in toPostgres expect a function's name and its parenthesis to touch, so
        // that joint must stay closed.
        const bool glued = i == 0 || (token.kind == SqlToken::Kind::Symbol && noBlankBefore(token.text))
            || (FTokens[i - 1].kind == SqlToken::Kind::Symbol && noBlankAfter(FTokens[i - 1].text))
            || (token.text == u'(' && isFunctionCall(i - 1));
        if (!glued)
            sql += u' ';
        sql += render(i);
    }
    if (!FLimit.isEmpty())
        sql += QStringLiteral(" LIMIT ") + FLimit;
    return sql;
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
    // Both tokens go, since render refuses a TOP it meets. SELECT TOP 5 name leaves SELECT name
    // and a limit of 5; in TOP 10 PERCENT the PERCENT left behind is refused by render.
    FTokens.remove(top, 2);
}

QString SqlDialectAdapter::render(qsizetype index) const
{
    const SqlToken& token = FTokens[index];
    switch (token.kind) {
    case SqlToken::Kind::Text:
    case SqlToken::Kind::Date:
        return quoted(token.text, u'\'');
    case SqlToken::Kind::Name:
        return operand(index, quoted(token.text, u'"'));
    case SqlToken::Kind::Number:
    case SqlToken::Kind::Parameter:
        return token.text;
    case SqlToken::Kind::Symbol:
        return token.text == u'&' ? QStringLiteral("||") : token.text;
    case SqlToken::Kind::Word:
        break;
    }
    const QString upper = token.text.toUpper();
    // Asked before the word lists: Count before a parenthesis is a function, while a column called
    // Count falls through to the quoted name at the end.
    if (isFunctionCall(index)) {
        if (!functions().contains(upper))
            fail(QStringLiteral("unknown function %1").arg(token.text), token);
        if (upper == u"FORMAT")
            checkFormatCall(index);
        return functions().value(upper);
    }
    if (unsupportedWords().contains(upper))
        fail(QStringLiteral("%1 is not supported").arg(token.text), token);
    if (upper == u"TRUE")
        return QStringLiteral("-1");
    if (upper == u"FALSE")
        return QStringLiteral("0");
    if (keywords().contains(upper))
        return upper;
    return operand(index, quoted(token.text, u'"'));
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
    // Tested before the arithmetic: in t.price * 2 the word price touches both the dot and the
    // star, and wrapping it would put a function call after the dot. Without the table, price * 2
    // becomes Numeric("price") * 2.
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
    // In INSERT INTO bills (id) the parenthesis opens the column list, so bills stays a quoted
    // name. For the first token the index is -1, which wordIs answers with false.
    return !wordIs(index - 1, "INTO");
}

// Format is known here only with the named format "Currency".
void SqlDialectAdapter::checkFormatCall(qsizetype nameIndex) const
{
    const qsizetype close = closingParenthesis(nameIndex + 1);
    // With Format at index 0, Format(x, "Currency") closes at 5 and has its comma at 3, and 3 > 2
    // holds. Without a first argument the comma stands at 2 and the call is refused. The
    // comparison comes first because it also keeps the lookups after it inside the list.
    const bool currency = close - 2 > nameIndex + 2 && FTokens[close - 2].text == u','
        && FTokens[close - 1].kind == SqlToken::Kind::Text
        && FTokens[close - 1].text.compare(QStringLiteral("Currency"), Qt::CaseInsensitive) == 0;
    if (!currency)
        fail(QStringLiteral("Format is supported only with the named format \"Currency\""), FTokens[nameIndex]);
}

qsizetype SqlDialectAdapter::closingParenthesis(qsizetype openIndex) const
{
    // openIndex must point at an opening parenthesis, which takes the depth to 1. Inner pairs
    // raise and lower it again, so only the partner brings it back to 0.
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

bool SqlDialectAdapter::wordIs(qsizetype index, const char* word) const
{
    return index >= 0 && index < FTokens.size() && FTokens[index].kind == SqlToken::Kind::Word
        && FTokens[index].text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

void SqlDialectAdapter::fail(const QString& what, const SqlToken& token) const
{
    throw SqlError(QStringLiteral("SQL statement not understood: %1 at position %2").arg(what).arg(token.position + 1));
}

PostgresStatement SqlDialectAdapter::toPostgres(const QString& statement)
{
    PostgresStatement adapted;
    QString sql = toSqlite(statement);
    sql.replace(QRegularExpression(QStringLiteral("\\bYear\\(")), QStringLiteral("date_part('year', "));
    sql.replace(QRegularExpression(QStringLiteral("\\bMonth\\(")), QStringLiteral("date_part('month', "));
    // SQLite's LIKE ignores the case of ASCII letters and PostgreSQL's does not; ILIKE keeps the
    // looser match.
    sql.replace(QRegularExpression(QStringLiteral("\\bLIKE\\b")), QStringLiteral("ILIKE"));
    // PostgreSQL itself refuses arithmetic on text, so the guard goes and its parentheses stay:
    // Numeric("price") * 2 becomes ("price") * 2.
    sql.replace(QRegularExpression(QStringLiteral("\\bNumeric\\(")), QStringLiteral("("));
    const QRegularExpression format(QStringLiteral("Format\\((.*), 'Currency'\\)"));
    const QRegularExpressionMatch money = format.match(sql);
    if (money.hasMatch()) {
        // Read before the replacement, while the match's offsets still fit the text. In SELECT
        // "name", Format("price", 'Currency') one comma stands ahead of the match, so 1 is stored,
        // counting columns from zero.
        adapted.moneyColumns << int(sql.left(money.capturedStart()).count(u','));
        sql.replace(format, QStringLiteral("(\\1)"));
    }
    const QRegularExpression parameter(QStringLiteral(":[A-Za-z]+"));
    for (QRegularExpressionMatch found = parameter.match(sql); found.hasMatch(); found = parameter.match(sql)) {
        adapted.parameters << found.captured();
        // The name was appended just before, so the list's size is its number: :from and then :to
        // become $1 and $2. A $n has no colon, so the next search from the start passes over it
        // and the loop comes to an end.
        sql.replace(found.capturedStart(), found.capturedLength(),
                    QStringLiteral("$%1").arg(adapted.parameters.size()));
    }
    adapted.sql = sql;
    return adapted;
}

} // namespace natal
