// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/edition.h"

#include <QString>

class QPrinter;
class QTextDocument;

namespace platform {
struct PrintRequest;
}

namespace vitals {

// Prints a report as one document over as many pages as it needs.
class ReportPrinter
{
public:
    inline static const char* const kNoPrinter = "There is no default printer currently selected";
    inline static const char* const kPrintingFailed = "Printing failed";
    inline static const char* const kFileOnly =
        "No printer is installed: the report can only be written to a PDF file, not printed on paper.";

    // Shows the print dialog through the platform and prints every page of
    // `document` under the document name `title`. False when the user
    // cancels; raises PrinterError when no printer is there to print on,
    // when the printer fails, and, printing to a file, as saving a report does
    // in `edition` when the file cannot be made or written. Where the dialog
    // can print to a file and no printer is installed, a message says so first.
    static bool print(const QTextDocument* document, const QString& title, const platform::PrintRequest& request,
                      platform::Edition edition);

private:
    static bool printerInstalled();
    static void requirePrinter(const QPrinter& printer);
    static void printToFile(const QTextDocument* document, QPrinter& printer, platform::Edition edition);
    static void printAllPages(const QTextDocument* document, QPrinter& printer);
};

} // namespace vitals
