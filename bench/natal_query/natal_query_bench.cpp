// SPDX-License-Identifier: GPL-3.0-or-later
// Times one command of the query window against the database beside this
// driver: from the button's click to the grid's first screen painted, and to
// the whole result read (the window running its event loop meanwhile).
//   natal_query_bench af|en COMMAND   prints "first_ms whole_ms peak_kib rows"
//   natal_query_bench af|en COMMAND --sql   prints the SQLite statements
//   natal_query_bench af|en all   the same for every baby, "SELECT * FROM" the
//                                 babies' table, through the window's query
#include "database_connection.h"
#include "natal_texts.h"
#include "query_catalogue.h"
#include "result_grid.h"
#include "result_model.h"
#include "result_query.h"
#include "sql_dialect_adapter.h"
#include "tquestion_1.h"
#include "tvraag1.h"

#include "platform/dispatch.h"
#include "platform/regional_settings.h"
#include "platform/testing/scripted_dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <cstdio>

namespace {
long peakKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

int printStatements(platform::Edition edition, int command)
{
    const natal::QueryCatalogue catalogue(edition);
    const QString change = catalogue.changeStatement(command);
    if (!change.isEmpty())
        std::printf("%s;\n", qPrintable(natal::SqlDialectAdapter::toSqlite(change)));
    std::printf("%s;\n", qPrintable(natal::SqlDialectAdapter::toSqlite(catalogue.selectStatement(command))));
    return 0;
}

// Runs the event loop until the model has read its whole result.
void readWhole(const natal::ResultModel& model)
{
    while (model.rowState() == natal::ResultModel::RowCount::Partial)
        QApplication::processEvents();
}

// A result of every baby, read while the loop runs into a grid of the
// window's size, so the peak counts the grid's own share of the rows.
int allBabies(platform::Edition edition)
{
    natal::DatabaseConnection connection;
    connection.setConnectionString(natal::kTexts.connectionString(edition));
    natal::ResultModel model(connection, platform::RegionalSettings::current());
    natal::ResultQuery query(connection, model);
    natal::ResultGrid grid(nullptr, &model);
    grid.resize(552, 374);
    grid.show();
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    query.open(edition == platform::Edition::Afrikaans ? QStringLiteral("SELECT * FROM Babas")
                                                       : QStringLiteral("SELECT * FROM Babies"));
    const double first = double(timer.nsecsElapsed()) / 1e6;
    readWhole(model);
    const double whole = double(timer.nsecsElapsed()) / 1e6;
    std::printf("%.1f %.1f %ld %d\n", first, whole, peakKib(), model.rowCount());
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const platform::Edition edition = qstrcmp(argv[1], "af") == 0 ? platform::Edition::Afrikaans
                                                                  : platform::Edition::English;
    const int command = QByteArray(argv[2]).toInt();
    if (argc > 3 && qstrcmp(argv[3], "--sql") == 0)
        return printStatements(edition, command);

    QApplication app(argc, argv);
    if (qstrcmp(argv[2], "all") == 0)
        return allBabies(edition);
    platform::testing::ScriptedDialogsScope dialogs;
    dialogs.inputAnswers.enqueue(QStringLiteral("2008"));
    std::unique_ptr<natal::QueryWindow> window;
    if (edition == platform::Edition::Afrikaans)
        window = std::make_unique<natal::TVRAAG1>();
    else
        window = std::make_unique<natal::TQUESTION_1>();
    platform::dispatch([&window] { window->created(); });
    window->show();
    QApplication::processEvents();
    auto* button = window->findChild<QPushButton*>(QStringLiteral("Button%1").arg(command));
    auto* grid = window->findChild<natal::ResultGrid*>(QStringLiteral("dbgResult"));
    auto* result = window->findChild<natal::ResultModel*>(QStringLiteral("dsrQ1"));

    QElapsedTimer timer;
    timer.start();
    button->click();
    grid->viewport()->repaint();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    readWhole(*result);
    const double whole = double(timer.nsecsElapsed()) / 1e6;

    const QStringList errors = dialogs.errors();
    if (!errors.isEmpty()) {
        std::fprintf(stderr, "error: %s\n", qPrintable(errors.join(QStringLiteral("; "))));
        return 1;
    }
    std::printf("%.1f %.1f %ld %d\n", ms, whole, peakKib(), result->rowCount());
    return 0;
}
