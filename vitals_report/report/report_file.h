// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/text/edition.h"

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace vitals {

// Saves a report as an RTF document under any name. A new file appears whole
// or not at all, and a failed save leaves whatever was there before: the
// report is written beside it, forced to disk and only then put in its place,
// with the replaced file's owner and permission bits (platform::WholeFileWriter). Where the folder takes
// no new file, the save is refused with that reason, even when the old file
// itself may be written: written over in place, a cut would tear it.
class ReportFile
{
public:
    // Raises FileCreateError "Cannot create file \"%s\". %s" with the full
    // path and the reason when the file cannot be created, StreamError "Failed to Save
    // Stream" when writing it fails (a full disk, a file-size limit), and
    // SaveUnconfirmedError, in the edition's words, when the file is in place
    // but its folder could not be synced.
    static void save(const QString& fileName, const QTextDocument* document, platform::Edition edition);
    static void saveBytes(const QString& fileName, const QByteArray& bytes, platform::Edition edition);
};

} // namespace vitals
