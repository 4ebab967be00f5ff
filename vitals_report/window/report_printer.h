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
    inline static const char* const kPrintingFailed = "Printing failed";

    enum class Outcome { Printed, Cancelled, NoPrinter };

    // Shows the print dialog through the platform and prints every page of
    // `document` under the document name `title`. NoPrinter, with nothing
    // printed, when the dialog gives back no printer to print on (the window
    // says so); raises PrinterError when the printer fails, and, printing to
    // a file, as saving a report does in `edition` when the file cannot be
    // made or written.
    static Outcome print(const QTextDocument* document, const QString& title, const platform::PrintRequest& request,
                         platform::Edition edition);

private:
    static bool canPrintOn(const QPrinter& printer);
    static void printToFile(const QTextDocument* document, QPrinter& printer, platform::Edition edition);
    static void printAllPages(const QTextDocument* document, QPrinter& printer);
};

} // namespace vitals
