// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/text/edition.h"
#include "platform/window/application.h"
#include "platform/window/dialogs.h"

#include <QString>
#include <memory>

class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QPlainTextEdit;
class QTextDocument;

namespace vitals {

// The vital-signs report window of both editions: the window reads the
// account number typed, has the report made (ReadingsReport) from INFO.TXT and
// ICU.txt in the working directory and shows it in the report view, which can
// be saved as an RTF document or printed. Members and handlers carry the
// English edition's names; the Qt object names are each edition's own.
class VitalsReportWindow : public platform::Window
{
public:
    // The printing layer's message, the same in both editions.
    inline static const char* const kNoPrinter = "There is no default printer currently selected";

    ~VitalsReportWindow() override;

    void created() override;

protected:
    explicit VitalsReportWindow(platform::Edition edition);

private:
    // The creation handler.
    void FormCreate();
    void bmbReportClick();
    void bmbSaveAsClick();
    void bmbPrintClick();

    void setupPanels();
    void setupPatientGroup();
    void setupSaveGroup();
    void setupReportView();
    void setupTabOrder();
    void connectHandlers();

    // A fresh, empty report the view shows from now on.
    QTextDocument* newReportDocument();
    bool mayReplace(const QString& fileName) const;

    platform::Edition FEdition;

    // The components, in the order of the window's design; object names are
    // the edition's names.
    QFrame* Panel1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QFrame* Panel2 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* edtNumber = nullptr;   // edtNommer
    QPushButton* bmbReport = nullptr; // bmbVerslag
    QGroupBox* gpbSave = nullptr;
    QPushButton* bmbSaveAs = nullptr;
    QPushButton* bmbPrint = nullptr;
    platform::SaveRequest dlgSaveAs;
    // Lays out only the lines in sight, so a month of readings shows at once;
    // the document keeps each paragraph's tab stops and bold runs for saving
    // and printing.
    QPlainTextEdit* redReport = nullptr; // redVerslag
    platform::PrintRequest dlgPrint;

    // The document the view shows; the view only borrows it.
    std::unique_ptr<QTextDocument> FReport;
};

// The window of the given edition, as the program starts it.
std::unique_ptr<VitalsReportWindow> makeVitalsReportWindow(platform::Edition edition);

} // namespace vitals
