// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "account_fields.h"

#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/edition.h"

#include <QString>
#include <memory>
#include <optional>

class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QPlainTextEdit;
class QTextDocument;

namespace vitals {

// The vital-signs report window of both editions: a baby's account number is
// looked up in INFO.TXT and the baby's readings from ICU.txt are laid out in the
// report view, which can be saved as an RTF document or printed. Both files are
// read from the working directory the program was started in.
class VitalsReportWindow : public platform::Window
{
public:
    explicit VitalsReportWindow(platform::Edition edition);
    ~VitalsReportWindow() override;

    void created() override;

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

    // Event handlers.
    void FormCreate();
    void bmbReportClick();
    void bmbSaveAsClick();
    void bmbPrintClick();

    static inline const char* const kInfoFile = "INFO.TXT";
    static inline const char* const kReadingsFile = "ICU.txt";

private:
    void setupPanels();
    void setupPatientGroup();
    void setupSaveGroup();
    void setupReportView();
    void setupTabOrder();
    void connectHandlers();

    // The account's fields when `number` (upper-cased) is well formed and
    // found; FInfoLineLeftOut tells whether INFO.TXT's last line was still
    // being written and was not looked at.
    std::optional<AccountFields> FindAccount(const QString& number);
    QTextDocument* newReportDocument();
    bool mayReplace(const QString& fileName) const;

    platform::Edition FEdition;
    bool FInfoLineLeftOut = false;
    // The document the view shows; the view only borrows it.
    std::unique_ptr<QTextDocument> FReport;
};

} // namespace vitals
