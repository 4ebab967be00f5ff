// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/report_printer.h"

#include "report/report_errors.h"
#include "report/report_file.h"
#include "report/vitals_check.h"
#include "report/vitals_texts.h"
#include "window/vitals_report_window.h"

#include "platform/start/desk_check.h"

#include "platform/window/dialogs.h"

#include <QAbstractTextDocumentLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <QTextDocument>
#include <memory>

namespace vitals {

ReportPrinter::Outcome ReportPrinter::print(const QTextDocument* document, const QString& title,
                                            const platform::PrintRequest& request, platform::Edition edition)
{
    QPrinter printer(QPrinter::HighResolution);
    // Named before the dialog opens, which suggests a PDF file of that name.
    printer.setDocName(title);
    if (!platform::dialogs().setUpPrinter(printer, request))
        return Outcome::Cancelled;
    if (!canPrintOn(printer))
        return Outcome::NoPrinter;
    if (printer.outputFormat() == QPrinter::PdfFormat)
        printToFile(document, printer, edition);
    else
        printAllPages(document, printer);
    return Outcome::Printed;
}

// The PDF engine writes its file without telling anyone that a write failed,
// which on a full disk leaves a cut-off file. So the pages go to a scratch
// file first and reach the chosen file the way a saved report does: whole, or
// with an error and the old file kept.
void ReportPrinter::printToFile(const QTextDocument* document, QPrinter& printer, platform::Edition edition)
{
    const QString target = printer.outputFileName();
    QTemporaryFile scratch;
    if (!scratch.open())
        throw PrinterError(QString::fromLatin1(kPrintingFailed));
    printer.setOutputFileName(scratch.fileName());
    printAllPages(document, printer);
    printer.setOutputFileName(target);
    const QByteArray pdf = scratch.readAll();
    if (scratch.error() != QFileDevice::NoError || !pdf.trimmed().endsWith("%%EOF"))
        throw PrinterError(QString::fromLatin1(kPrintingFailed));
    ReportFile::saveBytes(target, pdf, edition);
}

void ReportPrinter::checkDefaultPrinter(platform::DeskCheck& check, platform::Edition edition)
{
    const QString name = QPrinterInfo::defaultPrinterName();
    if (!name.isEmpty()) {
        check.pass(kTexts.defaultPrinter(edition).arg(name));
        return;
    }
    check.fail(kTexts.noDefaultPrinter(edition), QString::fromLatin1(VitalsReportWindow::kNoPrinter),
               QStringLiteral("sudo lpadmin -d <%1>").arg(kTexts.printerValue(edition)));
}

int checkDesk(int argc, char** argv, platform::Edition edition)
{
    platform::DeskProgram program = deskProgram(edition);
    program.after = [edition](platform::DeskCheck& check) { ReportPrinter::checkDefaultPrinter(check, edition); };
    return platform::runDeskCheck(argc, argv, edition, program);
}

bool ReportPrinter::canPrintOn(const QPrinter& printer)
{
    // With no printer installed Qt falls back to a PDF printer without a
    // file to write to, and printing on it would silently do nothing.
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    const bool toPrinter = printer.outputFormat() == QPrinter::NativeFormat && printer.isValid()
        && !QPrinterInfo::printerInfo(printer.printerName()).isNull();
    return toFile || toPrinter;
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
    if (printer.printerState() == QPrinter::Error)
        throw PrinterError(QString::fromLatin1(kPrintingFailed));
}

} // namespace vitals
