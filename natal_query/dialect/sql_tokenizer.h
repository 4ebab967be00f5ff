// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

namespace natal {

struct SqlToken
{
    enum class Kind {
        Word, // a keyword or a bare name
        Number,
        Text,      // a text value; `text` holds it without its quotes
        Date,      // #yyyy/mm/dd#; `text` holds yyyy-mm-dd
        Name,      // [bracketed name]; `text` holds the name
        Parameter, // :name
        Symbol,    // an operator or punctuation mark
    };

    Kind kind;
    QString text;
    qsizetype position; // where it starts in the statement
};

// Splits a statement of the hospital's SQL dialect into tokens. Anything it
// does not recognise raises platform::AppError naming the place, so that no
// text reaches the database unread.
class SqlTokenizer
{
public:
    explicit SqlTokenizer(QString statement);

    QList<SqlToken> tokens();

private:
    SqlToken readWord();
    SqlToken readNumber();
    SqlToken readQuoted(QChar quote);
    SqlToken readDate();
    SqlToken readName();
    SqlToken readParameter();
    SqlToken readSymbol();
    [[noreturn]] void fail(const QString& what, qsizetype position) const;

    QString FText;
    qsizetype FPos = 0;
};

} // namespace natal
