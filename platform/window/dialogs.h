// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/text/dialog_requests.h"

#include <QString>
#include <optional>

class QPrinter;

namespace platform {

// Every modal interaction of the programs goes through the current host, so
// that a test can answer it and read its text without a person. The real host
// (QtDialogHost) shows Qt's dialogs; tests install ScriptedDialogs.
class DialogHost
{
public:
    virtual ~DialogHost() = default;

    // Plain message box: no icon, one "OK".
    virtual void message(const QString& caption, const QString& text) = 0;
    // Caption "Information", information icon, one "OK"; a CR starts a line.
    virtual void information(const QString& text) = 0;
    // Error icon, one "OK".
    virtual void error(const QString& caption, const QString& text) = 0;
    // Yes/No question, No the default; true for Yes.
    virtual bool confirm(const QString& caption, const QString& text, const QuestionButtons& buttons = {}) = 0;
    // One field preset and selected, at most 255 characters; "OK" gives the
    // field, "Cancel", Escape or closing give the preset.
    virtual QString input(const QString& title, const QString& prompt, const QString& preset) = 0;
    // The chosen file's absolute path, or nothing when cancelled.
    virtual std::optional<QString> saveFileName(const SaveRequest& request) = 0;
    // Lets the user set up the printer; false when cancelled.
    virtual bool setUpPrinter(QPrinter& printer, const PrintRequest& request) = 0;
    // Whether the machine has a printer for the print dialog to offer; asked
    // of the host, so that a test can set a desk up with or without one.
    virtual bool printerInstalled();
};

DialogHost& dialogs();

// Installs a host for the lifetime of this object (tests), then restores the previous one.
class ScopedDialogHost
{
public:
    explicit ScopedDialogHost(DialogHost& host);
    ~ScopedDialogHost();
    ScopedDialogHost(const ScopedDialogHost&) = delete;
    ScopedDialogHost& operator=(const ScopedDialogHost&) = delete;

private:
    DialogHost* FPrevious;
};

// The program-facing calls: captions come from the application title.
void showMessage(const QString& text);
void showInformation(const QString& text);
// A yes-or-no question; true for yes. Without buttons Qt's own "Yes"/"No".
bool askYesNo(const QString& text, const QuestionButtons& buttons = {});
QString inputBox(const QString& title, const QString& prompt, const QString& preset);

// Text of the default error report: the message, plus a full stop when its last
// character's code is above that of the full stop.
QString errorReportText(const QString& message);
void reportError(const QString& message);

} // namespace platform
