// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "day/ward_day.h"

#include "platform/text/edition.h"
#include "platform/window/application.h"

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

namespace ward {

// The ward register's window: patients registered on one page and listed,
// transferred or discharged on the other. The window reads its controls,
// hands the work to the day (WardDay) and shows the result. Members and
// handlers carry the English edition's names; the Qt object names are each
// edition's own.
class WardRegisterWindow : public platform::Window
{
public:
    ~WardRegisterWindow() override;

    // Keeps the day on the disk from now on, first offering back the day of
    // a run that did not end properly.
    void created() override;

protected:
    explicit WardRegisterWindow(platform::Edition edition);

    // The Afrikaans edition's creation handler.
    void FormCreate();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupMenu();
    QWidget* setupRegistrationPage();
    QWidget* setupDischargePage();
    QGroupBox* setupRemoveBox(QWidget* page);
    void setupTabOrder();
    void setupAccessibleNames();
    void connectHandlers();

    void bmbRegisterClick();
    void btnReportClick();
    // Sets `key` to 0 to discard the typed character.
    void edtNrKeyPress(QChar& key);
    void bmbRemoveClick();
    void mnuQuitClick();

    // Fills the list view and the count label from the day.
    void ShowList();
    // Asks whether the day a run left behind is taken back, and keeps the
    // day from here on (WardDay::keepJournal).
    void KeepDayOnDisk();

    const platform::Edition FEdition;

    QAction* mnuQuit = nullptr;
    QTabWidget* pcVr2 = nullptr;
    QWidget* tbsRegistration = nullptr;
    QLabel* FNameLabel = nullptr;
    QLineEdit* edtName = nullptr;
    QCheckBox* chkPhysio = nullptr;
    QCheckBox* chkRadio = nullptr;
    QCheckBox* chkSpec = nullptr;
    QPushButton* bmbRegister = nullptr;
    QWidget* tbsDischarge = nullptr;
    QPushButton* btnReport = nullptr;
    QLabel* lblCount = nullptr;
    QLabel* FNumberLabel = nullptr;
    QLineEdit* edtNr = nullptr;
    QPushButton* bmbRemove = nullptr;
    QGroupBox* rgpTransfer = nullptr;
    QButtonGroup* FTransferChoice = nullptr;
    QTextEdit* redReport = nullptr;

    // The day's patients, counters and income; released with the window.
    WardDay FDay;
};

// The window of the given edition, as the program starts it.
std::unique_ptr<WardRegisterWindow> makeWardRegisterWindow(platform::Edition edition);

} // namespace ward
