// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/ward_register_window.h"

#include "day/ward_lines.h"
#include "day/ward_texts.h"
#include "window/patient_list.h"
#include "window/tquestion2.h"
#include "window/tvraag2.h"

#include "platform/regional/conversions.h"
#include "platform/regional/formats.h"
#include "platform/regional/regional_settings.h"
#include "platform/window/anchor_layout.h"
#include "platform/window/buttons.h"
#include "platform/window/dialogs.h"
#include "platform/window/dispatch.h"
#include "platform/window/named.h"
#include "platform/window/reading.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>

namespace ward {

using platform::Anchor;

namespace {

// Ids of the two radio buttons in FTransferChoice. bmbRemoveClick compares the checked id with the
// first one, so the buttons must be added to the group under these same ids.
constexpr int kTransferId = 0;
constexpr int kDischargeId = 1;

// The character a key press types, or a null character for keys that move or
// edit without typing one (arrows, Delete, Tab, the field's own chords), which
// the key filter never sees.
QChar typedCharacter(const QKeyEvent& event)
{
    // Handled by key code before the modifiers are looked at, so Ctrl+Backspace also counts as a
    // backspace.
    switch (event.key()) {
    case Qt::Key_Backspace:
        return QChar(8);
    // Qt gives some of these keys a text of their own. Without this case the filter would take
    // that for a character that is not a digit and swallow the key, and Tab could no longer leave
    // the field.
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return {};
    default:
        break;
    }
    // Pasting by keyboard must not type past the filter; the field's other
    // chords (select all, copy, cut, undo) type nothing and pass.
    if (event.matches(QKeySequence::Paste))
        return QChar(22);
    // Must come after the paste test: Ctrl+V would otherwise return null here and pass the filter.
    if (event.modifiers() & Qt::ControlModifier)
        return {};
    // Keys such as the arrows or Shift alone have no text and fall through to the null character.
    if (!event.text().isEmpty())
        return event.text().front();
    return {};
}

using platform::named;

} // namespace

// Builds the whole window but does not look for an earlier day. That waits for created(), which is
// virtual and may ask the user a question.
WardRegisterWindow::WardRegisterWindow(platform::Edition edition)
    : FEdition(edition)
    , FDay(edition)
{
    setWindowTitle(kTexts.caption(FEdition));
    // Controls without a font of their own inherit this one; the remove box and the report set
    // theirs.
    platform::setPixelFont(this, QStringLiteral("Tahoma"), 16);
    setupMenu();

    // Has to exist before the pages are built, because setupRegistrationPage passes it on to the
    // register button.
    pcVr2 = named(new QTabWidget(this), QStringLiteral("pcVr2"));
    platform::keepDesignedPageSize(pcVr2, kTexts.clientSize(FEdition), kTexts.pageSize(FEdition));
    pcVr2->addTab(setupRegistrationPage(), kTexts.registrationPageCaption(FEdition));
    pcVr2->addTab(setupDischargePage(), kTexts.dischargePageCaption(FEdition));
    setCentralWidget(pcVr2);

    // Comes after the pages have joined the window. They are created without a parent, and Qt sets
    // a tab order only between widgets of the same window.
    setupTabOrder();
    // Reads the captions back from the tabs, so it too needs both pages to be added.
    setupAccessibleNames();
    connectHandlers();

    // The editions open on different pages: Afrikaans on registration with the register button
    // focused, English on discharge with the list button focused.
    const bool afrikaans = FEdition == platform::Edition::Afrikaans;
    pcVr2->setCurrentWidget(afrikaans ? tbsRegistration : tbsDischarge);
    (afrikaans ? bmbRegister : btnReport)->setFocus();
    setDesignedGeometry(kTexts.clientSize(FEdition).width(), kTexts.clientSize(FEdition).height());
}

WardRegisterWindow::~WardRegisterWindow() = default;

void WardRegisterWindow::setupMenu()
{
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    // Its first letter underlined, and the desktop's quit keys, so that the
    // keyboard reaches the day's summary without opening the bar.
    mnuQuit = menuBar()->addAction(u'&' + kTexts.quitItemCaption(FEdition));
    mnuQuit->setObjectName(kTexts.quitItemName(FEdition));
    mnuQuit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

// Places the controls at their designed pixel positions. The page is returned without a parent,
// and the tab widget takes ownership when it is added.
QWidget* WardRegisterWindow::setupRegistrationPage()
{
    tbsRegistration = named(new QWidget, kTexts.registrationPageName(FEdition));
    auto* layout = new platform::AnchorLayout(tbsRegistration, kTexts.pageSize(FEdition));

    FNameLabel = named(new QLabel(kTexts.nameLabel(FEdition), tbsRegistration), QStringLiteral("Label1"));
    layout->place(FNameLabel, QRect(48, 32, 41, 19));
    edtName = named(new QLineEdit(tbsRegistration), kTexts.nameFieldName(FEdition));
    layout->place(edtName, QRect(95, 32, 218, 27));

    auto* box = named(new QGroupBox(kTexts.treatmentBox(FEdition), tbsRegistration), QStringLiteral("GroupBox1"));
    layout->place(box, QRect(64, 80, 249, 137));
    // The box has its own layout, so the check boxes are placed relative to the box. This size
    // must stay equal to that of the rectangle above.
    auto* boxLayout = new platform::AnchorLayout(box, QSize(249, 137));
    chkPhysio = named(new QCheckBox(kTexts.physioCaption(FEdition), box), kTexts.physioName(FEdition));
    boxLayout->place(chkPhysio, QRect(24, 32, 147, 25));
    chkRadio = named(new QCheckBox(kTexts.radioCaption(FEdition), box), kTexts.radioName(FEdition));
    boxLayout->place(chkRadio, QRect(24, 64, 147, 25));
    chkSpec = named(new QCheckBox(kTexts.specialistCaption(FEdition), box), kTexts.specialistName(FEdition));
    boxLayout->place(chkSpec, QRect(24, 96, 147, 25));

    bmbRegister = named(platform::makeOkButton(tbsRegistration, kTexts.registerCaption(FEdition), pcVr2),
                        kTexts.registerName(FEdition));
    // Anchored to the right and bottom edges, unlike the other controls of this page, which name
    // no anchors.
    layout->place(bmbRegister, kTexts.registerRect(FEdition), platform::Anchors(Anchor::Right) | Anchor::Bottom);
    return tbsRegistration;
}

QWidget* WardRegisterWindow::setupDischargePage()
{
    tbsDischarge = named(new QWidget, kTexts.dischargePageName(FEdition));
    auto* layout = new platform::AnchorLayout(tbsDischarge, kTexts.pageSize(FEdition));

    btnReport = named(new QPushButton(kTexts.listCaption(FEdition), tbsDischarge), kTexts.listName(FEdition));
    layout->place(btnReport, kTexts.listRect(FEdition));
    // No number is shown until ShowList runs; registering a patient does not touch this label.
    lblCount = named(new QLabel(kTexts.countUnknown(FEdition), tbsDischarge), kTexts.countLabelName(FEdition));
    layout->place(lblCount, kTexts.countRect(FEdition));
    // The size 315 by 105 is repeated in setupRemoveBox as the design size of the box's layout;
    // change both together.
    layout->place(setupRemoveBox(tbsDischarge), QRect(126, 3, 315, 105));

    redReport = named(new QTextEdit(tbsDischarge), kTexts.reportName(FEdition));
    platform::setPixelFont(redReport, kTexts.reportFont(FEdition), 16);
    // With the bar always there, the width left for the text stays the same however many patients
    // are listed.
    redReport->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Otherwise Tab would type a tab character into the list and keep the keyboard focus there.
    redReport->setTabChangesFocus(true);
    layout->dock(redReport, platform::Dock::Bottom, kTexts.reportHeight(FEdition));
    return tbsDischarge;
}

// Holds the number field, the remove button and the choice between transfer and discharge.
// Positions are relative to the box, and those of the radio buttons to the inner choice box.
QGroupBox* WardRegisterWindow::setupRemoveBox(QWidget* page)
{
    auto* box = named(new QGroupBox(kTexts.removeBox(FEdition), page), QStringLiteral("GroupBox2"));
    platform::setPixelFont(box, QStringLiteral("Tahoma"), 13);
    auto* layout = new platform::AnchorLayout(box, QSize(315, 105));

    FNumberLabel = named(new QLabel(QStringLiteral("#"), box), QStringLiteral("Label3"));
    layout->place(FNumberLabel, QRect(32, 25, 9, 16));
    edtNr = named(new QLineEdit(QStringLiteral("0"), box), QStringLiteral("edtNr"));
    // Sends the field's events through eventFilter first, which is what restricts typing to
    // digits.
    edtNr->installEventFilter(this);
    layout->place(edtNr, kTexts.numberRect(FEdition));
    bmbRemove = named(new QPushButton(kTexts.removeCaption(FEdition), box), kTexts.removeName(FEdition));
    layout->place(bmbRemove, QRect(32, 63, 97, 31));

    rgpTransfer = named(new QGroupBox(box), kTexts.choiceName(FEdition));
    layout->place(rgpTransfer, kTexts.choiceRect(FEdition));
    // Takes its size from the same rectangle as the box, so the two cannot drift apart.
    auto* choiceLayout = new platform::AnchorLayout(rgpTransfer, kTexts.choiceRect(FEdition).size());
    // Not a widget but the logic that keeps just one of the two buttons checked and tells which by
    // its id.
    FTransferChoice = new QButtonGroup(this);
    // Created before the discharge button; the tests pick the buttons by this order.
    auto* transfer = new QRadioButton(kTexts.transferItem(FEdition), rgpTransfer);
    auto* discharge = new QRadioButton(kTexts.dischargeItem(FEdition), rgpTransfer);
    FTransferChoice->addButton(transfer, kTransferId);
    FTransferChoice->addButton(discharge, kDischargeId);
    choiceLayout->place(transfer, QRect(8, 16, 113, 24));
    choiceLayout->place(discharge, QRect(8, 42, 113, 24));
    // Gives the group a checked button from the start. As it is exclusive, a click cannot clear it
    // again, so bmbRemoveClick always finds one of the two ids.
    transfer->setChecked(true);
    return box;
}

// Each call places its second widget right after its first, so the calls must follow the chain
// from front to back. There is one chain per page.
void WardRegisterWindow::setupTabOrder()
{
    QWidget::setTabOrder(bmbRegister, edtName);
    QWidget::setTabOrder(edtName, chkPhysio);
    QWidget::setTabOrder(chkPhysio, chkRadio);
    QWidget::setTabOrder(chkRadio, chkSpec);

    QWidget::setTabOrder(btnReport, redReport);
    QWidget::setTabOrder(redReport, edtNr);
    QWidget::setTabOrder(edtNr, bmbRemove);
    QWidget::setTabOrder(bmbRemove, FTransferChoice->button(kTransferId));
}

// The fields' labels are their buddies, which is how a screen reader ties a
// caption to a field; the names say the same where the caption is only "#",
// and the label too, as a reader speaks a field by its label. A page is
// named by its tab, which a reader tells when the focus enters the page.
void WardRegisterWindow::setupAccessibleNames()
{
    FNameLabel->setBuddy(edtName);
    edtName->setAccessibleName(kTexts.nameLabel(FEdition));
    FNumberLabel->setBuddy(edtNr);
    FNumberLabel->setAccessibleName(kTexts.numberAccessible(FEdition));
    edtNr->setAccessibleName(kTexts.numberAccessible(FEdition));
    // The report has no label to be its buddy, so this name is all that a reader has to announce
    // it.
    redReport->setAccessibleName(kTexts.reportAccessible(FEdition));
    platform::readFromTheTopWhenTabbedInto(redReport);
    for (int page = 0; page < pcVr2->count(); ++page)
        platform::nameAsPage(pcVr2->widget(page), pcVr2->tabText(page));
}

// The radio buttons and check boxes have no handlers: their state is read when a button is
// clicked.
void WardRegisterWindow::connectHandlers()
{
    platform::onEvent(bmbRegister, &QPushButton::clicked, this, &WardRegisterWindow::bmbRegisterClick);
    platform::onEvent(btnReport, &QPushButton::clicked, this, &WardRegisterWindow::btnReportClick);
    platform::onEvent(bmbRemove, &QPushButton::clicked, this, &WardRegisterWindow::bmbRemoveClick);
    platform::onEvent(mnuQuit, &QAction::triggered, this, &WardRegisterWindow::mnuQuitClick);
}

// TVRAAG2::created calls this before the base class looks for a day left behind. In the other
// order the reset would come after a restored day had been handed over.
void WardRegisterWindow::FormCreate()
{
    FDay.resetCounters();
}

void WardRegisterWindow::created()
{
    KeepDayOnDisk();
}

// Returning true swallows the event. A typed 7 stays in key and reaches the field; a typed x is
// set to null by edtNrKeyPress and goes no further.
bool WardRegisterWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtNr && event->type() == QEvent::KeyPress) {
        QChar key = typedCharacter(*static_cast<QKeyEvent*>(event));
        // Has to return before the filter runs: a null key afterwards means "discard", so arrows
        // and Tab would be swallowed as well.
        if (key.isNull())
            return false;
        edtNrKeyPress(key);
        return key.isNull();
    }
    return platform::Window::eventFilter(watched, event);
}

// The day decides and this handler only reports a refusal. After a success it shows nothing, and
// it leaves the inputs and the list as they were.
void WardRegisterWindow::bmbRegisterClick()
{
    switch (
        FDay.registerPatient(edtName->text(), chkPhysio->isChecked(), chkRadio->isChecked(), chkSpec->isChecked())) {
    case WardDay::Registration::Registered:
        break;
    case WardDay::Registration::TableFull:
        platform::showMessage(kTexts.tableFull(FEdition));
        break;
    case WardDay::Registration::NoTreatment:
        platform::showMessage(kTexts.noTreatment(FEdition));
        break;
    case WardDay::Registration::NoName:
        platform::showMessage(kTexts.noName(FEdition));
        break;
    }
}

void WardRegisterWindow::btnReportClick()
{
    ShowList();
}

void WardRegisterWindow::edtNrKeyPress(QChar& key)
{
    // Compares with the plain digits 0 to 9, so digits of other scripts are refused, and so is a
    // minus sign.
    const bool digit = key >= u'0' && key <= u'9';
    // Character 8 is what typedCharacter returns for Backspace; without the exception the user
    // could not correct the number.
    if (!digit && key != QChar(8))
        key = QChar();
}

void WardRegisterWindow::bmbRemoveClick()
{
    const int number = platform::toInteger(edtNr->text());
    // Checked before anything changes. The message ends with the current count, so four patients
    // give "Invalid Input: 1..4".
    if (!FDay.isNumber(number)) {
        platform::showMessage(kTexts.invalidNumber(FEdition) + QString::number(FDay.count()));
        return;
    }
    QString message;
    // The day makes the change while the message is being put together. If that throws, neither
    // the message nor the new list is shown.
    if (FTransferChoice->checkedId() == kTransferId)
        message = FDay.transfer(number, platform::RegionalSettings::current()) + kTexts.transferred(FEdition);
    else
        message = FDay.discharge(number) + kTexts.discharged(FEdition);
    platform::showInformation(message);
    // The day has just changed, and the page would otherwise still show the list and count from
    // before.
    ShowList();
}

void WardRegisterWindow::mnuQuitClick()
{
    // The totals have to be read before releaseAll below empties the day.
    platform::showInformation(
        ward_lines::daySummary(FEdition, QDate::currentDate(), FDay.totals(), platform::RegionalSettings::current()));
    FDay.releaseAll();
    close();
}

// Shared by the list button and the remove button. Rebuilds the whole list and the count from the
// day, using the regional settings in force at that moment.
void WardRegisterWindow::ShowList()
{
    patient_list::fill(*redReport->document(), FEdition, FDay, platform::RegionalSettings::current());
    lblCount->setText(kTexts.countPrefix(FEdition) + QString::number(FDay.count()));
}

void WardRegisterWindow::KeepDayOnDisk()
{
    // Empty when no earlier day was left; the question is then skipped.
    std::optional<DayJournal::Day> left = FDay.dayLeftBehind();
    if (left) {
        // Both values go in with a single arg call, so a percent sign in the formatted date cannot
        // be mistaken for a placeholder.
        const QString question = kTexts.restoreDay(FEdition).arg(
            platform::formatDateDdMmmYyyy(left->date, platform::RegionalSettings::current()),
            QString::number(WardDay::patientsIn(FEdition, *left)));
        // Declining empties the optional, so keepJournal gets the same value as when nothing was
        // left behind.
        if (!platform::askYesNo(question, kTexts.restoreButtons(FEdition)))
            left.reset();
    }
    // Runs in every case, with or without an earlier day, and only once the user has answered.
    FDay.keepJournal(left);
}

// Only constructs the window; the caller must still call created(), which reaches the Afrikaans
// override through the base pointer.
std::unique_ptr<WardRegisterWindow> makeWardRegisterWindow(platform::Edition edition)
{
    if (edition == platform::Edition::Afrikaans)
        return std::make_unique<TVRAAG2>();
    return std::make_unique<TQUESTION2>();
}

} // namespace ward
