// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/edition.h"

#include <QFont>
#include <QString>
#include <exception>
#include <memory>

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
        // The report, in the view's face at 12 points; null when the entry is
        // no account number of the information file, or that file could not
        // be read (then `error` says why), and the view keeps what it showed.
        std::unique_ptr<QTextDocument> document;
        // Raised while a file was read. With a document, the readings could
        // not be read and the document holds the header alone.
        std::exception_ptr error;
        // The information file's last line was still being written and was
        // not looked at.
        bool infoLineLeftOut = false;
        // The baby's latest reading was still being written and is not in the report.
        bool latestLeftOut = false;
    };

    // `viewFont` is the face the report view shows; the report keeps it, at
    // 12 points, so that it prints at that size too.
    ReadingsReport(platform::Edition edition, QFont viewFont);

    // `folder` is searched for both files; "." is the current folder, and
    // then the files keep their bare names in the messages.
    Result make(const QString& folder, const QString& entry, const platform::RegionalSettings& rs) const;

    // An empty report in the report's face, as the view starts with.
    std::unique_ptr<QTextDocument> emptyDocument() const;

private:
    const platform::Edition FEdition;
    QFont FFont;
};

} // namespace vitals
