// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/text/edition.h"

#include <QString>
#include <exception>
#include <functional>

class QTextDocument;

namespace platform {
struct RegionalSettings;
}

namespace vitals {

// A baby's readings report, apart from any window: the account number as
// typed is looked up in the working folder's INFO.TXT and the baby's readings
// from its ICU.txt are laid out in a new document. The window reads its field,
// asks for the report and shows what comes back.
class ReadingsReport
{
public:
    static inline const char* const kInfoFile = "INFO.TXT";
    static inline const char* const kReadingsFile = "ICU.txt";

    struct Result
    {
        // The document the report was laid in; null when the entry is no
        // account number of the information file, or that file could not be
        // read (then `error` says why), and no document was asked for.
        QTextDocument* document = nullptr;
        // Raised while a file was read. With a document, the readings could
        // not be read and the document holds the header alone.
        std::exception_ptr error;
        // The information file's last line was still being written and was
        // not looked at.
        bool infoLineLeftOut = false;
        // The baby's latest reading was still being written and is not in the report.
        bool latestLeftOut = false;
    };

    explicit ReadingsReport(platform::Edition edition);

    // `folder` is searched for both files; "." is the current folder, and
    // then the files keep their bare names in the messages. `newDocument` is
    // asked for the empty document the report is laid in once the account is
    // found, before the readings are read: the caller may let go of the
    // report it showed first, so that a long report is never held twice.
    Result make(const QString& folder, const QString& entry, const platform::RegionalSettings& rs,
                const std::function<QTextDocument*()>& newDocument) const;

private:
    const platform::Edition FEdition;
};

} // namespace vitals
