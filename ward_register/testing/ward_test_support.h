// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/ward_register_window.h"

#include "testing/edition_facts.h"

#include "platform/window/application.h"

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

// One window of one edition, driven as a user drives it: through its controls.
class Ward
{
public:
    // A window of its own, built as the program builds it.
    explicit Ward(const EditionFacts& facts)
        : f(facts)
        , FOwned(ward::makeWardRegisterWindow(facts.edition))
        , FWindow(FOwned.get())
    {
        // Set before created() runs, so that the edition's title is in place from the window's
        // first handler on.
        platform::Application::setTitle(QString::fromLatin1(facts.title));
        FWindow->created();
    }

    // A window that the program's start owns.
    Ward(const EditionFacts& facts, platform::Window* running)
        : f(facts)
        , FWindow(running)
    {
    }

    // A reference, so the facts must outlive this object; kAfrikaans and kEnglish do.
    const EditionFacts& f;

    platform::Window* window() const { return FWindow; }
    void destroy()
    {
        // Frees a window built here. For one passed in, FOwned is already empty and only the
        // pointer is dropped. After this, child() must not be called, because it goes through
        // FWindow.
        FOwned.reset();
        FWindow = nullptr;
    }

    template <class T>
    T* child(const char* name) const
    {
        // A missing control ends the whole run with its name, which spares the helpers below a
        // null check.
        T* widget = FWindow->findChild<T*>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no control named %s", name);
        return widget;
    }
    QLineEdit* nameField() const { return child<QLineEdit>(f.nameField); }
    QLineEdit* numberField() const { return child<QLineEdit>("edtNr"); }
    QTextEdit* report() const { return child<QTextEdit>(f.report); }
    QLabel* countLabel() const { return child<QLabel>(f.countLabel); }
    QList<QRadioButton*> choices() const { return child<QWidget>(f.choice)->findChildren<QRadioButton*>(); }

    void registerPatient(const QString& name, bool physio, bool radio, bool specialist)
    {
        nameField()->setText(name);
        child<QCheckBox>(f.physio)->setChecked(physio);
        child<QCheckBox>(f.radio)->setChecked(radio);
        child<QCheckBox>(f.specialist)->setChecked(specialist);
        // click() runs the command before it returns, so its result can be read at once.
        child<QPushButton>(f.registerButton)->click();
    }

    // Registers P1, P2 and so on with physiotherapy alone, so equal balances leave the names to
    // tell the patients apart.
    void registerNumbered(int count)
    {
        for (int i = 1; i <= count; ++i)
            registerPatient(QStringLiteral("P%1").arg(i), true, false, false);
    }

    void remove(const QString& number, bool transfer)
    {
        numberField()->setText(number);
        // The first button means transfer, the second discharge.
        choices().at(transfer ? 0 : 1)->setChecked(true);
        child<QPushButton>(f.removeButton)->click();
    }

    // Presses the list button first, so the returned text is fresh and the count label is renewed
    // too.
    QString list()
    {
        child<QPushButton>(f.listButton)->click();
        return report()->toPlainText();
    }

    void quit() { child<QAction>(f.quitName)->trigger(); }

private:
    // Must stay declared before FWindow, which the first constructor initializes from it.
    std::unique_ptr<platform::Window> FOwned;
    platform::Window* FWindow;
};
