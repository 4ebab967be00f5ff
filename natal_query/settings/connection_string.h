// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/text/edition.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace natal {

// "Key=Value;Key=Value" as the connection is configured. Keys are matched
// without regard to case or surrounding blanks; a value may be quoted with
// " or ' when it holds a semicolon. A part without "=", a key given twice, a
// NUL character, text after a value's closing quote and a double quote that
// neither opens nor closes a value raise ConnectionError, told in `edition`'s
// language.
class ConnectionString
{
public:
    explicit ConnectionString(const QString& text, platform::Edition edition = platform::Edition::English);

    QString value(const QString& key) const;
    // Whether the key is given at all, be its value empty.
    bool has(const QString& key) const { return FValues.contains(key.toLower()); }
    QString provider() const { return value(QStringLiteral("Provider")); }
    QString dataSource() const { return value(QStringLiteral("Data Source")); }
    // The keys as written, in order, for naming one in a message.
    const QStringList& keys() const { return FKeys; }

private:
    void addPart(const QString& part, platform::Edition edition);

    QMap<QString, QString> FValues; // keys lower-cased
    QStringList FKeys;
};

} // namespace natal
