// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "patient_record.h"

#include "platform/application.h"
#include "platform/edition.h"

#include <array>
#include <memory>

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTextEdit;

// The ward register: the day's patients in memory, registered on one page and
// listed, transferred or discharged on the other. Members and handlers carry
// the English edition's names; the Qt object names are each edition's own.
class WardRegisterWindow : public platform::Window
{
public:
    static constexpr int kMaxPatients = 50;

    explicit WardRegisterWindow(platform::Edition edition);
    ~WardRegisterWindow() override;


protected:
    // The Afrikaans edition's creation handler.
    void FormCreate();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupMenu();
    QWidget* setupRegistrationPage();
    QWidget* setupDischargePage();
    QGroupBox* setupRemoveBox(QWidget* page);
    void setupTabOrder();
    void connectHandlers();

    void bmbRegisterClick();
    void btnReportClick();
    // Sets `key` to 0 to discard the typed character.
    void edtNrKeyPress(QChar& key);
    void bmbRemoveClick();
    void mnuQuitClick();

    std::unique_ptr<PatientRecord> NewPatient() const;
    // Appends the patient's line to the ward-transfer file; raises InOutError
    // and then leaves the file as it was.
    void TransferToWard(const PatientRecord& patient) const;
    void ReleasePatient(int number);

    const platform::Edition FEdition;

    QAction* mnuQuit = nullptr;
    QTabWidget* pcVr2 = nullptr;
    QWidget* tbsRegistration = nullptr;
    QLineEdit* edtName = nullptr;
    QCheckBox* chkPhysio = nullptr;
    QCheckBox* chkRadio = nullptr;
    QCheckBox* chkSpec = nullptr;
    QPushButton* bmbRegister = nullptr;
    QWidget* tbsDischarge = nullptr;
    QPushButton* btnReport = nullptr;
    QLabel* lblCount = nullptr;
    QLineEdit* edtNr = nullptr;
    QPushButton* bmbRemove = nullptr;
    QGroupBox* rgpTransfer = nullptr;
    QButtonGroup* FTransferChoice = nullptr;
    QTextEdit* redReport = nullptr;

    // Slot n of the day's table is FPatients[n - 1]; slots 1..FCount are
    // filled in order of registration, the rest empty. The window owns the
    // records, so they are released however it closes.
    std::array<std::unique_ptr<PatientRecord>, kMaxPatients> FPatients;
    int FCount = 0;
    int FPatientsToday = 0;
    int FTransferred = 0;
    int FDischarged = 0;
    double FIncome = 0.0;
};

// Afrikaans edition
class TVRAAG2 : public WardRegisterWindow
{
public:
    TVRAAG2() : WardRegisterWindow(platform::Edition::Afrikaans) {}
    void created() override { FormCreate(); }
};

// English edition
class TQUESTION2 : public WardRegisterWindow
{
public:
    TQUESTION2() : WardRegisterWindow(platform::Edition::English) {}
};

// The window of the given edition, as the program starts it.
std::unique_ptr<platform::Window> makeWardRegisterWindow(platform::Edition edition);
