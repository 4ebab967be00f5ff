// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/query_commands.h"
#include "session/database_connection.h"
#include "session/result_query.h"

#include "platform/text/edition.h"
#include "platform/window/application.h"

#include <array>
#include <memory>

class QPushButton;
class QStatusBar;

namespace natal {

class ResultGrid;
class ResultModel;

// The query window of both editions: eight command buttons, the result grid
// and the status line. Each button's handler asks what its command asks and
// hands the answer to the commands, which run the statements through the one
// query object `adoQ`; the grid then shows its result.
class QueryWindow : public platform::Window
{
public:
    ~QueryWindow() override;

    void created() override { FormCreate(); }

    const DatabaseConnection& connection() const { return adoCONN; }
    DatabaseConnection& connection() { return adoCONN; }

protected:
    explicit QueryWindow(platform::Edition edition);
    void closeEvent(QCloseEvent* event) override;

private:
    void SetupLayout();
    void SetupPanel();
    void ConnectSignals();

    void FormCreate();
    void FormClose();
    void ShowConnected(bool connected);
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();

    void RunCommand(int command);

    platform::Edition FEdition;
    QWidget* Panel1;
    std::array<QPushButton*, QueryCatalogue::kCommands> FButtons;
    QPushButton* BitBtn1;
    ResultModel* dsrQ1;
    ResultGrid* dbgResult;
    DatabaseConnection adoCONN;
    ResultQuery adoQ;
    QueryCommands FCommands;
    QStatusBar* stbQ1;
};

// The window of the given edition, as the program starts it.
std::unique_ptr<QueryWindow> makeQueryWindow(platform::Edition edition);

} // namespace natal
