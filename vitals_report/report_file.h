// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QTextDocument;

namespace vitals {

// Saves a report as an RTF document under any name. The file appears whole or
// not at all: a failed save leaves whatever was there before.
class ReportFile
{
public:
    // Raises platform::AppError "Cannot create file \"%s\". %s" with the full
    // path and the system's reason when the file cannot be created, and
    // "Failed to Save Stream" when writing it fails.
    static void save(const QString& fileName, const QTextDocument* document);

    static QString cannotCreateText(const QString& fileName, const QString& reason);
};

} // namespace vitals
