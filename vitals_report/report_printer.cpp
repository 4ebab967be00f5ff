// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_printer.h"

#include "../platform/app_error.h"
#include "../platform/dialogs.h"

#include <QAbstractTextDocumentLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>
#include <memory>

namespace vitals {

bool ReportPrinter::print(const QTextDocument* document, const QString& title, const platform::PrintRequest& request)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!platform::dialogs().setUpPrinter(printer, request))
        return false;
    requirePrinter(printer);
    printer.setDocName(title);
    printAllPages(document, printer);
    return true;
}

void ReportPrinter::requirePrinter(const QPrinter& printer)
{
    // With no printer installed Qt falls back to a PDF printer without a
    // file to write to, and printing on it would silently do nothing.
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    const bool toPrinter = printer.outputFormat() == QPrinter::NativeFormat && printer.isValid()
        && !QPrinterInfo::printerInfo(printer.printerName()).isNull();
    if (!toFile && !toPrinter)
        throw platform::AppError(QStringLiteral("PrinterError"), QString::fromLatin1(kNoPrinter));
}

void ReportPrinter::printAllPages(const QTextDocument* document, QPrinter& printer)
{
    // Every page is printed, whatever range the dialog offered.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);
    // Laid out on the printer itself over its whole printable area, so the
    // text keeps its point sizes and no page margins or numbers are added.
    std::unique_ptr<QTextDocument> pages(document->clone());
    pages->setDefaultFont(document->defaultFont());
    pages->documentLayout()->setPaintDevice(&printer);
    pages->setPageSize(QSizeF(printer.width(), printer.height()));
    pages->print(&printer);
}

} // namespace vitals
