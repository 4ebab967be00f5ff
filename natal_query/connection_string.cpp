// SPDX-License-Identifier: GPL-3.0-or-later
#include "connection_string.h"

#include "database_error.h"
#include "natal_texts.h"

namespace natal {

namespace {
// Only a quote that opens a value quotes it; one inside a value is its own.
bool atValueStart(const QString& part)
{
    // True only while nothing but blanks follows the first "=": "Data Source= " gives true, "Data
    // Source=a" and "Data Source" give false.
    const qsizetype equals = part.indexOf(u'=');
    return equals >= 0 && part.mid(equals + 1).trimmed().isEmpty();
}
} // namespace

// Quotes that open and close a value are dropped, and a semicolon between them joins the part
// instead of ending it.
ConnectionString::ConnectionString(const QString& text, platform::Edition edition)
{
    QString part;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                part += c;
        } else if ((c == u'"' || c == u'\'') && atValueStart(part)) {
            quote = c;
        } else if (c == u';') {
            addPart(part, edition);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!quote.isNull())
        throw ConnectionError(kTexts.server.openQuote(edition));
    // The last part has no semicolon behind it, so it is added here.
    addPart(part, edition);
}

void ConnectionString::addPart(const QString& part, platform::Edition edition)
{
    // Blank parts, as a trailing or doubled semicolon leaves, are skipped.
    if (part.trimmed().isEmpty())
        return;
    const qsizetype equals = part.indexOf(u'=');
    if (equals < 0)
        throw ConnectionError(kTexts.server.partWithoutValue(edition).arg(part.trimmed()));
    const QString key = part.left(equals).trimmed();
    FKeys << key;
    // Only the first "=" splits, so a value may hold more; a key given twice keeps its last value.
    FValues.insert(key.toLower(), part.mid(equals + 1).trimmed());
}

QString ConnectionString::value(const QString& key) const
{
    return FValues.value(key.toLower());
}

} // namespace natal
