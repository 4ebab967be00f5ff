// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs.h"

class QMessageBox;
class QInputDialog;
class QFileDialog;
class QPrintDialog;
class QPrinter;
class QScreen;

namespace platform {

// Shows the real Qt dialogs, modal and centred on the screen.
class QtDialogHost : public DialogHost
{
public:
    void message(const QString& caption, const QString& text) override;
    void information(const QString& text) override;
    void error(const QString& caption, const QString& text) override;
    bool confirm(const QString& caption, const QString& text, const QuestionButtons& buttons = {}) override;
    QString input(const QString& title, const QString& prompt, const QString& preset) override;
    std::optional<QString> saveFileName(const SaveRequest& request) override;
    bool setUpPrinter(QPrinter& printer, const PrintRequest& request) override;

    // The dialogs themselves, built but not shown, so that tests can check
    // their captions, icons and buttons.
    static QMessageBox* buildMessage(const QString& caption, const QString& text);
    static QMessageBox* buildInformation(const QString& text);
    static QMessageBox* buildError(const QString& caption, const QString& text);
    static QMessageBox* buildQuestion(const QString& caption, const QString& text, const QuestionButtons& buttons);
    static QInputDialog* buildInput(const QString& title, const QString& prompt, const QString& preset);
    static QFileDialog* buildSave(const SaveRequest& request);
    // In print_dialog.cpp, with Qt's print support.
    static QPrintDialog* buildPrint(QPrinter& printer, const PrintRequest& request);

    // The print dialog and the printer check, given by usePrintDialog()
    // (print_dialog.h) in a program that prints; none until then.
    struct Printing
    {
        bool (*setUpPrinter)(QPrinter& printer, const PrintRequest& request) = nullptr;
        bool (*printerInstalled)() = nullptr;
    };
    static void setPrinting(const Printing& given);
    static bool printerInstalledHere();

    // The width below which a message box would show its caption cut short:
    // the caption in the frame's font with room for the frame's icon and
    // buttons, at most the screen's width.
    static int widthForCaption(const QString& caption, const QScreen* screen);
};

} // namespace platform
