// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs.h"

#include "application.h"
#include "qt_dialog_host.h"

namespace platform {

namespace {
// Returns the pointer itself by reference, so ScopedDialogHost can swap the host that dialogs()
// reads on its next call.
DialogHost*& currentHost()
{
    static QtDialogHost real;
    static DialogHost* host = &real;
    return host;
}
} // namespace

bool DialogHost::printerInstalled()
{
    return QtDialogHost::printerInstalledHere();
}

DialogHost& dialogs()
{
    return *currentHost();
}

// The initializer saves the old host before the body replaces it, so nested scopes must end in
// reverse order; `host` must outlive this object.
ScopedDialogHost::ScopedDialogHost(DialogHost& host)
    : FPrevious(currentHost())
{
    currentHost() = &host;
}

ScopedDialogHost::~ScopedDialogHost()
{
    currentHost() = FPrevious;
}

void showMessage(const QString& text)
{
    dialogs().message(Application::title(), text);
}

bool askYesNo(const QString& text, const QuestionButtons& buttons)
{
    return dialogs().confirm(Application::title(), text, buttons);
}

void showInformation(const QString& text)
{
    dialogs().information(text);
}

QString inputBox(const QString& title, const QString& prompt, const QString& preset)
{
    return dialogs().input(title, prompt, preset);
}

QString errorReportText(const QString& message)
{
    // back() needs a non-empty string, hence the first test. "Disk full" ends in 'l' (108, above
    // 46) and gains a stop; "Stop!" ends in '!' (33) and stays unchanged.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void reportError(const QString& message)
{
    dialogs().error(Application::title(), errorReportText(message));
}

} // namespace platform
