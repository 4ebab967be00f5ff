// SPDX-License-Identifier: GPL-3.0-or-later
// The report window of both editions, driven through its real buttons: the
// report it lays out, its messages and errors, the saved RTF file read back
// by other programs, and the printed PDF.

#include "testing/fixtures.h"
#include "testing/read_back.h"
#include "testing/report_fixtures.h"

#include "report/demo_samples.h"
#include "window/report_printer.h"
#include "window/vitals_report_window.h"

#include "platform/files/file_io.h"
#include "platform/files/program_folder.h"
#include "platform/regional/regional_settings.h"
#include "platform/testing/scripted_clock.h"
#include "platform/testing/scripted_dialogs.h"
#include "platform/testing/writer_process.h"
#include "platform/window/qt_dialog_host.h"
#include "platform/window/window_wait.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <functional>
#include <memory>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::Edition;
using platform::testing::ScriptedDialogs;
using platform::testing::ScriptedDialogsScope;
using vitals::makeVitalsReportWindow;
using vitals::VitalsReportWindow;
using namespace vitals::testing;

namespace {

// One case of each outcome the window decides; the report's own cases are
// those of tst_readings_report.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
const QList<ReportCase>& reportCases()
{
    static const QList<ReportCase> cases{
        {"shown",
         bytes(kInfo),
         bytes(lines(
             {"10:00,AB12,T,37.15", "08:00,AB12,T,36.75", "09:00,AB12,H,128", "08:00,AB12,O,96", "07:00,CD34,T,36.1"})),
         "AB12",
         Outcome::Report,
         {"08:00\t36.75", "08:00\t\t\t96", "09:00\t\t128", "10:00\t37.15"}},
        {"invalid number", bytes(kInfo), bytes(""), "ZZ99", Outcome::Message},
        {"INFO.TXT missing", kMissing, bytes(""), "AB12", Outcome::Error, {}, "File not found."},
        {"ICU.txt missing", bytes(kInfo), kMissing, "AB12", Outcome::HeaderOnly, {}, "File not found."},
        {"a reading that does not convert",
         bytes(kInfo),
         bytes(lines({"08:00,AB12,T,36.5", "25:00,AB12,T,36.5"})),
         "AB12",
         Outcome::HeaderOnly,
         {},
         "'25:00' is not a valid time."},
    };
    return cases;
}
#pragma GCC diagnostic pop

// Types any text, also characters that have no key of their own.
void typeText(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

void pinSettings(const QLocale& locale)
{
    platform::RegionalSettings::setCurrent(platform::RegionalSettings::fromLocale(locale));
}

// Runs `undo` when it goes out of scope, whichever way the test leaves.
class Undo
{
public:
    explicit Undo(std::function<void()> undo)
        : FUndo(std::move(undo))
    {
    }
    ~Undo() { FUndo(); }
    Undo(const Undo&) = delete;
    Undo& operator=(const Undo&) = delete;

private:
    std::function<void()> FUndo;
};

// A file system of a few pages mounted on `folder` and filled to the last
// byte but for `keep`, which is written first; skips where mounting is not allowed.
std::unique_ptr<Undo> fullDisk(const QString& folder, const QString& keep, const QByteArray& keepBytes)
{
    if (!QDir().mkpath(folder) || ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=16k") != 0)
        return nullptr;
    auto undo = std::make_unique<Undo>([folder] { ::umount(QFile::encodeName(folder).constData()); });
    if (!keep.isEmpty())
        writeBytes(keep, keepBytes);
    QFile filler(folder + QStringLiteral("/filler"));
    if (filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        while (filler.write(QByteArray(512, 'x')) > 0) {}
    while (filler.write("x", 1) > 0) {}
    return undo;
}

// The folder's entries, hidden ones too: a failed save leaves no scratch file behind.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The real print dialog, whose Print button is pressed as soon as it shows;
// every other dialog is scripted.
class RealPrintDialog : public ScriptedDialogsScope
{
public:
    QStringList printers; // the dialog's list as it showed
    QString fileName;     // typed into the dialog's file field where it shows one

    // The machine's own printers, the ones the real dialog lists.
    bool printerInstalled() override { return DialogHost::printerInstalled(); }

    bool setUpPrinter(QPrinter& printer, const platform::PrintRequest& request) override
    {
        lastPrint = request;
        shown.append({Kind::Print, QString(), QString()});
        std::unique_ptr<QPrintDialog> dialog(platform::QtDialogHost::buildPrint(printer, request));
        QTimer::singleShot(0, dialog.get(), [this, shownDialog = dialog.get()] {
            const auto* list = shownDialog->findChild<QComboBox*>(QStringLiteral("printers"));
            for (int i = 0; list && i < list->count(); ++i)
                printers.append(list->itemText(i));
            if (auto* file = shownDialog->findChild<QLineEdit*>(QStringLiteral("filename")); file && file->isEnabled())
                file->setText(fileName);
            shownDialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        return dialog->exec() == QDialog::Accepted;
    }
};

bool listsThePdfPrinter(const QStringList& printers)
{
    return printers.join(u'|').contains(QStringLiteral("PDF"));
}

void addColumnOf(const char* column, const QStringList& values)
{
    QTest::addColumn<QString>(column);
    for (const QString& value : values)
        QTest::newRow(qPrintable(value)) << value;
}

} // namespace

class TestVitalsWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<VitalsReportWindow> openWindow(Edition edition);
    QPlainTextEdit* view(VitalsReportWindow& window, Edition edition);
    void showReport(VitalsReportWindow& window, Edition edition, const QString& entry);

    std::unique_ptr<QTemporaryDir> FDir;
    QString FStartFolder;

private Q_SLOTS:
    void initTestCase_data();
    void init();
    void cleanup();

    void layout();
    void report_data();
    void report();
    void fileStillBeingWritten_data();
    void fileStillBeingWritten();
    void windowAnswersWhileALineIsWritten();
    void boldRunsAndTabStops();
    void newReportReplacesTheOld();
    void save_data();
    void save();
    void saveAsksBeforeReplacing_data();
    void saveAsksBeforeReplacing();
    void saveKeepsTheWorkingFolder();
    void saveFailure_data();
    void saveFailure();
    void saveFailsLoudly_data();
    void saveFailsLoudly();
    void saveUnderFileSizeLimit();
    void saveThroughALink();
    void saveWhoseFolderSyncFails();
    void saveRefusedWhereTheFolderIsClosed();
    void print_data();
    void print();
    void printToFileFails_data();
    void printToFileFails();
    void printDialogOptions();
    void demoSamplesReadUnderRegionalSettings_data();
    void demoSamplesReadUnderRegionalSettings();
    void boldIsVisiblyBold();
    void focusAndNamesAtStart();
    void printWithoutPrinter_data();
    void printWithoutPrinter();
    void longReportKeepsTheWindowAnswering();
    void closeBoxEndsALongReport();
};

std::unique_ptr<VitalsReportWindow> TestVitalsWindow::openWindow(Edition edition)
{
    std::unique_ptr<VitalsReportWindow> window = makeVitalsReportWindow(edition);
    window->created();
    window->show();
    return window;
}

QPlainTextEdit* TestVitalsWindow::view(VitalsReportWindow& window, Edition edition)
{
    return window.findChild<QPlainTextEdit*>(textsOf(edition).reportView);
}

void TestVitalsWindow::showReport(VitalsReportWindow& window, Edition edition, const QString& entry)
{
    const EditionTexts& t = textsOf(edition);
    auto* field = window.findChild<QLineEdit*>(t.numberField);
    QVERIFY(field);
    field->clear();
    QTest::keyClicks(field, entry);
    auto* button = window.findChild<QPushButton*>(t.reportButton);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Every test runs once for each edition.
void TestVitalsWindow::initTestCase_data()
{
    QTest::addColumn<Edition>("edition");
    QTest::newRow("af") << Edition::Afrikaans;
    QTest::newRow("en") << Edition::English;
}

void TestVitalsWindow::init()
{
    pinSettings(QLocale(QLocale::English, QLocale::UnitedStates));
    FStartFolder = QDir::currentPath();
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    QVERIFY(QDir::setCurrent(FDir->path()));
}

void TestVitalsWindow::cleanup()
{
    QDir::setCurrent(FStartFolder);
    FDir.reset();
}

void TestVitalsWindow::layout()
{
    QFETCH_GLOBAL(Edition, edition);
    const EditionTexts& t = textsOf(edition);
    auto window = openWindow(edition);
    QCOMPARE(window->windowTitle(), t.caption);
    for (const char* name : {"Panel1", "Panel2", "GroupBox1", "gpbSave"})
        QVERIFY2(window->findChild<QWidget*>(QString::fromLatin1(name)), name);
    for (const QString& name : {t.numberField, t.reportButton, t.reportView})
        QVERIFY2(window->findChild<QWidget*>(name), qPrintable(name));
    auto* close = window->findChild<QPushButton*>(QStringLiteral("BitBtn1"));
    QVERIFY(close);
    QCOMPARE(close->text(), QStringLiteral("&Close"));
    for (const char* name : {"bmbSaveAs", "bmbPrint"}) {
        auto* button = window->findChild<QPushButton*>(QString::fromLatin1(name));
        QVERIFY2(button && !button->icon().isNull(), name);
        QVERIFY(!button->icon().pixmap(16, 16, QIcon::Disabled).isNull());
    }
    QCOMPARE(view(*window, edition)->font().family(), t.viewFont);
    QVERIFY(view(*window, edition)->toPlainText().isEmpty());
    QVERIFY(!view(*window, edition)->isReadOnly());
    // The save dialog as the window asks for it before any report; cancelled.
    {
        ScriptedDialogsScope dialogs;
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bmbSaveAs")), Qt::LeftButton);
        QCOMPARE(dialogs.texts(ScriptedDialogs::Kind::Save).size(), 1);
        QCOMPARE(dialogs.lastSave.filter, QStringLiteral("TextFile|*.txt"));
        QCOMPARE(dialogs.lastSave.defaultSuffix, QStringLiteral("txt"));
        QCOMPARE(dialogs.lastSave.directory, platform::programFolder());
    }

    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!window->isVisible());
}

void TestVitalsWindow::report_data()
{
    addCaseRows(reportCases());
}

void TestVitalsWindow::report()
{
    QFETCH_GLOBAL(Edition, edition);
    QFETCH(int, index);
    const ReportCase& c = reportCases().at(index);
    const EditionTexts& t = textsOf(edition);
    pinSettings(c.locale);
    QVERIFY(lay(QStringLiteral("INFO.TXT"), c.info));
    QVERIFY(lay(QStringLiteral("ICU.txt"), c.icu));

    ScriptedDialogsScope dialogs;
    auto window = openWindow(edition);
    const QString previous = QStringLiteral("the report shown before");
    view(*window, edition)->setPlainText(previous);
    showReport(*window, edition, c.entry);

    const QString number = c.entry.toUpper();
    const QString head = header(t, number, c.name3, c.name2, c.birth);
    const QString shown = view(*window, edition)->toPlainText();
    switch (c.outcome) {
    case Outcome::Report: {
        QString expected = head + headings(t);
        for (const QString& line : c.readingLines)
            expected += line + u'\n';
        QCOMPARE(shown, expected);
        QVERIFY(dialogs.shown.isEmpty());
        break;
    }
    case Outcome::HeaderOnly:
        QCOMPARE(shown, head);
        QCOMPARE(dialogs.errors(), QStringList{c.error});
        break;
    case Outcome::Message:
        QCOMPARE(shown, previous);
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].kind, ScriptedDialogs::Kind::Message);
        QCOMPARE(dialogs.shown[0].caption, platform::Application::title());
        QCOMPARE(dialogs.shown[0].text, t.invalid);
        break;
    case Outcome::Error:
        QCOMPARE(shown, previous);
        QCOMPARE(dialogs.errors(), QStringList{c.error});
        QCOMPARE(dialogs.shown[0].caption, platform::Application::title());
        break;
    }
}

// One case of each outcome the window decides while a file is still being
// written; the report's own cases are those of tst_readings_report.
void TestVitalsWindow::fileStillBeingWritten_data()
{
    const QStringList kept{"ICU.txt: reading finished while the report waits",
                           "ICU.txt: reading never finished is left out", "ICU.txt: shortened while read",
                           "INFO.TXT: baby's line never finished is left out", "INFO.TXT: replaced while read"};
    addCaseRows(stillWrittenCases(), kept);
}

void TestVitalsWindow::fileStillBeingWritten()
{
    QFETCH_GLOBAL(Edition, edition);
    QFETCH(int, index);
    const QList<StillWrittenCase> cases = stillWrittenCases();
    const auto& [name, file, written, ageMs, steps, shown, readingLines, told, waits] = cases.at(index);
    const EditionTexts& t = textsOf(edition);
    QVERIFY(lay(QStringLiteral("INFO.TXT"), bytes(kInfo)));
    QVERIFY(lay(QStringLiteral("ICU.txt"), bytes(lines({"08:00,AB12,T,36.5"}))));
    QVERIFY(writeBytes(file, written));
    platform::testing::WriterProcess writer(file);
    QVERIFY(writer.started());
    platform::testing::ScriptedReadClock clock;
    clock.setAfterModified(file, std::chrono::milliseconds(ageMs));
    clock.onWait = [&](int wait) {
        if (wait < steps.size())
            QVERIFY(writer.run(steps[wait]));
    };

    ScriptedDialogsScope dialogs;
    auto window = openWindow(edition);
    const QString previous = QStringLiteral("the report shown before");
    view(*window, edition)->setPlainText(previous);
    showReport(*window, edition, QStringLiteral("AB12"));

    const QString head = header(t, QStringLiteral("AB12"), QStringLiteral("VAN DER MERWE"), QStringLiteral("JAN"),
                                QStringLiteral("2024/03/15"));
    const QString expected = shown == Shown::Previous ? previous
        : shown == Shown::HeaderOnly                  ? head
                                                      : fullReport(t, readingLines);
    QCOMPARE(view(*window, edition)->toPlainText(), expected);
    switch (told) {
    case Told::Nothing:
        QCOMPARE(dialogs.shown.size(), 0);
        break;
    case Told::ReadingLeftOut:
        QCOMPARE(dialogs.texts(ScriptedDialogs::Kind::Message), QStringList{t.readingStillWritten});
        QCOMPARE(dialogs.shown.size(), 1);
        break;
    case Told::InfoLineLeftOut:
        QCOMPARE(dialogs.texts(ScriptedDialogs::Kind::Message), (QStringList{t.invalid, t.infoLineStillWritten}));
        QCOMPARE(dialogs.shown.size(), 2);
        break;
    case Told::FileChanged:
        QCOMPARE(dialogs.errors(), QStringList{t.fileChanged.arg(file)});
        QCOMPARE(dialogs.shown.size(), 1);
        break;
    }
    QCOMPARE(clock.waitsMs, QList<int>(waits, 300));
    QVERIFY(clock.busyThroughout);
    QVERIFY(!QGuiApplication::overrideCursor());
}

// The look-up's pause for the baby's line that another program is still
// writing keeps the window answering, as every wait does: the event loop
// turns during it (here finishing the line), under the busy pointer.
void TestVitalsWindow::windowAnswersWhileALineIsWritten()
{
    QFETCH_GLOBAL(Edition, edition);
    platform::installWindowWait(); // as the program's start does
    const QString info = QStringLiteral("INFO.TXT");
    QVERIFY(writeBytes(info, "CD34,Thandi,Nkosi,2024/03/17,Lindiwe Nkosi,Saal 3\r\nAB12,Jan,van der Me"));
    // Changed later than now: still being written, however slowly this runs.
    {
        QFile file(info);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
    }
    QVERIFY(writeBytes(QStringLiteral("ICU.txt"), lines({"08:00,AB12,T,36.5"})));
    ScriptedDialogsScope dialogs;
    auto window = openWindow(edition);
    bool finishedWhileBusy = false;
    QTimer::singleShot(0, window.get(), [&] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        finishedWhileBusy = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
        QFile file(info);
        QVERIFY(file.open(QIODevice::Append));
        QVERIFY(file.write("rwe,2024/03/15,Maria van der Merwe,Saal 3\r\n") > 0);
    });
    showReport(*window, edition, QStringLiteral("AB12"));
    QVERIFY(finishedWhileBusy); // the loop turned while the look-up waited
    QCOMPARE(view(*window, edition)->toPlainText(), fullReport(textsOf(edition), {"08:00\t36.50"}));
    QCOMPARE(dialogs.shown.size(), 0);
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestVitalsWindow::boldRunsAndTabStops()
{
    QFETCH_GLOBAL(Edition, edition);
    QVERIFY(writeBytes(QStringLiteral("INFO.TXT"), kInfo));
    QVERIFY(writeBytes(QStringLiteral("ICU.txt"), lines({"08:00,AB12,T,36.5", "09:00,AB12,H,120"})));
    ScriptedDialogsScope dialogs;
    auto window = openWindow(edition);
    showReport(*window, edition, QStringLiteral("AB12"));
    const QTextDocument* document = view(*window, edition)->document();
    // 3 header lines, empty line, 3 headings, the readings' paragraph (a
    // line break between its lines), last empty paragraph
    QCOMPARE(document->blockCount(), 9);
    QCOMPARE(document->findBlockByNumber(7).text(),
             QStringLiteral("08:00\t36.50") + QChar(QChar::LineSeparator) + "09:00\t\t120");
    QCOMPARE(document->defaultFont().family(), textsOf(edition).viewFont);
    QCOMPARE(document->defaultFont().pointSize(), 12);

    int index = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next(), ++index) {
        const QList<QTextOption::Tab> tabs = block.blockFormat().tabPositions();
        if (index < 3) {
            QVERIFY2(tabs.isEmpty(), qPrintable(block.text()));
        } else {
            QCOMPARE(tabs.size(), 3);
            for (int i = 0; i < 3; ++i) // 100, 200, 300 points, held at 96 pixels an inch
                QCOMPARE(qRound(tabs[i].position * 72.0 / 96.0), 100 * (i + 1));
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const bool bold = it.fragment().charFormat().fontWeight() >= QFont::Bold;
            QVERIFY2(bold == (index >= 4), qPrintable(it.fragment().text()));
        }
    }
}

void TestVitalsWindow::newReportReplacesTheOld()
{
    QFETCH_GLOBAL(Edition, edition);
    QVERIFY(writeBytes(QStringLiteral("INFO.TXT"), kInfo));
    QVERIFY(writeBytes(QStringLiteral("ICU.txt"), lines({"08:00,AB12,T,36.5", "09:00,CD34,H,120"})));
    ScriptedDialogsScope dialogs;
    auto window = openWindow(edition);
    showReport(*window, edition, QStringLiteral("CD34"));
    showReport(*window, edition, QStringLiteral("AB12"));
    QCOMPARE(view(*window, edition)->toPlainText(), fullReport(textsOf(edition), {"08:00\t36.50"}));
    // The new report starts plain again: its header lines are not bold.
    const QTextBlock first = view(*window, edition)->document()->begin();
    QVERIFY(first.begin().fragment().charFormat().fontWeight() < QFont::Bold);
    QVERIFY(first.blockFormat().tabPositions().isEmpty());
}

void TestVitalsWindow::save_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow(".txt") << "report.txt";
    QTest::newRow(".rtf") << "report.rtf";
    QTest::newRow("no extension") << "report";
}

void TestVitalsWindow::save()
{
    QFETCH_GLOBAL(Edition, edition);
    QFETCH(QString, fileName);
    const EditionTexts& t = textsOf(edition);
    QVERIFY(writeBytes(QStringLiteral("INFO.TXT"), kInfo));
    QVERIFY(writeBytes(QStringLiteral("ICU.txt"), lines({"09:00,AB12,H,120", "08:00,AB12,T,36.5", "10:00,AB12,O,97"})));
    ScriptedDialogsScope dialogs;
    auto window = openWindow(edition);
    showReport(*window, edition, QStringLiteral("AB12"));
    // Typed by the user into the view, and saved with the rest.
    QPlainTextEdit* edit = view(*window, edition);
    edit->moveCursor(QTextCursor::End);
    typeText(edit, QString::fromUtf8("Dr € {x}"));

    const QString path = FDir->filePath(fileName);
    dialogs.saveAnswers.enqueue(path);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bmbSaveAs")), Qt::LeftButton);
    QVERIFY2(dialogs.errors().isEmpty(), qPrintable(dialogs.errors().join(u'\n')));
    QCOMPARE(dialogs.lastSave.filter, QStringLiteral("TextFile|*.txt"));
    QCOMPARE(dialogs.lastSave.defaultSuffix, QStringLiteral("txt"));
    QCOMPARE(dialogs.lastSave.directory, platform::programFolder());
    QVERIFY(readBytes(path).startsWith("{\\rtf1"));

    const QStringList expectedLines =
        (fullReport(t, {"08:00\t36.50", "09:00\t\t120", "10:00\t\t\t97"}) + QString::fromUtf8("Dr € {x}")).split(u'\n');
    const QList<RtfParagraph> paragraphs = readRtf(path);
    QStringList texts;
    for (const RtfParagraph& p : paragraphs)
        texts.append(p.text);
    QCOMPARE(texts, expectedLines);
    for (int i = 0; i < paragraphs.size(); ++i) {
        const RtfParagraph& p = paragraphs[i];
        QCOMPARE(p.fontFamily, t.viewFont);
        QCOMPARE(p.fontSize, 12.0);
        if (i < 3) {
            QVERIFY2(p.boldText.isEmpty() && p.tabStops.isEmpty(), qPrintable(p.text));
        } else {
            QCOMPARE(p.tabStops.size(), 3);
            for (int s = 0; s < 3; ++s)
                QCOMPARE(qRound(p.tabStops[s]), 100 * (s + 1));
            if (i >= 4)
                QVERIFY2(p.plainText.isEmpty(), qPrintable(p.text));
        }
    }

    // A second reader: unrtf sees the same text, bold from the title on.
    const QString html = unrtfHtml(path);
    const qsizetype boldStart = html.indexOf(QStringLiteral("<b>"));
    QVERIFY(boldStart > 0);
    QVERIFY(html.left(boldStart).contains(QStringLiteral("AB12")));
    QVERIFY(html.left(boldStart).contains(QStringLiteral("VAN DER MERWE, JAN")));
    QVERIFY(html.mid(boldStart).contains(t.title.section(u'\t', 0, 0)));
    QVERIFY(html.mid(boldStart).contains(QStringLiteral("&deg;C")));
    QVERIFY(html.mid(boldStart).contains(QStringLiteral("36.50")));
    QVERIFY(html.mid(boldStart).contains(QStringLiteral("&euro;")));
}

void TestVitalsWindow::saveAsksBeforeReplacing_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("No keeps the file") << false;
    QTest::newRow("Yes replaces it") << true;
}

void TestVitalsWindow::saveAsksBeforeReplacing()
{
    QFETCH_GLOBAL(Edition, edition);
    QFETCH(bool, answer);
    const QByteArray readings = lines({"08:00,AB12,T,36.5"});
    QVERIFY(writeBytes(QStringLiteral("INFO.TXT"), kInfo));
    QVERIFY(writeBytes(QStringLiteral("ICU.txt"), readings));
    ScriptedDialogsScope dialogs;
    auto window = openWindow(edition);
    showReport(*window, edition, QStringLiteral("AB12"));

    // The user types "ICU" in the program's folder: the dialog gives back the readings file.
    const QString target = QFileInfo(QStringLiteral("ICU.txt")).absoluteFilePath();
    dialogs.saveAnswers.enqueue(target);
    dialogs.confirmAnswers.enqueue(answer);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bmbSaveAs")), Qt::LeftButton);

    const QStringList questions = dialogs.texts(ScriptedDialogs::Kind::Confirm);
    QCOMPARE(questions.size(), 1);
    QVERIFY(questions[0].contains(target));
    QCOMPARE(dialogs.lastConfirm.yes, textsOf(edition).yes);
    QCOMPARE(dialogs.lastConfirm.no, textsOf(edition).no);
    QVERIFY(dialogs.errors().isEmpty());
    if (answer)
        QVERIFY(readBytes(target).startsWith("{\\rtf1"));
    else
        QCOMPARE(readBytes(target), readings);

    // A new name is written without a question.
    dialogs.clear();
    dialogs.saveAnswers.enqueue(FDir->filePath(QStringLiteral("new.txt")));
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bmbSaveAs")), Qt::LeftButton);
    QVERIFY(dialogs.texts(ScriptedDialogs::Kind::Confirm).isEmpty());
    QVERIFY(QFileInfo::exists(FDir->filePath(QStringLiteral("new.txt"))));

    // Cancelling the dialog writes nothing.
    dialogs.clear();
    const QStringList before = QDir(FDir->path()).entryList(QDir::Files);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bmbSaveAs")), Qt::LeftButton);
    QCOMPARE(QDir(FDir->path()).entryList(QDir::Files), before);
}

void TestVitalsWindow::saveKeepsTheWorkingFolder()
{
    QFETCH_GLOBAL(Edition, edition);
    QVERIFY(writeBytes(QStringLiteral("INFO.TXT"), kInfo));
    QVERIFY(writeBytes(QStringLiteral("ICU.txt"), lines({"08:00,AB12,T,36.5"})));
    // Another ward's files in the folder the report is saved to.
    QVERIFY(QDir().mkdir(QStringLiteral("elsewhere")));
    QVERIFY(writeBytes(QStringLiteral("elsewhere/INFO.TXT"), lines({"AB12,Other,Baby,2020/01/01,"})));
    QVERIFY(writeBytes(QStringLiteral("elsewhere/ICU.txt"), lines({"11:00,AB12,O,90"})));
    ScriptedDialogsScope dialogs;
    auto window = openWindow(edition);
    showReport(*window, edition, QStringLiteral("AB12"));
    dialogs.saveAnswers.enqueue(FDir->filePath(QStringLiteral("elsewhere/report.txt")));
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bmbSaveAs")), Qt::LeftButton);
    QVERIFY(QFileInfo::exists(FDir->filePath(QStringLiteral("elsewhere/report.txt"))));

    QCOMPARE(QDir::currentPath(), QDir(FDir->path()).canonicalPath());
    showReport(*window, edition, QStringLiteral("AB12"));
    QCOMPARE(view(*window, edition)->toPlainText(), fullReport(textsOf(edition), {"08:00\t36.50"}));
    QVERIFY(dialogs.errors().isEmpty());
}

void TestVitalsWindow::saveFailure_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing folder") << "missing/report.txt"
                                    << "No such file or directory.";
    QTest::newRow("a folder's name") << "folder"
                                     << "A folder has that name.";
    QTest::newRow("a read-only file") << "read-only.txt"
                                      << "Permission denied.";
    QTest::newRow("a pipe's name") << "pipe.txt"
                                   << "A device or pipe has that name.";
}

void TestVitalsWindow::saveFailure()
{
    QFETCH_GLOBAL(Edition, edition);
    QFETCH(QString, fileName);
    QFETCH(QString, reason);
    QVERIFY(writeBytes(QStringLiteral("INFO.TXT"), kInfo));
    QVERIFY(writeBytes(QStringLiteral("ICU.txt"), lines({"08:00,AB12,T,36.5"})));
    QVERIFY(QDir().mkdir(QStringLiteral("folder")));
    const QByteArray readOnly = "{\\rtf1 kept}";
    QVERIFY(writeBytes(QStringLiteral("read-only.txt"), readOnly));
    QVERIFY(::chmod("read-only.txt", 0444) == 0);
    QVERIFY(::mkfifo("pipe.txt", 0666) == 0);
    QVERIFY(::chmod(QFile::encodeName(FDir->path()).constData(), 0755) == 0);
    ScriptedDialogsScope dialogs;
    auto window = openWindow(edition);
    showReport(*window, edition, QStringLiteral("AB12"));
    const QString before = view(*window, edition)->toPlainText();
    const QStringList filesBefore = QDir(FDir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    const QString path = FDir->filePath(fileName);
    dialogs.saveAnswers.enqueue(path);
    dialogs.confirmAnswers.enqueue(true);
    {
        // Root may write any file; the read-only one is tried as nobody there.
        const bool root = ::geteuid() == 0;
        if (root)
            QVERIFY(::seteuid(65534) == 0);
        Undo back([root] {
            if (root && ::seteuid(0) != 0)
                std::abort();
        });
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bmbSaveAs")), Qt::LeftButton);
    }

    // The path once, then the reason.
    QCOMPARE(dialogs.errors(), QStringList{QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason)});
    QCOMPARE(readBytes(QStringLiteral("read-only.txt")), readOnly);
    QCOMPARE(view(*window, edition)->toPlainText(), before);
    QCOMPARE(QDir(FDir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), filesBefore);
    QVERIFY(QDir(FDir->filePath(QStringLiteral("folder"))).isEmpty());
}

void TestVitalsWindow::print_data()
{
    QTest::addColumn<int>("readings");
    QTest::addColumn<int>("minimumPages");
    QTest::newRow("empty view") << -1 << 1;
    QTest::newRow("one page") << 3 << 1;
    QTest::newRow("several pages") << 150 << 3;
}

void TestVitalsWindow::print()
{
    QFETCH_GLOBAL(Edition, edition);
    QFETCH(int, readings);
    QFETCH(int, minimumPages);
    const EditionTexts& t = textsOf(edition);
    QStringList icu;
    for (int i = 0; i < readings; ++i)
        icu.append(QStringLiteral("%1:%2,AB12,H,%3").arg(i / 60).arg(i % 60, 2, 10, QChar(u'0')).arg(100 + i));
    QVERIFY(writeBytes(QStringLiteral("INFO.TXT"), kInfo));
    QVERIFY(writeBytes(QStringLiteral("ICU.txt"), lines(icu)));
    ScriptedDialogsScope dialogs;
    auto window = openWindow(edition);
    if (readings >= 0)
        showReport(*window, edition, QStringLiteral("AB12"));

    const QString pdf = FDir->filePath(QStringLiteral("printed.pdf"));
    QString nameInDialog;
    dialogs.printAnswer = [&pdf, &nameInDialog](QPrinter& printer, const platform::PrintRequest&) {
        nameInDialog = printer.docName(); // the dialog suggests its PDF file by it
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPrintRange(QPrinter::PageRange); // a range the user chose; every page prints all the same
        printer.setFromTo(1, 1);
        return true;
    };
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bmbPrint")), Qt::LeftButton);
    QVERIFY2(dialogs.errors().isEmpty(), qPrintable(dialogs.errors().join(u'\n')));
    QCOMPARE(nameInDialog, t.printedTitle);
    QCOMPARE(dialogs.texts(ScriptedDialogs::Kind::Message), QStringList()); // a desk with a printer is told nothing

    if (edition == Edition::Afrikaans) {
        QCOMPARE(dialogs.lastPrint.copies, std::optional<int>(1));
        QVERIFY(dialogs.lastPrint.pageRangeEnabled);
        QCOMPARE(dialogs.lastPrint.minPage, 0);
        QCOMPARE(dialogs.lastPrint.maxPage, 0);
        QVERIFY(!dialogs.lastPrint.printToFileEnabled);
    } else {
        QVERIFY(!dialogs.lastPrint.copies);
        QVERIFY(!dialogs.lastPrint.pageRangeEnabled);
        QVERIFY(dialogs.lastPrint.printToFileEnabled);
    }
    QVERIFY(!dialogs.lastPrint.selectionEnabled);

    const int pages = pdfPages(pdf);
    QVERIFY2(pages >= minimumPages, qPrintable(QString::number(pages)));
    if (readings < 0)
        QCOMPARE(pages, 1);
    QCOMPARE(pdfTitle(pdf), t.printedTitle);
    const QString text = pdfText(pdf);
    if (readings >= 0) {
        QVERIFY(text.contains(t.account + QStringLiteral("AB12")));
        QVERIFY(text.contains(QStringLiteral("VAN DER MERWE, JAN")));
        QVERIFY(text.contains(t.title.section(u'\t', -1)));
        QVERIFY(text.contains(QString::fromUtf8("°C")));
    }
    for (int i = 0; i < readings; ++i) // every reading, on whichever page it fell
        QVERIFY2(text.contains(QString::number(100 + i)), qPrintable(QString::number(100 + i)));
}

void TestVitalsWindow::printWithoutPrinter_data()
{
    QTest::addColumn<bool>("realDialog");
    QTest::newRow("scripted dialog") << false;
    QTest::newRow("Qt's print dialog") << true;
}

// No printer on the machine. The Afrikaans dialog cannot print to a file, so
// it would offer nothing to print on: its Print button says so before any
// dialog opens. The English edition says before its dialog that only a file
// can be written. Neither prints in silence.
void TestVitalsWindow::printWithoutPrinter()
{
    QFETCH_GLOBAL(Edition, edition);
    QFETCH(bool, realDialog);
    if (realDialog && !QPrinterInfo::availablePrinterNames().isEmpty())
        QSKIP("a printer is installed here");
    const EditionTexts& t = textsOf(edition);
    std::unique_ptr<ScriptedDialogs> scripted;
    RealPrintDialog* real = nullptr;
    const QString pdf = FDir->filePath(QStringLiteral("printed.pdf"));
    if (realDialog) {
        scripted.reset(real = new RealPrintDialog);
        real->fileName = pdf;
    } else
        scripted = std::make_unique<ScriptedDialogsScope>();
    ScriptedDialogs& dialogs = *scripted;
    dialogs.hasPrinter = false;
    auto window = openWindow(edition);
    view(*window, edition)->setPlainText(QStringLiteral("typed"));
    // Pressed in a dialog, Print gives back no printer to print on.
    dialogs.printAnswer = [](QPrinter& printer, const platform::PrintRequest&) {
        printer.setOutputFormat(QPrinter::NativeFormat);
        return true;
    };
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bmbPrint")), Qt::LeftButton);
    QCOMPARE(view(*window, edition)->toPlainText(), QStringLiteral("typed"));
    const QString noPrinter = QStringLiteral("There is no default printer currently selected.");
    if (edition == Edition::Afrikaans) {
        QCOMPARE(dialogs.errors(), QStringList{noPrinter});
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY(!QFileInfo::exists(pdf));
        return;
    }
    QCOMPARE(dialogs.shown[0].kind, ScriptedDialogs::Kind::Message);
    QCOMPARE(dialogs.shown[0].text, t.fileOnly);
    QCOMPARE(dialogs.shown[1].kind, ScriptedDialogs::Kind::Print);
    if (realDialog) {
        // The file was chosen, and the notice came first: Print wrote it.
        QVERIFY(listsThePdfPrinter(real->printers));
        QVERIFY2(dialogs.errors().isEmpty(), qPrintable(dialogs.errors().join(u'\n')));
        QCOMPARE(pdfTitle(pdf), t.printedTitle);
        return;
    }
    QCOMPARE(dialogs.errors(), QStringList{noPrinter});

    // Cancelling the dialog prints nothing and reports nothing.
    dialogs.clear();
    dialogs.printAnswer = nullptr;
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bmbPrint")), Qt::LeftButton);
    QCOMPARE(dialogs.shown.size(), 2);
    QCOMPARE(dialogs.shown.last().kind, ScriptedDialogs::Kind::Print);
}

void TestVitalsWindow::saveFailsLoudly_data()
{
    addColumnOf("target", {"over a saved report", "a new file"});
}

void TestVitalsWindow::saveFailsLoudly()
{
    QFETCH_GLOBAL(Edition, edition);
    QFETCH(QString, target);
    QVERIFY(writeBytes(QStringLiteral("INFO.TXT"), kInfo));
    QVERIFY(writeBytes(QStringLiteral("ICU.txt"), lines({"08:00,AB12,T,36.5", "09:00,AB12,H,120"})));
    const QString disk = FDir->filePath(QStringLiteral("disk"));
    const QString path = disk + (target == u"a new file" ? QStringLiteral("/new.txt") : QStringLiteral("/report.txt"));
    const QByteArray earlier = "{\\rtf1 the report saved yesterday}";
    const auto mounted = fullDisk(disk, target == u"a new file" ? QString() : path, earlier);
    if (!mounted)
        QSKIP("mounting a small file system needs the right to mount");
    const QStringList before = entries(disk);

    ScriptedDialogsScope dialogs;
    auto window = openWindow(edition);
    showReport(*window, edition, QStringLiteral("AB12"));
    dialogs.saveAnswers.enqueue(path);
    dialogs.confirmAnswers.enqueue(true);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bmbSaveAs")), Qt::LeftButton);

    QCOMPARE(dialogs.errors(), QStringList{QStringLiteral("Failed to Save Stream.")});
    QCOMPARE(entries(disk), before);
    if (target != u"a new file")
        QCOMPARE(readBytes(path), earlier);

    // With room again the same save goes through.
    QVERIFY(QFile::remove(disk + QStringLiteral("/filler")));
    dialogs.clear();
    dialogs.saveAnswers.enqueue(path);
    dialogs.confirmAnswers.enqueue(true);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bmbSaveAs")), Qt::LeftButton);
    QVERIFY(dialogs.errors().isEmpty());
    QVERIFY(readBytes(path).startsWith("{\\rtf1"));
}

// A process started the programs' way, under a file-size limit smaller than
// the report: the save is refused with a message, the older report is kept,
// and the program lives on.
void TestVitalsWindow::saveUnderFileSizeLimit()
{
    QFETCH_GLOBAL(Edition, edition);
    QVERIFY(writeBytes(QStringLiteral("INFO.TXT"), kInfo));
    QVERIFY(writeBytes(QStringLiteral("ICU.txt"), lines({"08:00,AB12,T,36.5", "09:00,AB12,H,120"})));
    const QString path = FDir->filePath(QStringLiteral("report.txt"));
    const QByteArray earlier = "{\\rtf1 yesterday}";
    QVERIFY(writeBytes(path, earlier));
    const QString number = textsOf(edition).numberField;

    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::alarm(60); // a child that hangs fails the test instead of stopping it
        const rlimit limit{rlim_t(earlier.size() + 16), RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_DFL); // as a process starts
        ScriptedDialogsScope dialogs;
        dialogs.saveAnswers.enqueue(path);
        dialogs.confirmAnswers.enqueue(true);
        int argc = 1;
        char name[] = "vitals_report";
        char* argv[] = {name, nullptr};
        platform::Application::run(argc, argv, [edition, number]() -> std::unique_ptr<platform::Window> {
            std::unique_ptr<VitalsReportWindow> window = makeVitalsReportWindow(edition);
            VitalsReportWindow* shown = window.get();
            QTimer::singleShot(0, shown, [shown, number] {
                shown->findChild<QLineEdit*>(number)->setText(QStringLiteral("AB12"));
                shown->findChild<QPushButton*>(QStringLiteral("bmbSaveAs"))->click();
                shown->close();
            });
            return window;
        });
        const bool refused = dialogs.errors() == QStringList{QStringLiteral("Failed to Save Stream.")};
        ::_exit(refused && readBytes(path) == earlier && entries(FDir->path()).size() == 3 ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFEXITED(status), qPrintable(QStringLiteral("ended by signal %1").arg(WTERMSIG(status))));
    QCOMPARE(WEXITSTATUS(status), 0);
}

// A report saved over a link lands in the file the link names; the link stays.
void TestVitalsWindow::saveThroughALink()
{
    QFETCH_GLOBAL(Edition, edition);
    QVERIFY(writeBytes(QStringLiteral("INFO.TXT"), kInfo));
    QVERIFY(writeBytes(QStringLiteral("ICU.txt"), lines({"08:00,AB12,T,36.5"})));
    QVERIFY(QDir().mkdir(QStringLiteral("reports")));
    QVERIFY(writeBytes(QStringLiteral("reports/latest.txt"), "old"));
    QVERIFY(QFile::link(QStringLiteral("reports/latest.txt"), QStringLiteral("latest.txt")));
    ScriptedDialogsScope dialogs;
    auto window = openWindow(edition);
    showReport(*window, edition, QStringLiteral("AB12"));
    dialogs.saveAnswers.enqueue(FDir->filePath(QStringLiteral("latest.txt")));
    dialogs.confirmAnswers.enqueue(true);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bmbSaveAs")), Qt::LeftButton);
    QVERIFY(dialogs.errors().isEmpty());
    QVERIFY(QFileInfo(QStringLiteral("latest.txt")).isSymLink());
    QVERIFY(readBytes(QStringLiteral("reports/latest.txt")).startsWith("{\\rtf1"));
}

// The disk fails to sync the folder once the report has its name: the report
// is there, and the user is told in the edition's words that a power cut may
// still take it away.
void TestVitalsWindow::saveWhoseFolderSyncFails()
{
    QFETCH_GLOBAL(Edition, edition);
    QVERIFY(writeBytes(QStringLiteral("INFO.TXT"), kInfo));
    QVERIFY(writeBytes(QStringLiteral("ICU.txt"), lines({"08:00,AB12,T,36.5"})));
    ScriptedDialogsScope dialogs;
    auto window = openWindow(edition);
    showReport(*window, edition, QStringLiteral("AB12"));
    const QString path = FDir->filePath(QStringLiteral("report.txt"));
    dialogs.saveAnswers.enqueue(path);
    platform::FileIo io = platform::fileIo();
    io.sync = [](int fd) {
        struct stat info
        {};
        if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
            errno = EIO;
            return -1;
        }
        return ::fsync(fd);
    };
    {
        const platform::FileIoScope failing(io);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bmbSaveAs")), Qt::LeftButton);
    }
    QCOMPARE(dialogs.errors(), QStringList{textsOf(edition).saveUnconfirmed.arg(path) + u'.'});
    QVERIFY(readBytes(path).startsWith("{\\rtf1"));
}

// A folder that takes no new file, holding a report its user may write: the
// report is not written over in place, where a cut would tear it; the save is
// refused with that reason and the old report stays as it was.
void TestVitalsWindow::saveRefusedWhereTheFolderIsClosed()
{
    QFETCH_GLOBAL(Edition, edition);
    QVERIFY(writeBytes(QStringLiteral("INFO.TXT"), kInfo));
    QVERIFY(writeBytes(QStringLiteral("ICU.txt"), lines({"08:00,AB12,T,36.5"})));
    QVERIFY(QDir().mkdir(QStringLiteral("closed")));
    const QString path = FDir->filePath(QStringLiteral("closed/report.txt"));
    const QByteArray old(5000, 'o');
    QVERIFY(writeBytes(path, old));
    const bool root = ::geteuid() == 0;
    // Root passes every permission check, so the save runs as nobody there,
    // who may write the file (by its bits for group and others) but not the folder.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), root ? 0666 : 0640) == 0);
    QVERIFY(::chmod(QFile::encodeName(FDir->filePath(QStringLiteral("closed"))).constData(), 0555) == 0);
    QVERIFY(::chmod(QFile::encodeName(FDir->path()).constData(), 0755) == 0);
    Undo reopen([this] { ::chmod(QFile::encodeName(FDir->filePath(QStringLiteral("closed"))).constData(), 0755); });

    ScriptedDialogsScope dialogs;
    auto window = openWindow(edition);
    showReport(*window, edition, QStringLiteral("AB12"));
    dialogs.saveAnswers.enqueue(path);
    dialogs.confirmAnswers.enqueue(true);
    {
        if (root)
            QVERIFY(::seteuid(65534) == 0);
        Undo back([root] {
            if (root && ::seteuid(0) != 0)
                std::abort();
        });
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bmbSaveAs")), Qt::LeftButton);
    }
    const QString reason = edition == Edition::Afrikaans
        ? QStringLiteral("Die lêergids neem geen nuwe lêer nie (Permission denied), en die verslag word nie oor die ou "
                         "een geskryf nie, waar 'n onderbreking albei sou skeur")
        : QStringLiteral("The folder takes no new file (Permission denied), and the report is not written over the old "
                         "one, where a cut would tear both");
    QCOMPARE(dialogs.errors(), QStringList{QStringLiteral("Cannot create file \"%1\". %2.").arg(path, reason)});
    QCOMPARE(readBytes(path), old);
    QCOMPARE(entries(FDir->filePath(QStringLiteral("closed"))), QStringList{QStringLiteral("report.txt")});
}

void TestVitalsWindow::printToFileFails_data()
{
    addColumnOf("target", {"a missing folder", "a full disk"});
}

void TestVitalsWindow::printToFileFails()
{
    QFETCH_GLOBAL(Edition, edition);
    QFETCH(QString, target);
    QVERIFY(writeBytes(QStringLiteral("INFO.TXT"), kInfo));
    QVERIFY(writeBytes(QStringLiteral("ICU.txt"), lines({"08:00,AB12,T,36.5"})));
    std::unique_ptr<Undo> mounted;
    QString pdf;
    QString expected;
    const QByteArray earlier = "%PDF-1.4 printed yesterday";
    if (target == u"a full disk") {
        const QString disk = FDir->filePath(QStringLiteral("disk"));
        pdf = disk + QStringLiteral("/report.pdf");
        mounted = fullDisk(disk, pdf, earlier);
        if (!mounted)
            QSKIP("mounting a small file system needs the right to mount");
        expected = QStringLiteral("Failed to Save Stream.");
    } else {
        pdf = FDir->filePath(QStringLiteral("missing/report.pdf"));
        expected = QStringLiteral("Cannot create file \"%1\". No such file or directory.").arg(pdf);
    }
    ScriptedDialogsScope dialogs;
    auto window = openWindow(edition);
    showReport(*window, edition, QStringLiteral("AB12"));
    const QString shown = view(*window, edition)->toPlainText();
    dialogs.printAnswer = [&pdf](QPrinter& printer, const platform::PrintRequest&) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bmbPrint")), Qt::LeftButton);
    QCOMPARE(dialogs.errors(), QStringList{expected});
    QCOMPARE(view(*window, edition)->toPlainText(), shown);
    if (mounted)
        QCOMPARE(readBytes(pdf), earlier);
    else
        QVERIFY(!QFileInfo::exists(pdf));
}

// Qt's print dialog as each edition sets it up. The Afrikaans edition offers
// no print to file and page numbers from 0 to 0, which Qt shows as 1 to 1, its
// lowest page; the English edition offers the PDF printer, chosen only where
// it is the one entry, and no page choice.
void TestVitalsWindow::printDialogOptions()
{
    QFETCH_GLOBAL(Edition, edition);
    auto window = openWindow(edition);
    // The print request as the window makes it; the scripted dialog cancels.
    platform::PrintRequest request;
    {
        ScriptedDialogsScope dialogs;
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bmbPrint")), Qt::LeftButton);
        QCOMPARE(dialogs.shown.last().kind, ScriptedDialogs::Kind::Print);
        request = dialogs.lastPrint;
    }
    QPrinter printer(QPrinter::HighResolution);
    std::unique_ptr<QPrintDialog> dialog(platform::QtDialogHost::buildPrint(printer, request));
    dialog->show(); // the list is filled as the dialog opens
    const bool afrikaans = edition == Edition::Afrikaans;
    QCOMPARE(dialog->testOption(QAbstractPrintDialog::PrintToFile), !afrikaans);
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    QVERIFY(printers);
    QStringList names;
    for (int i = 0; i < printers->count(); ++i)
        names.append(printers->itemText(i));
    QVERIFY2(listsThePdfPrinter(names) == !afrikaans, qPrintable(names.join(u'|')));
    if (!afrikaans && printers->count() > 1)
        QVERIFY2(!printers->currentText().contains(QStringLiteral("PDF")), qPrintable(printers->currentText()));

    auto* range = dialog->findChild<QRadioButton*>(QStringLiteral("printRange"));
    auto* from = dialog->findChild<QSpinBox*>(QStringLiteral("from"));
    auto* to = dialog->findChild<QSpinBox*>(QStringLiteral("to"));
    QVERIFY(range && from && to);
    QCOMPARE(range->isEnabled(), afrikaans);
    for (const char* name : {"pagesRadioButton", "printSelection", "printCurrentPage"}) {
        auto* choice = dialog->findChild<QRadioButton*>(QString::fromLatin1(name));
        QVERIFY2(!choice || !choice->isEnabled() || !choice->isVisibleTo(dialog.get()) || afrikaans, name);
    }
    QVERIFY(!dialog->findChild<QRadioButton*>(QStringLiteral("printSelection"))->isVisibleTo(dialog.get()));
    if (afrikaans) {
        QCOMPARE(from->minimum(), 1);
        QCOMPARE(to->maximum(), 1);
        QCOMPARE(printer.copyCount(), 1);
    }
}

void TestVitalsWindow::demoSamplesReadUnderRegionalSettings_data()
{
    addColumnOf("locale", {"af_ZA", "en_ZA", "en_US"});
}

// The demo's samples as laid for the user's settings give the report, with
// the regional separators, under a decimal comma too.
void TestVitalsWindow::demoSamplesReadUnderRegionalSettings()
{
    QFETCH_GLOBAL(Edition, edition);
    QFETCH(QString, locale);
    const platform::RegionalSettings rs = platform::RegionalSettings::fromLocale(QLocale(locale));
    pinSettings(QLocale(locale));
    const QString samples = QStringLiteral(VITALS_SAMPLES);
    QVERIFY(writeBytes(QStringLiteral("INFO.TXT"), readBytes(samples + QStringLiteral("/INFO.TXT"))));
    QVERIFY(writeBytes(QStringLiteral("ICU.txt"),
                       vitals::DemoSamples::regionalReadings(readBytes(samples + QStringLiteral("/ICU.txt")), rs)));
    ScriptedDialogsScope dialogs;
    auto window = openWindow(edition);
    showReport(*window, edition, QStringLiteral("AB12"));
    QVERIFY2(dialogs.errors().isEmpty(), qPrintable(dialogs.errors().join(u'\n')));
    const QString shown = view(*window, edition)->toPlainText();
    const QString morning = QStringLiteral("06") + rs.timeSeparator + QStringLiteral("00\t36") + rs.decimalSeparator
        + QStringLiteral("90");
    QVERIFY2(shown.contains(morning), qPrintable(shown));
    QCOMPARE(shown.count(u'\n'), 3 + 4 + 15); // header, headings, AB12's fifteen readings
}

// The report's headings and readings are bold: drawn in the view's face as
// the program loads it, a bold line must carry clearly more ink than a plain one.
void TestVitalsWindow::boldIsVisiblyBold()
{
    QFETCH_GLOBAL(Edition, edition);
    platform::Application::loadDesignedFonts();
    auto window = openWindow(edition);
    const auto ink = [&](bool bold) {
        QFont font = view(*window, edition)->font();
        font.setBold(bold);
        QImage image(400, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(4, 28, QStringLiteral("TIME MEASUREMENTS 36.50"));
        }
        qint64 sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sum += 255 - qGray(image.pixel(x, y));
        return sum;
    };
    const qint64 plain = ink(false);
    const qint64 bold = ink(true);
    QVERIFY2(bold * 10 >= plain * 13, qPrintable(QStringLiteral("%1 against %2").arg(bold).arg(plain)));
}

void TestVitalsWindow::focusAndNamesAtStart()
{
    QFETCH_GLOBAL(Edition, edition);
    const EditionTexts& t = textsOf(edition);
    QVERIFY(writeBytes(QStringLiteral("INFO.TXT"), kInfo));
    QVERIFY(writeBytes(QStringLiteral("ICU.txt"), lines({"08:00,AB12,T,36.5"})));
    ScriptedDialogsScope dialogs;
    auto window = openWindow(edition);
    QCOMPARE(window->objectName(), t.windowName);
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto* field = window->findChild<QLineEdit*>(t.numberField);
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(field->accessibleName(), t.fieldName);
    QCOMPARE(view(*window, edition)->accessibleName(), t.viewName);

    // Keyboard only: the number typed where the window starts, Tab to the
    // report button, Space presses it.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab12"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window->findChild<QPushButton*>(t.reportButton));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(view(*window, edition)->toPlainText(), fullReport(t, {"08:00\t36.50"}));

    // The window cannot be made smaller than its design.
    const QSize designed = window->size();
    window->resize(100, 100);
    QCOMPARE(window->size(), designed);
}

namespace {
// A month and more in intensive care: long enough that the report takes the
// window's thread for a while.
QByteArray longStay(int readings)
{
    QByteArray icu;
    for (int i = 0; i < readings; ++i) {
        const int minute = (readings - i) % 1440;
        icu += QByteArray::number(minute / 60) + ':' + QByteArray::number(minute % 60) + ",AB12,T,36.5\r\n";
    }
    return icu;
}
} // namespace

void TestVitalsWindow::longReportKeepsTheWindowAnswering()
{
    QFETCH_GLOBAL(Edition, edition);
    platform::installWindowWait(); // as the program's start does
    QVERIFY(writeBytes(QStringLiteral("INFO.TXT"), kInfo));
    QVERIFY(writeBytes(QStringLiteral("ICU.txt"), longStay(200000)));
    ScriptedDialogsScope dialogs;
    auto window = openWindow(edition);
    int turns = 0;
    QTimer loop;
    loop.setInterval(0);
    QObject::connect(&loop, &QTimer::timeout, &loop, [&turns] { ++turns; });
    loop.start();
    showReport(*window, edition, QStringLiteral("AB12"));
    const int turnsDuringReport = turns;
    loop.stop();
    QVERIFY2(dialogs.errors().isEmpty(), qPrintable(dialogs.errors().join(u'\n')));
    QVERIFY(turnsDuringReport > 0); // the event loop ran while the report was made
    const QStringList shown = view(*window, edition)->toPlainText().split(u'\n');
    QCOMPARE(shown.size(), 7 + 200000 + 1);
    QCOMPARE(shown[7], QStringLiteral("00:00\t36.50"));
    QCOMPARE(shown[200006], QStringLiteral("23:59\t36.50"));
    QVERIFY(!QGuiApplication::overrideCursor()); // the busy pointer has gone again
}

void TestVitalsWindow::closeBoxEndsALongReport()
{
    QFETCH_GLOBAL(Edition, edition);
    platform::installWindowWait();
    QVERIFY(writeBytes(QStringLiteral("INFO.TXT"), kInfo));
    QVERIFY(writeBytes(QStringLiteral("ICU.txt"), longStay(200000)));
    ScriptedDialogsScope dialogs;
    auto window = openWindow(edition);
    QTimer::singleShot(0, window.get(), [&window] { window->close(); });
    showReport(*window, edition, QStringLiteral("AB12"));
    QVERIFY(!window->isVisible());
    QCOMPARE(dialogs.errors(), QStringList());                            // nothing to tell: the user closed it
    QVERIFY(view(*window, edition)->toPlainText().count(u'\n') < 200000); // it stopped where it was
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(TestVitalsWindow)
#include "tst_vitals_window.moc"
