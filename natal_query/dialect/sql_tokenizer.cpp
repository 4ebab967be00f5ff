// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialect/sql_tokenizer.h"

#include "records/database_error.h"

#include <QDate>

namespace natal {

namespace {
// Cuts an SQL statement into tokens, or throws SqlError with the place where it cannot be read.
// tokens() first refuses characters that would mislead SQLite, then picks a reader from the first
// character of each token. Every reader starts at the shared position FPos, moves it past what it
// consumed and returns the token with its starting index. Text, dates and bracketed names lose
// their delimiters and come out as bare values, so whoever writes them into a statement has to
// quote them again.
bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isWordPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Numbers and parameter names reach SQLite as they are written, and SQLite
// reads only ASCII digits as digits; any other character would become part
// of a name there.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isAsciiWordPart(QChar c)
{
    return c.unicode() < 0x80 && isWordPart(c);
}

// A "." joins a table's name to a column's. After a value, the engine would
// read the two as one malformed number (False.AND becomes 0.AND there).
bool namesTable(const SqlToken& token)
{
    if (token.kind == SqlToken::Kind::Name)
        return true;
    return token.kind == SqlToken::Kind::Word && token.text.compare(QLatin1String("True"), Qt::CaseInsensitive) != 0
        && token.text.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0;
}

// Half a surrogate pair is no character, and SQLite's reading of UTF-16 takes
// the unit after it along, a closing quote included. -1 when there is none.
qsizetype halfSurrogatePair(const QString& text)
{
    // A high unit followed by a low one is a whole character, and the extra step skips its second
    // half, which would otherwise be reported as standing alone. A low unit first, or a high unit
    // before a plain letter or the end, gives its index.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return i;
    }
    return -1;
}
} // namespace

SqlTokenizer::SqlTokenizer(QString statement)
    : FText(std::move(statement))
{
}

// FPos is not reset, so the tokens can be read once per object: a second call starts at the end
// and returns an empty list.
QList<SqlToken> SqlTokenizer::tokens()
{
    // SQLite stops reading a statement at a NUL, wherever it stands.
    if (const qsizetype nul = FText.indexOf(QChar(u'\0')); nul >= 0)
        fail(QStringLiteral("NUL character"), nul);
    if (const qsizetype half = halfSurrogatePair(FText); half >= 0)
        fail(QStringLiteral("half a surrogate pair"), half);
    QList<SqlToken> result;
    while (true) {
        while (FPos < FText.size() && FText[FPos].isSpace())
            ++FPos;
        if (FPos >= FText.size())
            return result;
        const QChar c = FText[FPos];
        // The order matters for ".": followed by a digit, as in .5, it starts a number, and only
        // otherwise does it reach readSymbol. The reader for symbols comes last because it refuses
        // whatever it does not know.
        if (isWordStart(c))
            result.append(readWord());
        else if (isAsciiDigit(c) || (c == u'.' && FPos + 1 < FText.size() && isAsciiDigit(FText[FPos + 1])))
            result.append(readNumber());
        else if (c == u'"' || c == u'\'')
            result.append(readQuoted(c));
        else if (c == u'#')
            result.append(readDate());
        else if (c == u'[')
            result.append(readName());
        else if (c == u':')
            result.append(readParameter());
        else
            result.append(readSymbol());
        // This looks back at the token before the dot, so t.name and [my table].name pass, while a
        // dot at the start or after a text value or ")" is refused.
        if (result.last().text == u'.' && result.last().kind == SqlToken::Kind::Symbol
            && !(result.size() > 1 && namesTable(result[result.size() - 2])))
            fail(QStringLiteral(". after no table's name"), result.last().position);
    }
}

SqlToken SqlTokenizer::readWord()
{
    const qsizetype start = FPos;
    while (FPos < FText.size() && isWordPart(FText[FPos]))
        ++FPos;
    return {SqlToken::Kind::Word, FText.mid(start, FPos - start), start};
}

// Accepts 12, 12., .5 and 1.5e-3. The sign is not part of the number: -5 becomes a symbol and a
// number.
SqlToken SqlTokenizer::readNumber()
{
    const qsizetype start = FPos;
    auto digits = [this] {
        while (FPos < FText.size() && isAsciiDigit(FText[FPos]))
            ++FPos;
    };
    digits();
    if (FPos < FText.size() && FText[FPos] == u'.') {
        ++FPos;
        digits();
    }
    if (FPos < FText.size() && (FText[FPos] == u'e' || FText[FPos] == u'E')) {
        ++FPos;
        if (FPos < FText.size() && (FText[FPos] == u'+' || FText[FPos] == u'-'))
            ++FPos;
        // An exponent needs at least one digit, so 1e and 1e+ are refused.
        if (FPos >= FText.size() || !isAsciiDigit(FText[FPos]))
            fail(QStringLiteral("incomplete number"), start);
        digits();
    }
    // Without this check 12abc would split into the number 12 and the word abc. Digits outside
    // ASCII are caught here too, since isWordPart counts them.
    if (FPos < FText.size() && isWordPart(FText[FPos]))
        fail(QStringLiteral("letters run into a number"), start);
    return {SqlToken::Kind::Number, FText.mid(start, FPos - start), start};
}

// A quote character inside the value is written twice.
SqlToken SqlTokenizer::readQuoted(QChar quote)
{
    const qsizetype start = FPos++;
    QString value;
    while (FPos < FText.size()) {
        const QChar c = FText[FPos++];
        if (c != quote) {
            // Everything but the opening quote is taken as it stands, so the other kind of quote
            // and backslashes need no doubling.
            value.append(c);
        } else if (FPos < FText.size() && FText[FPos] == quote) {
            // For 'O''Brien' the first inner quote sees a second one after it, adds one quote to
            // the value and skips the other, giving O'Brien. The last quote has none after it and
            // ends the value; '' gives an empty text.
            value.append(quote);
            ++FPos;
        } else {
            return {SqlToken::Kind::Text, value, start};
        }
    }
    fail(QStringLiteral("text value without its closing quote"), start);
}

SqlToken SqlTokenizer::readDate()
{
    const qsizetype start = FPos++;
    const qsizetype close = FText.indexOf(u'#', FPos);
    if (close < 0)
        fail(QStringLiteral("date value without its closing #"), start);
    const QString inside = FText.mid(FPos, close - FPos).trimmed();
    FPos = close + 1;
    // Month and day may have one digit or two, and the date must exist: #2024/3/5# becomes
    // 2024-03-05, while #2023/2/30# is refused. Blanks just inside the # signs were trimmed
    // before.
    const QDate date = QDate::fromString(inside, QStringLiteral("yyyy/M/d"));
    if (!date.isValid())
        fail(QStringLiteral("date value that is not year/month/day"), start);
    return {SqlToken::Kind::Date, date.toString(Qt::ISODate), start};
}

SqlToken SqlTokenizer::readName()
{
    const qsizetype start = FPos++;
    // The first ] ends the name, so a name cannot contain one. Blanks around the name are kept;
    // trimming serves only to detect an empty one.
    const qsizetype close = FText.indexOf(u']', FPos);
    if (close < 0)
        fail(QStringLiteral("name without its closing ]"), start);
    const QString name = FText.mid(FPos, close - FPos);
    FPos = close + 1;
    if (name.trimmed().isEmpty())
        fail(QStringLiteral("empty name"), start);
    return {SqlToken::Kind::Name, name, start};
}

SqlToken SqlTokenizer::readParameter()
{
    const qsizetype start = FPos++;
    if (FPos >= FText.size() || !isWordStart(FText[FPos]))
        fail(QStringLiteral("parameter without a name"), start);
    while (FPos < FText.size() && isAsciiWordPart(FText[FPos]))
        ++FPos;
    // The loop above stops at the first character outside ASCII. If that is a letter or digit, the
    // name would be cut short and its rest read as another token, so :año is refused instead of
    // becoming :a.
    if (FPos < FText.size() && isWordPart(FText[FPos]))
        fail(QStringLiteral("parameter name outside ASCII"), start);
    return {SqlToken::Kind::Parameter, FText.mid(start, FPos - start), start};
}

SqlToken SqlTokenizer::readSymbol()
{
    static const QStringList twoChar = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
    static const QString oneChar = QStringLiteral("=<>+-*/&(),.;");
    const qsizetype start = FPos;
    const QString two = FText.mid(FPos, 2);
    // Pairs are tried first, or <= would come out as < and = separately. At the last character,
    // mid gives just one character, which matches no pair.
    if (twoChar.contains(two)) {
        FPos += 2;
        return {SqlToken::Kind::Symbol, two, start};
    }
    if (!oneChar.contains(FText[FPos]))
        fail(QStringLiteral("unexpected character '%1'").arg(FText[FPos]), start);
    ++FPos;
    return {SqlToken::Kind::Symbol, FText.mid(start, 1), start};
}

void SqlTokenizer::fail(const QString& what, qsizetype position) const
{
    // Positions are indexes from 0 inside and are shown counting from 1.
    throw SqlError(QStringLiteral("SQL statement not understood: %1 at position %2").arg(what).arg(position + 1));
}

} // namespace natal
