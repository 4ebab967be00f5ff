// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/text/edition.h"

#include <QString>

class QPrinter;
class QTextDocument;

namespace platform {
class DeskCheck;
struct PrintRequest;
} // namespace platform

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

    // --check's point: the machine has a default printer, as printing
    // without the print dialog's choice needs.
    static void checkDefaultPrinter(platform::DeskCheck& check, platform::Edition edition);

private:
    static bool canPrintOn(const QPrinter& printer);
    static void printToFile(const QTextDocument* document, QPrinter& printer, platform::Edition edition);
    static void printAllPages(const QTextDocument* document, QPrinter& printer);
};

// --check of the report program: its data folder and files (vitals_check.h),
// the locks, and the default printer. Prints one line per point; the exit
// code is 0 when all hold.
int checkDesk(int argc, char** argv, platform::Edition edition);

} // namespace vitals
