// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/query_window.h"

#include "records/database_error.h"
#include "session/result_model.h"
#include "settings/connection_settings.h"
#include "settings/natal_texts.h"
#include "window/result_grid.h"
#include "window/tquestion_1.h"
#include "window/tvraag1.h"

#include "platform/files/program_folder.h"
#include "platform/files/text_file.h"
#include "platform/regional/regional_settings.h"
#include "platform/window/anchor_layout.h"
#include "platform/window/buttons.h"
#include "platform/window/dialogs.h"
#include "platform/window/dispatch.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QStatusBar>

namespace natal {

namespace {
constexpr QSize kClientSize(729, 406);
constexpr int kPanelWidth = 177;
constexpr int kStatusHeight = 32;
constexpr QRect kFirstButton(16, 24, 137, 25);
constexpr int kButtonStep = 38;
constexpr QRect kCloseButton(47, 342, 75, 25);

} // namespace

QueryWindow::QueryWindow(platform::Edition edition)
    : FEdition(edition)
    , dsrQ1(new ResultModel(adoCONN, platform::RegionalSettings::current(), this))
    , adoQ(adoCONN, *dsrQ1)
    , FCommands(edition, adoQ)
{
    adoCONN.setEdition(edition);
    setObjectName(kTexts.windowName(edition));
    setWindowTitle(kTexts.caption(edition));
    platform::setPixelFont(this, QStringLiteral("Tahoma"), 11);
    dsrQ1->setObjectName(QStringLiteral("dsrQ1"));
    SetupLayout();
    ConnectSignals();
    setDesignedGeometry(kClientSize.width(), kClientSize.height());
}

QueryWindow::~QueryWindow()
{
    adoQ.close();
    adoCONN.close();
}

void QueryWindow::SetupLayout()
{
    auto* client = new QWidget(this);
    setCentralWidget(client);
    stbQ1 = new QStatusBar(client);
    stbQ1->setObjectName(QStringLiteral("stbQ1"));
    // The status line speaks in the system's status-bar font, not the window's.
    QFont statusFont = QApplication::font(stbQ1);
    statusFont.setResolveMask(QFont::AllPropertiesResolved);
    stbQ1->setFont(statusFont);
    Panel1 = new QWidget(client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    SetupPanel();
    dbgResult = new ResultGrid(client, dsrQ1);
    dbgResult->setObjectName(QStringLiteral("dbgResult"));
    dbgResult->setAccessibleName(kTexts.gridName(FEdition));
    const GridFonts& fonts = kTexts.gridFonts(FEdition);
    dbgResult->setFonts(fonts.cellPixels, fonts.titlePixels);

    auto* layout = new platform::AnchorLayout(client, kClientSize);
    layout->dock(stbQ1, platform::Dock::Bottom, kStatusHeight);
    layout->dock(Panel1, platform::Dock::Left, kPanelWidth);
    layout->dock(dbgResult, platform::Dock::Fill);
    setTabOrder(Panel1, dbgResult);
}

void QueryWindow::SetupPanel()
{
    auto* layout = new platform::AnchorLayout(Panel1, QSize(kPanelWidth, kClientSize.height() - kStatusHeight));
    for (int i = 0; i < QueryCatalogue::kCommands; ++i) {
        auto* button = new QPushButton(FCommands.catalogue().caption(i + 1), Panel1);
        button->setObjectName(FCommands.catalogue().buttonName(i + 1));
        layout->place(button, kFirstButton.translated(0, i * kButtonStep));
        FButtons[std::size_t(i)] = button;
    }
    BitBtn1 = platform::makeCloseButton(Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    layout->place(BitBtn1, kCloseButton, platform::Anchors(platform::Anchor::Left) | platform::Anchor::Bottom);
}

void QueryWindow::ConnectSignals()
{
    using Handler = void (QueryWindow::*)();
    static constexpr std::array<Handler, QueryCatalogue::kCommands> handlers = {
        &QueryWindow::Button1Click, &QueryWindow::Button2Click, &QueryWindow::Button3Click, &QueryWindow::Button4Click,
        &QueryWindow::Button5Click, &QueryWindow::Button6Click, &QueryWindow::Button7Click, &QueryWindow::Button8Click};
    for (std::size_t i = 0; i < handlers.size(); ++i)
        platform::onEvent(FButtons[i], &QPushButton::clicked, this, handlers[i]);
    // The grid reads and writes outside the commands; what fails there is
    // reported as any handler's error.
    connect(dsrQ1, &ResultModel::failed, this,
            [](std::exception_ptr error) { platform::dispatch([error] { std::rethrow_exception(error); }); });
}

void QueryWindow::FormCreate()
{
    const ConnectionSettings settings = ConnectionSettings::load(FEdition);
    adoCONN.setSettingsError(settings.error());
    if (!settings.error().isEmpty()) {
        ShowConnected(false);
        return;
    }
    // The built-in string stays set only once its file is found, as it
    // always was; a setting's string stays set, so that a command names its
    // missing file or its server.
    adoCONN.setConnectionString(settings.connectionString());
    adoCONN.onConnectionChange([this](bool connected) { ShowConnected(connected); });
    switch (adoCONN.connectAtStart()) {
    case StartState::Connected:
        ShowConnected(true);
        break;
    case StartState::Connecting:
        stbQ1->clearMessage(); // until the connection tells how it ended
        break;
    case StartState::NotConnected:
        if (settings.isBuiltIn())
            adoCONN.setConnectionString(QString());
        ShowConnected(false);
        break;
    }
}

void QueryWindow::ShowConnected(bool connected)
{
    stbQ1->showMessage(connected ? kTexts.connected(FEdition) : kTexts.notConnected(FEdition));
}

// A value still being typed into a cell is written first, as leaving the
// cell would write it; a refusal is reported and the window closes all the same.
void QueryWindow::closeEvent(QCloseEvent* event)
{
    dbgResult->commitPendingEdit();
    FormClose();
    platform::Window::closeEvent(event);
}

void QueryWindow::FormClose()
{
    adoQ.close();
    adoCONN.close();
}

void QueryWindow::Button1Click()
{
    RunCommand(1);
}

void QueryWindow::Button2Click()
{
    RunCommand(2);
}

void QueryWindow::Button3Click()
{
    RunCommand(3);
}

void QueryWindow::Button4Click()
{
    RunCommand(4);
}

void QueryWindow::Button5Click()
{
    RunCommand(5);
}

void QueryWindow::Button6Click()
{
    RunCommand(6);
}

void QueryWindow::Button7Click()
{
    RunCommand(7);
}

void QueryWindow::Button8Click()
{
    RunCommand(8);
}

// A value still being typed into a cell is written before the result it
// belongs to is replaced. A question comes before the query is closed, so
// the previous result stays in view while it is open.
void QueryWindow::RunCommand(int command)
{
    dbgResult->commitPendingEdit();
    QString answer;
    if (const std::optional<CommandQuestion> question = FCommands.question(command))
        answer = platform::inputBox(question->title, question->prompt, question->preset);
    FCommands.RunCommand(command, answer);
    dbgResult->fitColumns();
}

std::unique_ptr<QueryWindow> makeQueryWindow(platform::Edition edition)
{
    if (edition == platform::Edition::Afrikaans)
        return std::make_unique<TVRAAG1>();
    return std::make_unique<TQUESTION_1>();
}

} // namespace natal
