// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QString>

namespace natal {

// "Key=Value;Key=Value" as the connection is configured. Keys are matched
// without regard to case or surrounding blanks; a value may be quoted with
// " or ' when it holds a semicolon. A part without "=" raises AppError.
class ConnectionString
{
public:
    explicit ConnectionString(const QString& text);

    QString value(const QString& key) const;
    QString provider() const { return value(QStringLiteral("Provider")); }
    QString dataSource() const { return value(QStringLiteral("Data Source")); }

private:
    void addPart(const QString& part);

    QMap<QString, QString> FValues; // keys lower-cased
};

} // namespace natal
