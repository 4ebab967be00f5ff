// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_dialog_host.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <memory>

namespace platform {

namespace {

// A CR starts a new line in the information dialog, two make an empty line.
QString withLineBreaks(QString text)
{
    // The pairs go first: were lone CRs replaced before them, "\r\n" would become two line feeds
    // and show an empty line. "a\r\nb\rc" becomes "a\nb\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// Qt sizes a message box by its text and leaves the caption only 50 pixels
// beyond its own width, which the frame's icon and buttons take, so a short
// message showed its caption cut short. This box is never narrower than its
// caption needs; it widens after each of Qt's own sizings.
class CaptionedMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    // QMessageBox handles the event first, so its own sizing is done before the width is compared
    // with the caption's.
    bool event(QEvent* event) override
    {
        const bool result = QMessageBox::event(event);
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::LayoutRequest:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::WindowTitleChange:
            widenForCaption();
            break;
        default:
            break;
        }
        return result;
    }

private:
    void widenForCaption()
    {
        const int wanted = QtDialogHost::widthForCaption(windowTitle(), screen());
        // A hidden box waits for its Show event, by which time it is visible. A box already wide
        // enough keeps the size Qt gave it, so this never narrows one.
        if (!isVisible() || width() >= wanted)
            return;
        // Wrapped text may need fewer lines at the new width, so the height is asked for again at
        // that width.
        const int height = layout() && layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(wanted)
                                                                     : this->height();
        setFixedSize(wanted, std::max(height, minimumSizeHint().height()));
    }
};

// The box has no parent, so the caller owns it.
QMessageBox* buildBox(QMessageBox::Icon icon, const QString& caption, const QString& text)
{
    auto* box = new CaptionedMessageBox(icon, caption, text, QMessageBox::Ok);
    // Text holding something like "<b>" shows as written and is not taken for markup.
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    // runOwned() deletes the box after exec(); a box that also deleted itself on closing would be
    // freed twice.
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    return box;
}

// Takes ownership of the dialog, which is gone on return. For a message box the result is the
// standard button pressed, which confirm() compares with Yes.
int runOwned(QDialog* dialog)
{
    std::unique_ptr<QDialog> owner(dialog);
    return owner->exec();
}

// "TextFile|*.txt|All|*" becomes Qt's "TextFile (*.txt);;All (*)".
QString qtFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Parts are taken in pairs, so a last name without a pattern is dropped and an empty filter
    // gives an empty string. "Text|*.txt;*.csv" becomes "Text (*.txt *.csv)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters.append(QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(u';', u' ')));
    return filters.join(QStringLiteral(";;"));
}

// The one copy that setPrinting() writes and the two printer calls read. As a local static it is
// built on first use, with both pointers null.
QtDialogHost::Printing& printing()
{
    static QtDialogHost::Printing given;
    return given;
}

} // namespace

// A caption 200 pixels wide under a bar 30 high wants 200 + 5 * 30 = 350, or 300 on a screen with
// 300 available. Without a screen nothing caps it.
int QtDialogHost::widthForCaption(const QString& caption, const QScreen* screen)
{
    // Frames commonly set their captions in bold, beside an icon and three
    // buttons about as wide as the caption bar is high.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int bar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int wanted = QFontMetrics(font).horizontalAdvance(caption) + 5 * bar;
    return screen ? std::min(wanted, screen->availableGeometry().width()) : wanted;
}

// The text goes in as given, without the CR handling of the information and error boxes.
QMessageBox* QtDialogHost::buildMessage(const QString& caption, const QString& text)
{
    return buildBox(QMessageBox::NoIcon, caption, text);
}

QMessageBox* QtDialogHost::buildInformation(const QString& text)
{
    return buildBox(QMessageBox::Information, QStringLiteral("Information"), withLineBreaks(text));
}

QMessageBox* QtDialogHost::buildError(const QString& caption, const QString& text)
{
    return buildBox(QMessageBox::Critical, caption, withLineBreaks(text));
}

QInputDialog* QtDialogHost::buildInput(const QString& title, const QString& prompt, const QString& preset)
{
    auto* dialog = new QInputDialog;
    dialog->setWindowTitle(title);
    dialog->setLabelText(prompt);
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setTextValue(preset);
    dialog->setOkButtonText(QStringLiteral("OK"));
    dialog->setCancelButtonText(QStringLiteral("Cancel"));
    if (auto* edit = dialog->findChild<QLineEdit*>()) {
        // A preset longer than 255 characters is cut here. Setting the limit can drop a selection,
        // so selectAll() comes after it and typing then replaces the whole preset.
        edit->setMaxLength(255);
        edit->selectAll();
    }
    return dialog;
}

QFileDialog* QtDialogHost::buildSave(const SaveRequest& request)
{
    auto* dialog = new QFileDialog(nullptr, request.caption, request.directory);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(qtFilter(request.filter));
    // A name typed without a suffix gets this one: with "txt", "notes" comes back as "notes.txt".
    dialog->setDefaultSuffix(request.defaultSuffix);
    // The program asks before replacing a file itself, through one place.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    return dialog;
}

// Blocks until the box is closed; which way it was closed is not passed on.
void QtDialogHost::message(const QString& caption, const QString& text)
{
    runOwned(buildMessage(caption, text));
}

void QtDialogHost::information(const QString& text)
{
    runOwned(buildInformation(text));
}

void QtDialogHost::error(const QString& caption, const QString& text)
{
    runOwned(buildError(caption, text));
}

QMessageBox* QtDialogHost::buildQuestion(const QString& caption, const QString& text, const QuestionButtons& buttons)
{
    auto* box = new CaptionedMessageBox(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    // The default button is the one Enter presses.
    box->setDefaultButton(buttons.yesIsDefault ? QMessageBox::Yes : QMessageBox::No);
    // Qt's own captions are English; an edition's question speaks its language.
    if (!buttons.yes.isEmpty())
        box->button(QMessageBox::Yes)->setText(buttons.yes);
    // An empty caption keeps Qt's own. A new caption changes only the label: the button still
    // answers as Yes or No.
    if (!buttons.no.isEmpty())
        box->button(QMessageBox::No)->setText(buttons.no);
    return box;
}

// Escape or the close box counts as No, since Qt takes the only button with the No role as the way
// out.
bool QtDialogHost::confirm(const QString& caption, const QString& text, const QuestionButtons& buttons)
{
    return runOwned(buildQuestion(caption, text, buttons)) == QMessageBox::Yes;
}

// Cancelling gives back the preset, so a caller can't tell it from OK on an unchanged text.
QString QtDialogHost::input(const QString& title, const QString& prompt, const QString& preset)
{
    std::unique_ptr<QInputDialog> dialog(buildInput(title, prompt, preset));
    return dialog->exec() == QDialog::Accepted ? dialog->textValue() : preset;
}

std::optional<QString> QtDialogHost::saveFileName(const SaveRequest& request)
{
    std::unique_ptr<QFileDialog> dialog(buildSave(request));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    // A relative name is resolved against the process's current folder: in /home/a, "b/../c.txt"
    // becomes "/home/a/c.txt".
    return QDir::cleanPath(QDir::current().absoluteFilePath(dialog->selectedFiles().constFirst()));
}

// Replaces both functions together; a member left null in `given` switches that part off again.
void QtDialogHost::setPrinting(const Printing& given)
{
    printing() = given;
}

// Without a given check the answer is false; otherwise the check runs anew at each call.
bool QtDialogHost::printerInstalledHere()
{
    return printing().printerInstalled && printing().printerInstalled();
}

// False also when no print dialog was given, so callers see that case and a cancelled dialog
// alike.
bool QtDialogHost::setUpPrinter(QPrinter& printer, const PrintRequest& request)
{
    return printing().setUpPrinter && printing().setUpPrinter(printer, request);
}

} // namespace platform
