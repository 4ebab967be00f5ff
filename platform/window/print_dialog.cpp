// SPDX-License-Identifier: GPL-3.0-or-later
#include "print_dialog.h"

#include "qt_dialog_host.h"

#include <QGroupBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <memory>

namespace platform {

namespace {

// Where the printing system can pick pages itself, Qt's dialog offers page
// numbers whatever its options say. Its group of page choices is greyed as a
// whole, which Qt never undoes: a child it enables stays disabled in it.
void withoutPageChoice(QPrintDialog& dialog)
{
    if (auto* pages = dialog.findChild<QGroupBox*>(QStringLiteral("gbPrintRange")))
        pages->setEnabled(false);
}

} // namespace

QPrintDialog* QtDialogHost::buildPrint(QPrinter& printer, const PrintRequest& request)
{
    if (request.copies)
        printer.setCopyCount(*request.copies);
    auto* dialog = new QPrintDialog(&printer);
    QAbstractPrintDialog::PrintDialogOptions options = dialog->options();
    // Without print to file Qt leaves the PDF printer out of the list; with
    // it, a new printer object (one for each print) still opens the dialog on
    // the system's default printer, so the file is offered, never chosen,
    // wherever a printer is installed.
    options.setFlag(QAbstractPrintDialog::PrintToFile, request.printToFileEnabled);
    options.setFlag(QAbstractPrintDialog::PrintPageRange, request.pageRangeEnabled);
    options.setFlag(QAbstractPrintDialog::PrintSelection, request.selectionEnabled);
    dialog->setOptions(options);
    if (request.pageRangeEnabled)
        dialog->setMinMax(request.minPage, request.maxPage);
    else
        withoutPageChoice(*dialog);
    return dialog;
}

void usePrintDialog()
{
    QtDialogHost::setPrinting({.setUpPrinter =
                                   [](QPrinter& printer, const PrintRequest& request) {
                                       std::unique_ptr<QPrintDialog> dialog(QtDialogHost::buildPrint(printer, request));
                                       return dialog->exec() == QDialog::Accepted;
                                   },
                               .printerInstalled = [] { return !QPrinterInfo::availablePrinterNames().isEmpty(); }});
}

} // namespace platform
