// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/window/dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <functional>

namespace platform::testing {

// A dialog host for tests: records every dialog with its caption and text, and
// answers from queues filled beforehand. An unqueued question gets the answer
// of a user who cancels (input: the preset; confirm: No; save and print: cancel).
class ScriptedDialogs : public DialogHost
{
public:
    enum class Kind { Message, Information, Error, Confirm, Input, Save, Print };
    struct Shown
    {
        Kind kind;
        QString caption;
        QString text; // the prompt for input
    };

    QList<Shown> shown;
    QQueue<std::optional<QString>> inputAnswers; // nullopt: Cancel
    QQueue<bool> confirmAnswers;
    QQueue<std::optional<QString>> saveAnswers;
    // Called with the printer; returns whether the user pressed Print.
    std::function<bool(QPrinter&, const PrintRequest&)> printAnswer;
    // A desk with a printer unless set otherwise.
    bool hasPrinter = true;
    SaveRequest lastSave;
    PrintRequest lastPrint;
    QuestionButtons lastConfirm;

    void message(const QString& caption, const QString& text) override;
    void information(const QString& text) override;
    void error(const QString& caption, const QString& text) override;
    bool confirm(const QString& caption, const QString& text, const QuestionButtons& buttons = {}) override;
    QString input(const QString& title, const QString& prompt, const QString& preset) override;
    std::optional<QString> saveFileName(const SaveRequest& request) override;
    bool setUpPrinter(QPrinter& printer, const PrintRequest& request) override;
    bool printerInstalled() override { return hasPrinter; }

    // The texts shown of one kind, in order.
    QStringList texts(Kind kind) const;
    QStringList errors() const { return texts(Kind::Error); }
    void clear() { shown.clear(); }
};

// Installs itself as the dialog host for its lifetime.
class ScriptedDialogsScope : public ScriptedDialogs
{
public:
    ScriptedDialogsScope()
        : FScope(*this)
    {
    }

private:
    ScopedDialogHost FScope;
};

} // namespace platform::testing
