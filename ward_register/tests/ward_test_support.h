// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ward_register_window.h"

#include "platform/application.h"
#include "platform/edition.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSize>
#include <QTextEdit>
#include <QtTest>
#include <memory>

// What a user of each edition sees, written out here rather than read from the
// program's own table, so that a wrong text in the program shows.
struct EditionFacts
{
    // Chooses the window that Ward builds, and is the value editionRow puts in the first data
    // column, from which factsOf finds the facts again.
    platform::Edition edition;
    // Prefix of the test row names, as in "af: some case".
    const char* tag;
    const char* title;
    const char* caption;
    QSize client;
    const char* quitName;
    const char* quitText;
    // Object names are what child() searches for, while the captions beside them are what the user
    // reads. Both differ by edition, so each has its own field.
    const char* registrationPageName;
    const char* registrationPage;
    const char* dischargePageName;
    const char* dischargePage;
    const char* nameField;
    const char* physio;
    const char* radio;
    const char* specialist;
    const char* registerButton;
    const char* registerText;
    const char* listButton;
    const char* listText;
    const char* countLabel;
    const char* countUnknown;
    // The window appends the number of patients, so three patients give "Count = 3".
    const char* countPrefix;
    const char* removeButton;
    const char* removeText;
    const char* choice;
    const char* transferItem;
    const char* dischargeItem;
    const char* report;
    const char* reportFont;
    int reportHeight;
    int numberWidth;
    const char* tableFull;
    const char* noTreatment;
    const char* noName;
    const char* header;
    // Ends in "1.." because the window appends the highest number in use: with three patients the
    // user reads "Invalid Input: 1..3".
    const char* invalid;
    const char* transferFile;
    // Begins with a space, since the window joins it to the text that the day returns for the
    // patient.
    const char* transferred;
    const char* discharged;
    const char* dateLabel;
    const char* todayLabel;
    const char* transferredLabel;
    const char* dischargedLabel;
    const char* incomeLabel;
};

// The values are matched to the fields by position alone. Nearly all are const char*, so two
// swapped texts still compile and only show up as failing tests; a new field needs its value at
// the same place in both tables.
inline const EditionFacts kAfrikaans{
    platform::Edition::Afrikaans, "af", "Ward_register_af", "VRAAG 2 - {MEMORANDUM}", QSize(585, 549),
    "Verlaatprogram1", "Verlaat program", "tbsRegistrasie", "Registrasie", "tbsOntslag", "Ontslag",
    "edtNaam", "chkFisio", "chkRadio", "chkSpes", "bmbRegistreer", "&Registreer", "btnNaamlys", "Naamlys",
    "lblAantal", "Aantal = ? ", "Aantal = ", "bmbVerwyder", "Verwyder", "rgpOntslaan", "Waakeenheid", "Ontslaan",
    "redNaamlys", "Courier New", 387, 79,
    "Die maksimum aantal pasiente van 50 is bespreek.", "Moetr vir tenminste EEN behandeling registreer!",
    "Die naam van die pasient is nie ingevul nie.", "Pasient\tBalans", "Ongeldige toevoer: 1..",
    "WaakEenheid.txt", " is oorgeplaas na waakeenheid.", " is ontslaan.",
    "Datum: ", "Pasiente vir die dag = ", "Aantal oorgeplaas na waakeenheid = ", "Aantal ontslaan = ",
    "Totale inkomste = "};

// The window and the report are each 40 pixels taller than in the Afrikaans facts (589 against
// 549, 427 against 387), so the space above the report is the same in both.
inline const EditionFacts kEnglish{
    platform::Edition::English, "en", "Ward_register_en", "QUESTION 2 - {your name}", QSize(585, 589),
    "mnuQuit", "QUIT", "tbsRegistration", "Registration", "tbsDischarge", "Discharge",
    "edtName", "chkPhysio", "chkRadio", "chkSpec", "bmbRegister", "&Register", "btnReport", "List of Names",
    "lblCount", "Count = ?", "Count = ", "bmbRemove", "Discharge", "rgpTransfer", "ICU", "Disharge",
    "redReport", "Arial", 427, 40,
    "Maximum of 50 patients per day.", "Must register for at least one treatment!",
    "The name of the patient not filled in.", "Patient\tBalance", "Invalid Input: 1..",
    "ICUWARD.txt", " is transfered to ICU.", " is discharged.",
    "Date: ", "Number of patients = ", "Number of transfered to ICU = ", "Number discharged = ",
    "Total income = "};

// Returns a reference to one of the two constants above, which live as long as the program, so a
// Ward may keep it.
inline const EditionFacts& factsOf(platform::Edition edition)
{
    // Whatever is not Afrikaans gets the English facts, the same split that makeWardRegisterWindow
    // makes.
    return edition == platform::Edition::Afrikaans ? kAfrikaans : kEnglish;
}

// One window of one edition, driven as a user drives it: through its controls.
class Ward
{
public:
    // A window of its own, built as the program builds it.
    explicit Ward(const EditionFacts& facts)
        : f(facts)
        , FOwned(makeWardRegisterWindow(facts.edition))
        , FWindow(FOwned.get())
    {
        // The title is set before created() runs, so whatever created() does already finds this
        // edition's title in place.
        platform::Application::setTitle(QString::fromLatin1(facts.title));
        // The factory only constructs the window. created() is virtual and has to follow as a
        // separate call, when the derived object is complete.
        FWindow->created();
    }

    // A window that the program's start owns.
    Ward(const EditionFacts& facts, platform::Window* running)
        : f(facts)
        , FWindow(running)
    {
    }

    // A reference, not a copy: the facts must outlive the Ward, which the two constants above do.
    const EditionFacts& f;

    platform::Window* window() const { return FWindow; }
    void destroy()
    {
        // Deletes a window that this Ward built. For a window owned by the program's start FOwned
        // is empty, and only the pointer below is dropped.
        FOwned.reset();
        // From here on window() returns null and the control helpers must not be used, as they
        // search through this pointer.
        FWindow = nullptr;
    }

    // Finds a control anywhere below the window by object name and type. Both must match, so
    // asking for the wrong type fails just as a wrong name does.
    template <class T>
    T* child(const char* name) const
    {
        T* widget = FWindow->findChild<T*>(QString::fromLatin1(name));
        // Stops the whole test program and names the missing control, so callers can use the
        // result without testing it for null.
        if (!widget)
            qFatal("no control named %s", name);
        return widget;
    }
    QLineEdit* nameField() const { return child<QLineEdit>(f.nameField); }
    // This name is the same in both editions, so it is not among the facts.
    QLineEdit* numberField() const { return child<QLineEdit>("edtNr"); }
    QTextEdit* report() const { return child<QTextEdit>(f.report); }
    QLabel* countLabel() const { return child<QLabel>(f.countLabel); }
    // The buttons come in the order in which the window created them: transfer first, then
    // discharge. remove() relies on that order.
    QList<QRadioButton*> choices() const { return child<QWidget>(f.choice)->findChildren<QRadioButton*>(); }

    // Sets every input of the page, ticked or not, so nothing left over from an earlier
    // registration slips into this one.
    void registerPatient(const QString& name, bool physio, bool radio, bool specialist)
    {
        nameField()->setText(name);
        child<QCheckBox>(f.physio)->setChecked(physio);
        child<QCheckBox>(f.radio)->setChecked(radio);
        child<QCheckBox>(f.specialist)->setChecked(specialist);
        child<QPushButton>(f.registerButton)->click();
    }

    // Registers P1, P2 and so on up to count, each for physiotherapy only; a count of 0 registers
    // no one.
    void registerNumbered(int count)
    {
        for (int i = 1; i <= count; ++i)
            registerPatient(QStringLiteral("P%1").arg(i), true, false, false);
    }

    // Takes the number as text so that a test can also enter something that is not a valid number.
    // setText sends no key presses, so the field's key filter does not see it.
    void remove(const QString& number, bool transfer)
    {
        numberField()->setText(number);
        // Checking one button of the exclusive group unchecks the other.
        choices().at(transfer ? 0 : 1)->setChecked(true);
        child<QPushButton>(f.removeButton)->click();
    }

    // Each paragraph becomes one line of the returned text. With two patients that is the header,
    // two lines and a closing line break, since the list ends in an empty paragraph.
    QString list()
    {
        child<QPushButton>(f.listButton)->click();
        return report()->toPlainText();
    }

    // Triggers the menu item directly, without opening the menu bar.
    void quit() { child<QAction>(f.quitName)->trigger(); }

private:
    // Must stay declared before FWindow, because the first constructor initializes FWindow from
    // it. Empty when the window belongs to the program's start.
    std::unique_ptr<platform::Window> FOwned;
    platform::Window* FWindow;
};

// Rows for both editions under one name each.
inline QTestData& editionRow(const EditionFacts& facts, const char* what)
{
    // The test's first data column must therefore be a platform::Edition. The returned row lets
    // the caller append the remaining columns with <<.
    return QTest::addRow("%s: %s", facts.tag, what) << facts.edition;
}

// Calls fill once per edition, Afrikaans first, with the new row and that edition's facts, so that
// expected texts can be taken from the facts while the case is written only once.
template <class Fill>
void addBothEditions(const char* what, Fill fill)
{
    for (const EditionFacts* facts : {&kAfrikaans, &kEnglish})
        fill(editionRow(*facts, what), *facts);
}
