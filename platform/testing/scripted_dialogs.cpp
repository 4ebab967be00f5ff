// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripted_dialogs.h"

namespace platform::testing {

void ScriptedDialogs::message(const QString& caption, const QString& text)
{
    shown.append({Kind::Message, caption, text});
}

void ScriptedDialogs::information(const QString& text)
{
    shown.append({Kind::Information, QStringLiteral("Information"), text});
}

void ScriptedDialogs::error(const QString& caption, const QString& text)
{
    shown.append({Kind::Error, caption, text});
}

bool ScriptedDialogs::confirm(const QString& caption, const QString& text, const QuestionButtons& buttons)
{
    // Stands beside the list because a Shown entry has no place for the buttons; a second question
    // overwrites it.
    lastConfirm = buttons;
    shown.append({Kind::Confirm, caption, text});
    // The queue is checked first because dequeue on an empty QQueue is not allowed.
    return confirmAnswers.isEmpty() ? false : confirmAnswers.dequeue();
}

QString ScriptedDialogs::input(const QString& title, const QString& prompt, const QString& preset)
{
    // The prompt goes in as the entry's text; the preset is not recorded.
    shown.append({Kind::Input, title, prompt});
    if (inputAnswers.isEmpty())
        return preset;
    // A queued nullopt and an empty queue both give the preset back, while a queued empty string
    // is returned as empty text.
    const std::optional<QString> answer = inputAnswers.dequeue();
    return answer ? *answer : preset;
}

std::optional<QString> ScriptedDialogs::saveFileName(const SaveRequest& request)
{
    lastSave = request;
    shown.append({Kind::Save, request.caption, request.directory});
    // Empty queue and queued nullopt both mean that no file was chosen.
    return saveAnswers.isEmpty() ? std::nullopt : saveAnswers.dequeue();
}

bool ScriptedDialogs::setUpPrinter(QPrinter& printer, const PrintRequest& request)
{
    lastPrint = request;
    shown.append({Kind::Print, QString(), QString()});
    // The test on printAnswer is needed because calling an empty std::function throws
    // std::bad_function_call.
    return printAnswer ? printAnswer(printer, request) : false;
}

QStringList ScriptedDialogs::texts(Kind kind) const
{
    QStringList result;
    for (const Shown& s : shown)
        if (s.kind == kind)
            result.append(s.text);
    return result;
}

} // namespace platform::testing
