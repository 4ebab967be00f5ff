// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/anchor_layout.h"
#include "platform/window/application.h"
#include "platform/window/buttons.h"
#include "platform/window/qt_dialog_host.h"
#include "platform/window/standard_icons.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>
#include <utility>

using namespace platform;

namespace {

// The caption in bold in the frame's font, beside an icon and three buttons.
int captionBarWidth(const QString& caption)
{
    // The font registered for this class name stands in for the window frame's own; the
    // application's default font comes back if none is registered.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    // One title-bar height is allowed for the icon and one for each of the three buttons, as if
    // they were square. A caption 150 pixels wide under a 24 pixel bar needs 150 + 4 * 24 = 246.
    return QFontMetrics(font).horizontalAdvance(caption)
        + 4 * QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
}

// Whether two icons give the same pictures, pixel for pixel, at the sizes a
// button, a toolbar or a large view asks for, on a plain and a doubled
// screen, and in every mode.
QString pictureDifference(const QIcon& shown, const QIcon& expected)
{
    // Nine sizes, two scales and four modes make 72 comparisons for two icons that agree.
    for (const int side : {16, 20, 24, 32, 48, 64, 96, 128, 256}) {
        const QSize size(side, side);
        for (const qreal scale : {1.0, 2.0})
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
                const auto picture = [&](const QIcon& icon) {
                    // The size is in device-independent pixels, so side 16 at scale 2.0 asks for a
                    // picture of up to 32 by 32 real pixels. QImage counts images of different
                    // formats as unequal, hence the common format; premultiplying also makes fully
                    // transparent pixels equal whatever colour they carried.
                    return icon.pixmap(size, scale, mode)
                        .toImage()
                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
                };
                // The first mismatch ends the search. One arg() fills both %1 marks, so side 16
                // reads "16x16", and the string turns up in the failure message of the caller's
                // QCOMPARE.
                if (picture(shown) != picture(expected))
                    return QStringLiteral("picture differs at %1x%1, scale %2, mode %3").arg(side).arg(scale).arg(mode);
            }
    }
    // An empty string means no difference, which is why callers compare the result with QString().
    return {};
}

// A desktop icon theme of its own for the test, with a close and an OK
// picture of plain colours, set for as long as it lives.
class IconTheme
{
public:
    // The search paths and theme name are application-wide settings; both are saved in the
    // initialiser list, before the body replaces them.
    IconTheme()
        : FPaths(QIcon::themeSearchPaths())
        , FName(QIcon::themeName())
    {
        // mkpath creates the parent folders too, so "plain" exists by the time the index file is
        // opened inside it.
        QDir(FDir.path()).mkpath(QStringLiteral("plain/16x16/actions"));
        QFile index(FDir.filePath(QStringLiteral("plain/index.theme")));
        // The index names the one folder that holds pictures and declares it Fixed at 16, matching
        // the 16 by 16 images drawn below.
        if (index.open(QIODevice::WriteOnly))
            index.write("[Icon Theme]\nName=plain\nDirectories=16x16/actions\n[16x16/actions]\nSize=16\nType=Fixed\n");
        // Closing flushes the index to disk before the icon loader can look for it.
        index.close();
        for (const auto& [name, colour] : {std::pair{"window-close", Qt::red}, std::pair{"dialog-ok", Qt::blue}}) {
            QImage picture(16, 16, QImage::Format_ARGB32);
            picture.fill(colour);
            picture.save(FDir.filePath(QStringLiteral("plain/16x16/actions/%1.png").arg(QLatin1String(name))));
        }
        // This replaces the list instead of adding to it, so the desktop's own theme folders are
        // not on the search path while the object lives.
        QIcon::setThemeSearchPaths({FDir.path()});
        QIcon::setThemeName(QStringLiteral("plain"));
    }
    ~IconTheme()
    {
        // Without this, later tests would go on drawing from the plain theme. The body runs before
        // the members are destroyed, so the temporary folder is still there while the settings are
        // put back.
        QIcon::setThemeName(FName);
        QIcon::setThemeSearchPaths(FPaths);
    }

private:
    // Deletes the folder and the pictures in it when the object goes.
    QTemporaryDir FDir;
    QStringList FPaths;
    QString FName;
};

} // namespace

// QtTest runs the private slots as tests. A slot whose name ends in _data first fills a table, and
// the test of the same name then runs once for each row, so column names here and in QFETCH or
// QTEST must match exactly.
class TestWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messageBoxesHaveTheirCaptionsIconsAndOneOk_data()
    {
        // Selects the builder in the test: 0 is buildMessage, 1 buildInformation, and 2
        // buildError.
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("shownText");
        // The plain message keeps a carriage return as it is, while the information and error
        // boxes turn it into a line feed; the three rows pin down that difference.
        QTest::newRow("plain") << 0 << "ward_register_en" << int(QMessageBox::NoIcon) << "a\rb";
        QTest::newRow("information") << 1 << "Information" << int(QMessageBox::Information) << "a\nb";
        QTest::newRow("error") << 2 << "ward_register_en" << int(QMessageBox::Critical) << "a\nb";
    }

    void messageBoxesHaveTheirCaptionsIconsAndOneOk()
    {
        QFETCH(int, which);
        const QString text = QStringLiteral("a\rb");
        // The builders hand over a box that the test owns, so the pointer deletes it even when a
        // failed check leaves the function early.
        std::unique_ptr<QMessageBox> box(which == 0       ? QtDialogHost::buildMessage("ward_register_en", text)
                                             : which == 1 ? QtDialogHost::buildInformation(text)
                                                          : QtDialogHost::buildError("ward_register_en", text));
        // QTEST compares with the current row's column of that name, so these columns need no
        // QFETCH.
        QTEST(box->windowTitle(), "caption");
        QTEST(int(box->icon()), "icon");
        QTEST(box->text(), "shownText");
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->buttons().constFirst()->text(), QStringLiteral("OK"));
        QVERIFY(box->isModal());
    }

    // A short message under a long caption: the frame shows the caption, its
    // icon and three buttons on one bar, so the box must leave room for them.
    void messageBoxesAreWideEnoughForTheirCaptions_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain, short text") << 0 << "Ward_register_en"
                                           << "x";
        // The 25 characters repeated four times give 100, enough to test a box whose width comes
        // from its text as well as its caption.
        QTest::newRow("plain, long text")
            << 0 << "Ward_register_en" << QString("Die naam van die pasient ").repeated(4);
        QTest::newRow("error, leak report") << 2 << "Unexpected Memory Leak"
                                            << "x";
        QTest::newRow("error, start-up") << 2 << "Application Error"
                                         << "x.";
        QTest::newRow("information") << 1 << "Information"
                                     << "Anna is ontslaan.";
        // Number 3 has no builder branch in the test; it goes through confirm() instead.
        QTest::newRow("question") << 3 << "Vitals_report_af"
                                  << "?";
    }

    void messageBoxesAreWideEnoughForTheirCaptions()
    {
        QFETCH(int, which);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        std::unique_ptr<QMessageBox> box;
        if (which == 3) {
            // The question box is built and shown inside confirm(); read it there.
            QtDialogHost host;
            // Stays 0 if no modal box was up when the timer fired, and the width check below then
            // fails.
            int width = 0;
            // confirm() blocks until the box is answered, so the reading is queued beforehand and
            // runs from the event loop while the box is open.
            QTimer::singleShot(0, qApp, [&width] {
                if (QWidget* w = QApplication::activeModalWidget()) {
                    width = w->width();
                    // Closes the box so that confirm() returns; without it the test would hang.
                    // The answer itself does not matter here.
                    QTest::keyClick(w, Qt::Key_Escape);
                }
            });
            host.confirm(caption, text);
            QVERIFY(width >= captionBarWidth(caption));
            return;
        }
        box.reset(which == 0       ? QtDialogHost::buildMessage(caption, text)
                      : which == 1 ? QtDialogHost::buildInformation(text)
                                   : QtDialogHost::buildError(caption, text));
        // A widget that has not been shown or resized reports a default size, so the box is shown
        // before it is measured.
        box->show();
        QVERIFY2(box->width() >= captionBarWidth(box->windowTitle()),
                 qPrintable(QStringLiteral("%1 < %2").arg(box->width()).arg(captionBarWidth(box->windowTitle()))));
        // The text is still laid out whole, on as many lines as it needs.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        // Qt gives the message label this object name. The check stops the test before a null
        // label is used.
        QVERIFY(label);
        // A wrapped label must be at least as tall as its text needs at the width it was given; an
        // unwrapped one passes at once.
        QVERIFY(label->height() >= label->heightForWidth(label->width()) || !label->wordWrap());
        QVERIFY(box->height() >= box->minimumSizeHint().height());
    }

    void informationShowsTwoCarriageReturnsAsABlankLine()
    {
        // Each carriage return becomes its own line feed. Merging the pair, as for a single line
        // ending, would lose the blank line.
        std::unique_ptr<QMessageBox> box(QtDialogHost::buildInformation("Date: 05 Mar 2026\r\rNumber = 3"));
        QCOMPARE(box->text(), QStringLiteral("Date: 05 Mar 2026\n\nNumber = 3"));
    }

    void questionButtonsSpeakTheEditionsLanguage_data()
    {
        QTest::addColumn<QString>("yes");
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("shownYes");
        QTest::addColumn<QString>("shownNo");
        QTest::addColumn<bool>("yesIsDefault");
        QTest::newRow("the platform's own") << ""
                                            << ""
                                            << "Yes"
                                            << "No" << false;
        QTest::newRow("Afrikaans") << "&Ja"
                                   << "&Nee"
                                   << "Ja"
                                   << "Nee" << false;
        // Differs from the row above in the default button alone, so Enter must now answer yes.
        QTest::newRow("Afrikaans, where No loses the user's work") << "&Ja"
                                                                   << "&Nee"
                                                                   << "Ja"
                                                                   << "Nee" << true;
    }

    // The question's two buttons in the edition's words; Enter answers No
    // (Yes where No would lose the user's work), the first letter of the yes
    // button answers yes.
    void questionButtonsSpeakTheEditionsLanguage()
    {
        QFETCH(QString, yes);
        QFETCH(QString, no);
        QFETCH(QString, shownYes);
        QFETCH(QString, shownNo);
        QFETCH(bool, yesIsDefault);
        const QuestionButtons buttons{yes, no, yesIsDefault};
        const QString caption = QStringLiteral("Vitals_report_af");
        // The <b> would be taken for markup if the box guessed its text format; the PlainText
        // check below makes sure that a file name like this is shown literally.
        const QString text = QStringLiteral("/tmp/<b>ICU.txt bestaan reeds.\nWil jy dit vervang?");
        std::unique_ptr<QMessageBox> box(QtDialogHost::buildQuestion(caption, text, buttons));
        QCOMPARE(box->windowTitle(), caption);
        QCOMPARE(box->icon(), QMessageBox::Question);
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->buttons().size(), 2);
        // The access-key mark is taken out so that the visible words are compared, wherever the
        // platform puts its own mark.
        QCOMPARE(box->button(QMessageBox::Yes)->text().remove(u'&'), shownYes);
        QCOMPARE(box->button(QMessageBox::No)->text().remove(u'&'), shownNo);

        QtDialogHost host;
        QStringList seen;
        // Must be called before confirm(), which blocks. The inner function runs after this one
        // has returned, so it copies the key, while the list it refers to belongs to the test and
        // outlives both.
        const auto press = [&seen](int key) {
            QTimer::singleShot(0, qApp, [&seen, key] {
                if (QWidget* w = QApplication::activeModalWidget()) {
                    // The captions are gathered from the box that confirm() really shows, to be
                    // compared with those of the box built separately above.
                    for (auto* button : w->findChildren<QAbstractButton*>())
                        seen.append(button->text());
                    QTest::keyClick(w, Qt::Key(key));
                }
            });
        };
        press(Qt::Key_Return);
        // confirm() returns true for yes, so the answer to Enter equals yesIsDefault in all the
        // rows.
        QCOMPARE(host.confirm(caption, text, buttons), yesIsDefault);
        QVERIFY2(seen.contains(box->button(QMessageBox::Yes)->text()), qPrintable(seen.join(u'|')));
        // Turns the first letter into a key code: for "Ja", J - A is 9, and Key_A + 9 is Key_J.
        // This holds for captions that begin with A to Z. The key is sent without Alt.
        press(Qt::Key_A + (shownYes.at(0).toUpper().unicode() - u'A'));
        QVERIFY(host.confirm(caption, text, buttons));
    }

    void inputBoxOffersThePresetSelectedAndGivesItBackOnCancel()
    {
        std::unique_ptr<QInputDialog> dialog(QtDialogHost::buildInput("Births", "Enter a year.", "2008"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Births"));
        QCOMPARE(dialog->labelText(), QStringLiteral("Enter a year."));
        QCOMPARE(dialog->textValue(), QStringLiteral("2008"));
        QCOMPARE(dialog->okButtonText(), QStringLiteral("OK"));
        QCOMPARE(dialog->cancelButtonText(), QStringLiteral("Cancel"));
        auto* edit = dialog->findChild<QLineEdit*>();
        QVERIFY(edit);
        QCOMPARE(edit->maxLength(), 255);
        // With the preset selected, the first character typed replaces it.
        QCOMPARE(edit->selectedText(), QStringLiteral("2008"));

        // Escape cancels, and the caller then gets the preset.
        QtDialogHost host;
        QTimer::singleShot(0, qApp, [] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                // The text is changed before Escape, so getting "2008" back proves that the preset
                // is returned and not what the field held.
                if (auto* e = w->findChild<QLineEdit*>())
                    e->setText(QStringLiteral("1999"));
                QTest::keyClick(w, Qt::Key_Escape);
            }
        });
        QCOMPARE(host.input("Births", "Enter a year.", "2008"), QStringLiteral("2008"));
        // The same edit confirmed with Enter must give the typed text, the counterpart of the
        // cancelled case.
        QTimer::singleShot(0, qApp, [] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                w->findChild<QLineEdit*>()->setText(QStringLiteral("1999"));
                QTest::keyClick(w->findChild<QLineEdit*>(), Qt::Key_Return);
            }
        });
        QCOMPARE(host.input("Births", "Enter a year.", "2008"), QStringLiteral("1999"));
    }

    void saveDialogTakesFilterSuffixAndFolder()
    {
        std::unique_ptr<QFileDialog> dialog(
            QtDialogHost::buildSave({QStringLiteral("Save as"), QStringLiteral("/tmp"),
                                     QStringLiteral("TextFile|*.txt"), QStringLiteral("txt")}));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        // The request's "description|patterns" form has to arrive in Qt's own form, with the
        // patterns in brackets.
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("TextFile (*.txt)")});
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("txt"));
        QCOMPARE(dialog->directory().absolutePath(), QStringLiteral("/tmp"));
    }

    void anchorLayoutKeepsDockedStripsAndAnchoredDistances()
    {
        QWidget window;
        // The second argument is the designed size, against which the anchored distances are
        // measured.
        auto* layout = new AnchorLayout(&window, QSize(729, 406));
        auto* status = new QWidget;
        auto* panel = new QWidget;
        auto* grid = new QWidget;
        auto* corner = new QWidget;
        auto* stretched = new QWidget;
        auto* button = new QPushButton(QStringLiteral("&Close")); // fixed vertical policy
        layout->place(button, QRect(47, 342, 75, 25), Anchors(Anchor::Left) | Anchor::Bottom);
        // The bottom strip spans the full width, the left panel ends above it, and the filler gets
        // the rest. At 729 by 406 that is 729 by 32, 177 by 374 and 552 by 374.
        layout->dock(status, Dock::Bottom, 32);
        layout->dock(panel, Dock::Left, 177);
        layout->dock(grid, Dock::Fill);
        layout->place(corner, QRect(600, 340, 75, 25), Anchors(Anchor::Right) | Anchor::Bottom);
        // Anchored on both sides, it keeps both distances and so grows in width; the corner
        // widget, anchored to the right and bottom, moves instead.
        layout->place(stretched, QRect(10, 10, 100, 20), Anchors(Anchor::Left) | Anchor::Right | Anchor::Top);
        // The first size is the design itself, where nothing may shift. The second adds 300 and
        // 200, so the corner goes from (600, 340) to (900, 540) and the stretched widget from 100
        // to 400 wide.
        for (const QSize size : {QSize(729, 406), QSize(1029, 606)}) {
            window.resize(size);
            // The window is never shown, and resizing a hidden widget does not run its layout, so
            // the layout is driven directly.
            layout->setGeometry(QRect(QPoint(0, 0), size));
            const int dw = size.width() - 729;
            const int dh = size.height() - 406;
            QCOMPARE(status->geometry(), QRect(0, size.height() - 32, size.width(), 32));
            QCOMPARE(panel->geometry(), QRect(0, 0, 177, size.height() - 32));
            QCOMPARE(grid->geometry(), QRect(177, 0, size.width() - 177, size.height() - 32));
            QCOMPARE(corner->geometry(), QRect(600 + dw, 340 + dh, 75, 25));
            QCOMPARE(stretched->geometry(), QRect(10, 10, 100 + dw, 20));
            QCOMPARE(button->geometry(), QRect(47, 342 + dh, 75, 25));
        }
    }

    void designedFacesResolveToInstalledOnes_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("resolved");
        QTest::newRow("Tahoma") << "Tahoma"
                                << "Tahoma";
        QTest::newRow("Courier New") << "Courier New"
                                     << "Liberation Mono";
        QTest::newRow("Arial") << "Arial"
                               << "Liberation Sans";
    }

    void designedFacesResolveToInstalledOnes()
    {
        QFETCH(QString, family);
        // Comes before any font is looked up, so that the designed names can resolve.
        Application::loadDesignedFonts();
        QWidget widget;
        setPixelFont(&widget, family, 16);
        QCOMPARE(widget.font().pixelSize(), 16);
        // QFontInfo tells which font was really matched; QFont::family() would just give back the
        // name asked for.
        QTEST(QFontInfo(widget.font()).family(), "resolved");
    }

    void groupBoxChildrenArePlacedFromTheBoxCorner()
    {
        QGroupBox box(QStringLiteral("Options"));
        box.resize(129, 82);
        auto* layout = new AnchorLayout(&box, QSize(129, 82));
        auto* button = new QPushButton(QStringLiteral("Save as"));
        layout->place(button, QRect(24, 15, 81, 25));
        box.show();
        // A group box reserves margins for its title and frame, and a layout that honoured them
        // would move the button away from (24, 15).
        QCOMPARE(button->geometry(), QRect(24, 15, 81, 25));
    }

    // Qt's pages are a few pixels larger than designed; anchored to the
    // page's right and bottom edges, a button would sit that much off.
    void pagesHaveTheirDesignedSize()
    {
        QTabWidget pages;
        auto* page = new QWidget;
        auto* layout = new AnchorLayout(page, QSize(577, 515));
        auto* anchored = new QPushButton(QStringLiteral("&Register"));
        layout->place(anchored, QRect(95, 260, 137, 41), Anchors(Anchor::Right) | Anchor::Bottom);
        auto* docked = new QWidget;
        layout->dock(docked, Dock::Bottom, 387);
        pages.addTab(page, QStringLiteral("Registration"));
        pages.addTab(new QWidget, QStringLiteral("Discharge"));
        // The designed control is 8 pixels wider and 34 taller than its page.
        keepDesignedPageSize(&pages, QSize(585, 549), QSize(577, 515));
        pages.resize(585, 549);
        pages.show();
        // The sizes are read after the window is on screen, when the layouts have run.
        QVERIFY(QTest::qWaitForWindowExposed(&pages));
        QCOMPARE(page->size(), QSize(577, 515));
        QCOMPARE(anchored->geometry(), QRect(95, 260, 137, 41));
        // The strip is 387 high at the bottom of a 515 high page, so it starts at 515 - 387 = 128.
        QCOMPARE(docked->geometry(), QRect(0, 128, 577, 387));
        // The page sits inside the control's frame, below the tab row.
        QVERIFY(pages.rect().contains(page->geometry().translated(page->parentWidget()->pos())));
        // The page lies in an inner container, so its corner is mapped to the control's
        // coordinates before it is compared with the tab row.
        QVERIFY(page->mapTo(&pages, QPoint(0, 0)).y() >= pages.tabBar()->geometry().bottom());

        // Grown with the window, the page keeps its distance to the anchored edges.
        pages.resize(685, 599);
        // The control grew by 100 and 50, and so must the page: 577 + 100 and 515 + 50. The
        // comparison is retried because the new layout may arrive through the event loop.
        QTRY_COMPARE(page->size(), QSize(677, 565));
        // Moved by the same 100 and 50, with its size unchanged.
        QCOMPARE(anchored->geometry(), QRect(195, 310, 137, 41));
        QCOMPARE(docked->geometry(), QRect(0, 178, 677, 387));
    }

    void windowCannotBeShrunkBelowItsDesign()
    {
        Window window;
        window.setMenuBar(new QMenuBar);
        window.menuBar()->addMenu(QStringLiteral("&File"));
        window.setDesignedGeometry(300, 200);
        window.show();
        const int menuHeight = window.menuWidget()->sizeHint().height();
        window.resize(100, 50);
        // The designed 300 by 200 is the area below the menu bar, so the menu's height is added to
        // the smallest allowed height.
        QCOMPARE(window.size(), QSize(300, 200 + menuHeight));
    }

    void closeButtonClosesItsWindow()
    {
        QWidget window;
        QPushButton* close = makeCloseButton(&window);
        QCOMPARE(close->text(), QStringLiteral("&Close"));
        QVERIFY(!close->icon().isNull());
        window.show();
        close->click();
        QVERIFY(!window.isVisible());
    }

    void buttonPicturesAreTheStylesOwn_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("desktopTheme");
        QTest::newRow("close") << int(QStyle::SP_DialogCloseButton) << false;
        QTest::newRow("ok") << int(QStyle::SP_DialogOkButton) << false;
        QTest::newRow("close, desktop theme") << int(QStyle::SP_DialogCloseButton) << true;
        QTest::newRow("ok, desktop theme") << int(QStyle::SP_DialogOkButton) << true;
    }

    void buttonPicturesAreTheStylesOwn()
    {
        QFETCH(int, which);
        QFETCH(bool, desktopTheme);
        const auto pixmap = QStyle::StandardPixmap(which);
        // Filled for the desktop theme rows alone; its destructor restores the settings even if a
        // check ends the test early.
        std::optional<IconTheme> theme;
        if (desktopTheme)
            theme.emplace();
        // Fetched after the theme is in place, so both icons are made under the same settings.
        const QIcon expected = QApplication::style()->standardIcon(pixmap);
        QVERIFY(!expected.isNull());
        QCOMPARE(pictureDifference(standardIcon(pixmap), expected), QString());
        if (!desktopTheme) {
            // The buttons themselves, as a window shows them.
            QWidget window;
            QPushButton* button = pixmap == QStyle::SP_DialogCloseButton
                ? makeCloseButton(&window)
                : makeOkButton(&window, QStringLiteral("&Register"), &window);
            QCOMPARE(pictureDifference(button->icon(), expected), QString());
        }
    }

    void okButtonTakesEnterFromControlsButNotFromButtons()
    {
        QWidget window;
        auto* page = new QWidget(&window);
        auto* edit = new QLineEdit(page);
        auto* check = new QCheckBox(page);
        auto* other = new QPushButton(QStringLiteral("other"), page);
        auto* outside = new QLineEdit(&window);
        // The last argument is the scope whose controls pass Enter to the button; here it is the
        // page, which leaves out the field placed directly in the window.
        QPushButton* ok = makeOkButton(page, QStringLiteral("&Register"), page);
        QVERIFY(!ok->icon().isNull());
        QSignalSpy okClicks(ok, &QPushButton::clicked);
        QSignalSpy otherClicks(other, &QPushButton::clicked);
        window.show();
        QTest::keyClick(edit, Qt::Key_Return);
        // Key_Enter is the keypad's key and Key_Return the main one; both must work.
        QTest::keyClick(check, Qt::Key_Enter);
        QCOMPARE(okClicks.size(), 2);
        QTest::keyClick(outside, Qt::Key_Return);
        QCOMPARE(okClicks.size(), 2);
        other->setFocus();
        // A push button with the focus takes Enter for itself, so "other" is clicked and the count
        // for OK stays at 2.
        QTest::keyClick(other, Qt::Key_Return);
        QCOMPARE(okClicks.size(), 2);
        QCOMPARE(otherClicks.size(), 1);
        // Once the page is hidden its button must not react, even to a key sent straight to a
        // field on it.
        page->hide();
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(okClicks.size(), 2);
    }

    // With its page control as scope, the button takes Enter from the tab row
    // while its page is shown, and from nothing on the other page.
    void okButtonOnAPageTakesEnterFromTheTabRow()
    {
        QTabWidget pages;
        auto* first = new QWidget;
        auto* second = new QWidget;
        auto* edit = new QLineEdit(second);
        pages.addTab(first, QStringLiteral("Registration"));
        pages.addTab(second, QStringLiteral("Discharge"));
        // The scope is the whole page control, wider than the button's parent, because the tab row
        // lies outside the first page.
        QPushButton* ok = makeOkButton(first, QStringLiteral("&Register"), &pages);
        QSignalSpy okClicks(ok, &QPushButton::clicked);
        pages.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pages));

        pages.tabBar()->setFocus();
        QTest::keyClick(pages.tabBar(), Qt::Key_Return);
        QCOMPARE(okClicks.size(), 1);
        // Changing the page hides the button, so Enter from the tab row or from the second page's
        // field must leave the count at 1.
        pages.setCurrentIndex(1);
        QTest::keyClick(pages.tabBar(), Qt::Key_Enter);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(okClicks.size(), 1);
    }
};

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
