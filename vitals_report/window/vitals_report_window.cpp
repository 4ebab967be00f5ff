// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/vitals_report_window.h"

#include "report/readings_report.h"
#include "report/report_errors.h"
#include "report/report_file.h"
#include "report/vitals_texts.h"
#include "window/button_pictures.h"
#include "window/report_printer.h"
#include "window/tquestion3.h"
#include "window/tvraag_3.h"

#include "platform/files/program_folder.h"
#include "platform/regional/regional_settings.h"
#include "platform/window/anchor_layout.h"
#include "platform/window/buttons.h"
#include "platform/window/dispatch.h"
#include "platform/window/named.h"
#include "platform/window/print_dialog.h"
#include "platform/window/reading.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

namespace vitals {

using platform::AnchorLayout;

namespace {
constexpr int kTopPanelHeight = 105;
constexpr int kBottomPanelHeight = 42;

QFrame* makePanel(QWidget* parent, const char* name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    return panel;
}

using platform::named;
} // namespace

VitalsReportWindow::VitalsReportWindow(platform::Edition edition)
    : FEdition(edition)
{
    platform::usePrintDialog();
    setObjectName(kTexts.windowName(FEdition));
    setWindowTitle(kTexts.windowCaption(FEdition));
    platform::setPixelFont(this, QStringLiteral("Tahoma"), 11);
    setupPanels();
    setupPatientGroup();
    setupSaveGroup();
    setupReportView();
    setupTabOrder();
    connectHandlers();
    dlgSaveAs.filter = QStringLiteral("TextFile|*.txt");
    dlgSaveAs.defaultSuffix = QStringLiteral("txt");
    dlgPrint = kTexts.printSettings(FEdition);
    setDesignedGeometry(kTexts.clientSize(FEdition).width(), kTexts.clientSize(FEdition).height());
}

VitalsReportWindow::~VitalsReportWindow()
{
    // The view lets go of the report before the report goes.
    redReport->setDocument(nullptr);
}

void VitalsReportWindow::created()
{
    FormCreate();
}

void VitalsReportWindow::setupPanels()
{
    const QSize client = kTexts.clientSize(FEdition);
    auto* central = new QWidget(this);
    setCentralWidget(central);
    Panel2 = makePanel(central, "Panel2");
    Panel1 = makePanel(central, "Panel1");
    redReport = new QPlainTextEdit(central);
    auto* layout = new AnchorLayout(central, client);
    layout->dock(Panel2, platform::Dock::Top, kTopPanelHeight);
    layout->dock(Panel1, platform::Dock::Bottom, kBottomPanelHeight);
    layout->dock(redReport, platform::Dock::Fill);

    BitBtn1 = named(platform::makeCloseButton(Panel1), QStringLiteral("BitBtn1"));
    auto* bottom = new AnchorLayout(Panel1, QSize(client.width(), kBottomPanelHeight));
    bottom->place(BitBtn1, QRect(kTexts.closeButtonLeft(FEdition), 8, 75, 25),
                  platform::Anchor::Right | platform::Anchor::Bottom);
}

void VitalsReportWindow::setupPatientGroup()
{
    GroupBox1 = named(new QGroupBox(kTexts.patientGroupCaption(FEdition), Panel2), QStringLiteral("GroupBox1"));
    edtNumber = named(new QLineEdit(GroupBox1), kTexts.numberFieldName(FEdition));
    bmbReport = named(new QPushButton(kTexts.reportButtonCaption(FEdition), GroupBox1),
                      kTexts.reportButtonName(FEdition));
    auto* layout = new AnchorLayout(GroupBox1, QSize(185, 81));
    // The group's caption is the field's only label; a screen reader says it.
    edtNumber->setAccessibleName(GroupBox1->title().remove(u':').trimmed());
    layout->place(edtNumber, QRect(24, 16, 129, 21));
    layout->place(bmbReport, QRect(24, kTexts.reportButtonTop(FEdition), 129, 25));
}

void VitalsReportWindow::setupSaveGroup()
{
    gpbSave = named(new QGroupBox(QStringLiteral("Options"), Panel2), QStringLiteral("gpbSave"));
    bmbSaveAs = named(new QPushButton(ButtonPictures::saveAs(), QStringLiteral("Save as"), gpbSave),
                      QStringLiteral("bmbSaveAs"));
    bmbPrint = named(new QPushButton(ButtonPictures::print(), QStringLiteral("Print"), gpbSave),
                     QStringLiteral("bmbPrint"));
    auto* layout = new AnchorLayout(gpbSave, QSize(129, 82));
    layout->place(bmbSaveAs, QRect(24, 15, 81, 25));
    layout->place(bmbPrint, QRect(24, 46, 81, 25));

    auto* panel = new AnchorLayout(Panel2, QSize(kTexts.clientSize(FEdition).width(), kTopPanelHeight));
    panel->place(GroupBox1, QRect(40, 16, 185, 81));
    panel->place(gpbSave, QRect(248, 15, 129, 82));
}

void VitalsReportWindow::setupReportView()
{
    redReport->setObjectName(kTexts.reportViewName(FEdition));
    redReport->setAccessibleName(kTexts.printedTitle(FEdition));
    platform::setPixelFont(redReport, kTexts.reportViewFont(FEdition), 16);
    redReport->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    redReport->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    redReport->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    redReport->setTabChangesFocus(true);
    platform::readFromTheTopWhenTabbedInto(redReport);
    newReportDocument();
}

void VitalsReportWindow::setupTabOrder()
{
    // The account number comes first and has the focus at start, so that
    // typing goes there and not into the report.
    setTabOrder(edtNumber, bmbReport);
    setTabOrder(bmbReport, bmbSaveAs);
    setTabOrder(bmbSaveAs, bmbPrint);
    setTabOrder(bmbPrint, redReport);
    setTabOrder(redReport, BitBtn1);
    edtNumber->setFocus();
}

void VitalsReportWindow::connectHandlers()
{
    platform::onEvent(bmbReport, &QPushButton::clicked, this, &VitalsReportWindow::bmbReportClick);
    platform::onEvent(bmbSaveAs, &QPushButton::clicked, this, &VitalsReportWindow::bmbSaveAsClick);
    platform::onEvent(bmbPrint, &QPushButton::clicked, this, &VitalsReportWindow::bmbPrintClick);
    // The field and its button are a group of their own: Enter in the field
    // asks for the report, as in any one-field form.
    connect(edtNumber, &QLineEdit::returnPressed, bmbReport, &QPushButton::click);
}

void VitalsReportWindow::FormCreate()
{
    dlgSaveAs.directory = platform::programFolder();
}

void VitalsReportWindow::bmbReportClick()
{
    const ReadingsReport::Result report = ReadingsReport(FEdition).make(QStringLiteral("."), edtNumber->text(),
                                                                        platform::RegionalSettings::current(),
                                                                        [this] { return newReportDocument(); });
    if (report.error)
        std::rethrow_exception(report.error);
    if (!report.document) {
        platform::showMessage(kTexts.invalidNumber(FEdition));
        if (report.infoLineLeftOut)
            platform::showMessage(kTexts.infoLineStillWritten(FEdition));
        return;
    }
    // Read from its first line, as a new report is.
    redReport->moveCursor(QTextCursor::Start);
    if (report.latestLeftOut)
        platform::showMessage(kTexts.latestReadingStillWritten(FEdition));
}

void VitalsReportWindow::bmbSaveAsClick()
{
    const std::optional<QString> fileName = platform::dialogs().saveFileName(dlgSaveAs);
    if (!fileName || !mayReplace(*fileName))
        return;
    ReportFile::save(*fileName, redReport->document(), FEdition);
}

void VitalsReportWindow::bmbPrintClick()
{
    // Without a printer a dialog that cannot print to a file offers nothing
    // to print on, and in one that can the file is the only entry and chosen
    // already: Enter would write it, and the user would look for the pages at
    // the printer. Either way the user hears of it before the dialog.
    if (!platform::dialogs().printerInstalled()) {
        if (!dlgPrint.printToFileEnabled)
            throw PrinterError(QString::fromLatin1(kNoPrinter));
        platform::showMessage(kTexts.fileOnly(FEdition));
    }
    const ReportPrinter::Outcome printed = ReportPrinter::print(redReport->document(), kTexts.printedTitle(FEdition),
                                                                dlgPrint, FEdition);
    if (printed == ReportPrinter::Outcome::NoPrinter)
        throw PrinterError(QString::fromLatin1(kNoPrinter));
}

QTextDocument* VitalsReportWindow::newReportDocument()
{
    // Each report starts on a fresh document in the view's face at 12 points,
    // so that it prints at that size too.
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
    QFont font = redReport->font();
    font.setPointSize(12);
    document->setDefaultFont(font);
    redReport->setDocument(document.get());
    FReport = std::move(document);
    return FReport.get();
}

bool VitalsReportWindow::mayReplace(const QString& fileName) const
{
    // A name such as ICU or INFO.TXT typed in the program's folder would
    // otherwise replace a data file with a report.
    const QFileInfo file(fileName);
    if (!file.exists() || file.isDir())
        return true;
    const QString question = kTexts.replaceQuestion(FEdition).arg(QDir::toNativeSeparators(file.absoluteFilePath()));
    return platform::askYesNo(question, kTexts.replaceButtons(FEdition));
}

std::unique_ptr<VitalsReportWindow> makeVitalsReportWindow(platform::Edition edition)
{
    if (edition == platform::Edition::Afrikaans)
        return std::make_unique<TVRAAG_3>();
    return std::make_unique<TQUESTION3>();
}

} // namespace vitals
