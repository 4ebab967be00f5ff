// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/connection_string.h"

#include "records/database_error.h"
#include "settings/natal_texts.h"

namespace natal {

namespace {
// Only a quote that opens a value quotes it; one inside a value is its own.
bool atValueStart(const QString& part)
{
    const qsizetype equals = part.indexOf(u'=');
    return equals >= 0 && part.mid(equals + 1).trimmed().isEmpty();
}

// The key a part names, for a message, from what has been read of it.
QString keyOf(const QString& part)
{
    const qsizetype equals = part.indexOf(u'=');
    return (equals < 0 ? part : part.left(equals)).trimmed();
}
} // namespace

// As the settings file reads its value: a quoted value ends at its closing
// quote, and only blanks may follow it; a double quote anywhere else is
// refused rather than guessed at (taken literally, `Database="a""b;User=u"`
// would be read as two keys).
ConnectionString::ConnectionString(const QString& text, platform::Edition edition)
{
    QString part;
    QChar quote;
    bool closed = false; // the part's quoted value has ended
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
                closed = true;
            } else {
                part += c;
            }
        } else if (c == u';') {
            addPart(part, edition);
            part.clear();
            closed = false;
        } else if (closed) {
            if (!c.isSpace())
                throw ConnectionError(kTexts.server.textAfterQuote(edition).arg(keyOf(part)));
        } else if ((c == u'"' || c == u'\'') && atValueStart(part)) {
            quote = c;
        } else if (c == u'"') {
            throw ConnectionError(kTexts.server.loneQuote(edition).arg(keyOf(part)));
        } else {
            part += c;
        }
    }
    if (!quote.isNull())
        throw ConnectionError(kTexts.server.openQuote(edition));
    addPart(part, edition);
}

void ConnectionString::addPart(const QString& part, platform::Edition edition)
{
    if (part.trimmed().isEmpty())
        return;
    const qsizetype equals = part.indexOf(u'=');
    if (equals < 0)
        throw ConnectionError(kTexts.server.partWithoutValue(edition).arg(part.trimmed()));
    const QString key = part.left(equals).trimmed();
    // The engine and the server's client library read a value only up to a
    // NUL, and would take what stands before it for the whole value.
    if (part.contains(QChar(0)))
        throw ConnectionError(kTexts.server.nulInValue(edition).arg(QString(key).remove(QChar(0))));
    // Were the last one to count, a second "SSL Mode=disable" further along
    // would quietly turn off what the first one asked for.
    if (FValues.contains(key.toLower()))
        throw ConnectionError(kTexts.server.keyTwice(edition).arg(key));
    FKeys << key;
    FValues.insert(key.toLower(), part.mid(equals + 1).trimmed());
}

QString ConnectionString::value(const QString& key) const
{
    return FValues.value(key.toLower());
}

} // namespace natal
