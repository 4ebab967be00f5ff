// SPDX-License-Identifier: GPL-3.0-or-later
// Times one command of the query window against the database beside this
// driver: from the button's click to the grid's first screen painted, and to
// the whole result read (the window running its event loop meanwhile), and
// the longest time the window's connection held a lock on the file.
//   natal_query_bench af|en COMMAND [OPTIONS]
//       prints "first_ms whole_ms peak_kib rows hold_ms desk2_ms"
//       --accessible   with the accessibility layer on, as under a screen reader
//       --second-desk  a second desk (this driver again, another process)
//                      runs command 7 from the moment this one first takes
//                      its lock; desk2_ms is its time to the whole result
//                      (-1 without this option)
//   natal_query_bench af|en COMMAND --sql   prints the SQLite statements
//   natal_query_bench af|en COMMAND --postgres   prints them for psql, as the
//                      program sends them to a server: a statement with the
//                      year is prepared and executed with the year 2008 bound
//
// The window connects where the program would (natal_query.conf under
// XDG_CONFIG_HOME), so the same driver times a database server. There the
// window takes no lock of the file's: the second desk is told once the
// first desk's statement is on its way, when its wait first serves the loop.
//   natal_query_bench af|en all   the same for every baby, "SELECT * FROM" the
//                                 babies' table, through the window's query
//                                 (--second-desk too)
//   natal_query_bench af|en 7 --desk   the second desk: prints "ready", waits
//                      for a byte on its input, runs command 7 and prints
//                      "ms" or the error
//   natal_query_bench af|en dead-path [SECONDS]   on a database server: the
//                      window reaches it through a network path of the
//                      tests' (testing/server_path.h) with Answer Timeout
//                      SECONDS (30 without), and the path stops passing
//                      bytes; prints "shown_ms status_ms read_ms change_ms
//                      close_ms": from start to the window shown while the
//                      path is dead, and to "not connected" in its status
//                      line; from a read's click (command 1), and a change's
//                      (command 4), on a dead path to the error report; from
//                      the close box, a second into a read's wait, to the
//                      window closed
#include "commands/query_catalogue.h"
#include "dialect/sql_dialect_adapter.h"
#include "session/database_connection.h"
#include "session/result_model.h"
#include "session/result_query.h"
#include "settings/connection_settings.h"
#include "settings/connection_string.h"
#include "settings/natal_texts.h"
#include "settings/server_address.h"
#include "window/query_window.h"
#include "window/result_grid.h"

#include "testing/server_path.h"
#include "testing/vfs_shim.h"

#include "platform/regional/regional_settings.h"
#include "platform/testing/scripted_dialogs.h"
#include "platform/window/dispatch.h"
#include "platform/window/window_wait.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <cerrno>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

// The server's form; a bound year as an untyped value, as the program binds it.
int printPostgres(platform::Edition edition, int command)
{
    const natal::QueryCatalogue catalogue(edition);
    int prepared = 0;
    for (const QString& statement : {catalogue.changeStatement(command), catalogue.selectStatement(command)}) {
        if (statement.isEmpty())
            continue;
        const natal::PostgresStatement server = natal::SqlDialectAdapter::toPostgres(statement);
        if (server.parameters.isEmpty()) {
            std::printf("%s;\n", qPrintable(server.sql));
            continue;
        }
        QStringList values;
        for (const QString& name : server.parameters)
            values.append(name == catalogue.yearParameter() ? QStringLiteral("'2008'") : QStringLiteral("NULL"));
        std::printf("PREPARE q%d AS %s;\nEXECUTE q%d(%s);\n", prepared, qPrintable(server.sql), prepared,
                    qPrintable(values.join(QStringLiteral(", "))));
        ++prepared;
    }
    return 0;
}

// Runs the event loop until the model has read its whole result.
void readWhole(const natal::ResultModel& model)
{
    while (model.rowState() == natal::ResultModel::RowCount::Partial)
        QApplication::processEvents();
}

// The window's connection's locks on the file: the longest time from taking
// one to giving every one back, and a byte to the second desk when the first
// is taken.
struct LockClock
{
    QElapsedTimer clock;
    int level = 0;
    qint64 since = 0;
    qint64 longestNs = 0;
    int tellFd = -1;

    void tellDesk()
    {
        if (tellFd < 0)
            return;
        [[maybe_unused]] const auto written = ::write(tellFd, "g", 1);
        ::close(tellFd);
        tellFd = -1;
    }

    void watch()
    {
        clock.start();
        natal::testing::VfsShim::setLockWatcher([this](int now) {
            if (level == 0 && now > 0) {
                since = clock.nsecsElapsed();
                tellDesk();
            }
            if (level > 0 && now == 0)
                longestNs = std::max(longestNs, clock.nsecsElapsed() - since);
            level = now;
        });
    }
};

// The second desk, another process of this driver: its input and output.
struct SecondDesk
{
    pid_t pid = -1;
    int input = -1;
    FILE* output = nullptr;

    bool start(const char* self, const char* edition)
    {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char* args[] = {const_cast<char*>(self), const_cast<char*>(edition), const_cast<char*>("7"),
                        const_cast<char*>("--desk"), nullptr};
        const int rc = posix_spawn(&pid, self, &actions, nullptr, args, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        input = in[1];
        output = ::fdopen(out[0], "r");
        char line[64] = {};
        return rc == 0 && std::fgets(line, sizeof line, output) && qstrcmp(line, "ready\n") == 0;
    }

    double finish()
    {
        char line[256] = {};
        const bool answered = std::fgets(line, sizeof line, output) != nullptr;
        std::fclose(output);
        ::waitpid(pid, nullptr, 0);
        if (!answered || QByteArray(line).toDouble() <= 0) {
            std::fprintf(stderr, "second desk: %s", answered ? line : "no answer\n");
            return -1;
        }
        return QByteArray(line).trimmed().toDouble();
    }
};

QString statusOf(const natal::QueryWindow& window)
{
    return window.findChild<QStatusBar*>(QStringLiteral("stbQ1"))->currentMessage();
}

// Until the status line says connected or not: a server is connected to
// after the window shows, and a command's time is not to include that.
std::unique_ptr<natal::QueryWindow> createWindow(platform::Edition edition)
{
    std::unique_ptr<natal::QueryWindow> window = natal::makeQueryWindow(edition);
    platform::dispatch([&window] { window->created(); });
    window->show();
    QApplication::processEvents();
    while (statusOf(*window).isEmpty())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return window;
}

double msSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// From a click on a dead path to its error report.
double deadCommand(natal::QueryWindow& window, natal::testing::ServerPath& path, int command,
                   const platform::testing::ScriptedDialogs& dialogs)
{
    window.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    path.stall();
    const qsizetype reported = dialogs.errors().size();
    QElapsedTimer timer;
    timer.start();
    window.findChild<QPushButton*>(QStringLiteral("Button%1").arg(command))->click();
    const double ms = msSince(timer);
    path.resume();
    return dialogs.errors().size() == reported + 1 ? ms : -1;
}

// The window reaches the server of the script's setting through a path of
// its own, whose setting this driver writes.
int deadPath(platform::Edition edition, int seconds)
{
    const natal::ConnectionString direct(natal::ConnectionSettings::load(edition).connectionString());
    const QString port = direct.value(QStringLiteral("Port"));
    natal::testing::ServerPath path(direct.value(QStringLiteral("Host")) + QStringLiteral("/.s.PGSQL.")
                                        + (port.isEmpty() ? QStringLiteral("5432") : port),
                                    direct.value(QStringLiteral("User")));
    QTemporaryDir config;
    QDir(config.path()).mkpath(QStringLiteral("hospital-suite"));
    QFile setting(config.filePath(QStringLiteral("hospital-suite/natal_query.conf")));
    if (!setting.open(QIODevice::WriteOnly)
        || setting.write(QStringLiteral("ConnectionString=%1;Answer Timeout=%2\n")
                             .arg(path.connectionString(direct.value(QStringLiteral("Database"))))
                             .arg(seconds)
                             .toUtf8())
            <= 0)
        return 1;
    setting.close();
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("XDG_CONFIG_DIRS", config.path().toUtf8());
    platform::testing::ScriptedDialogsScope dialogs;

    path.stall();
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<natal::QueryWindow> window = natal::makeQueryWindow(edition);
    platform::dispatch([&window] { window->created(); });
    window->show();
    QApplication::processEvents();
    const double shown = msSince(timer);
    while (statusOf(*window).isEmpty())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double status = msSince(timer);
    path.resume();

    const double read = deadCommand(*window, path, 1, dialogs);
    const double change = deadCommand(*window, path, 4, dialogs);

    window->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    path.stall();
    QTimer::singleShot(1000, window.get(), [&window, &timer] {
        QCloseEvent close;
        timer.start();
        QCoreApplication::sendEvent(window->windowHandle(), &close);
    });
    window->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    const double closed = window->isVisible() ? -1 : msSince(timer);
    std::printf("%.1f %.1f %.1f %.1f %.1f\n", shown, status, read, change, closed);
    return 0;
}

// Runs `args` (a program and its arguments) to its end; false when it failed.
bool runToEnd(char** args)
{
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args, environ) != 0)
        return false;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// From a command's click to the grid's first screen painted; the rest of
// the result is then read, untimed.
double toRows(natal::QueryWindow& window, int command)
{
    auto* grid = window.findChild<natal::ResultGrid*>(QStringLiteral("dbgResult"));
    auto* result = window.findChild<natal::ResultModel*>(QStringLiteral("dsrQ1"));
    QElapsedTimer timer;
    timer.start();
    window.findChild<QPushButton*>(QStringLiteral("Button%1").arg(command))->click();
    grid->viewport()->repaint();
    const double ms = msSince(timer);
    readWhole(*result);
    return ms;
}

// The first command of the morning after the server's restart in the night,
// against the same command on a connection made after the restart.
int afterRestart(platform::Edition edition, int command, char** restart)
{
    platform::testing::ScriptedDialogsScope dialogs;
    for (int i = 0; i < 4; ++i)
        dialogs.inputAnswers.enqueue(QStringLiteral("2008"));
    const std::unique_ptr<natal::QueryWindow> window = createWindow(edition);
    toRows(*window, command); // the connection's first, not counted
    const double warm = toRows(*window, command);
    if (!runToEnd(restart))
        return std::fprintf(stderr, "error: the restart failed\n"), 1;
    const double restarted = toRows(*window, command);
    if (!runToEnd(restart))
        return std::fprintf(stderr, "error: the restart failed\n"), 1;
    QElapsedTimer connecting;
    connecting.start();
    const std::unique_ptr<natal::QueryWindow> fresh = createWindow(edition);
    const double connect = msSince(connecting);
    const double first = toRows(*fresh, command);
    const QStringList errors = dialogs.errors();
    if (!errors.isEmpty()) {
        std::fprintf(stderr, "error: %s\n", qPrintable(errors.join(QStringLiteral("; "))));
        return 1;
    }
    std::printf("%.1f %.1f %.1f %.1f %d\n", warm, restarted, first, connect,
                fresh->findChild<natal::ResultModel*>(QStringLiteral("dsrQ1"))->rowCount());
    return 0;
}

// Waits for the first desk's word, then runs command 7 to its whole result.
int secondDesk(platform::Edition edition)
{
    platform::testing::ScriptedDialogsScope dialogs;
    const std::unique_ptr<natal::QueryWindow> window = createWindow(edition);
    auto* result = window->findChild<natal::ResultModel*>(QStringLiteral("dsrQ1"));
    std::printf("ready\n");
    std::fflush(stdout);
    std::fgetc(stdin);
    QElapsedTimer timer;
    timer.start();
    window->findChild<QPushButton*>(QStringLiteral("Button7"))->click();
    readWhole(*result);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (!dialogs.errors().isEmpty())
        std::printf("%s\n", qPrintable(dialogs.errors().join(QStringLiteral("; "))));
    else
        std::printf("%.1f\n", ms);
    return 0;
}

// A result of every baby, read while the loop runs into a grid of the
// window's size, so the peak counts the grid's own share of the rows.
int allBabies(platform::Edition edition, SecondDesk& desk)
{
    natal::DatabaseConnection connection;
    const natal::ConnectionSettings settings = natal::ConnectionSettings::load(edition);
    connection.setConnectionString(settings.connectionString());
    natal::ResultModel model(connection, platform::RegionalSettings::current());
    natal::ResultQuery query(connection, model);
    natal::ResultGrid grid(nullptr, &model);
    grid.resize(552, 374);
    grid.show();
    QApplication::processEvents();
    LockClock locks;
    locks.tellFd = desk.input;
    locks.watch();
    if (settings.isOnServer())
        QTimer::singleShot(0, [&locks] { locks.tellDesk(); });
    QElapsedTimer timer;
    timer.start();
    query.open(edition == platform::Edition::Afrikaans ? QStringLiteral("SELECT * FROM Babas")
                                                       : QStringLiteral("SELECT * FROM Babies"));
    const double first = double(timer.nsecsElapsed()) / 1e6;
    readWhole(model);
    const double whole = double(timer.nsecsElapsed()) / 1e6;
    natal::testing::VfsShim::setLockWatcher({});
    locks.tellDesk();
    const double desk2 = desk.pid > 0 ? desk.finish() : -1;
    std::printf("%.1f %.1f %ld %d %.1f %.1f\n", first, whole, peakKib(), model.rowCount(),
                double(locks.longestNs) / 1e6, desk2);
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
    const auto option = [argc, argv](const char* name) {
        for (int i = 3; i < argc; ++i) {
            if (qstrcmp(argv[i], name) == 0)
                return true;
        }
        return false;
    };
    if (option("--sql"))
        return printStatements(edition, command);
    if (option("--postgres"))
        return printPostgres(edition, command);

    natal::testing::VfsShim::install();
    QApplication app(argc, argv);
    platform::installWindowWait();
    if (option("--accessible"))
        QAccessible::setActive(true);
    if (option("--desk"))
        return secondDesk(edition);
    SecondDesk desk;
    if (option("--second-desk") && !desk.start(argv[0], argv[1])) {
        std::fprintf(stderr, "error: the second desk did not start\n");
        return 1;
    }
    if (qstrcmp(argv[2], "all") == 0)
        return allBabies(edition, desk);
    if (qstrcmp(argv[2], "dead-path") == 0)
        return deadPath(edition, argc > 3 ? QByteArray(argv[3]).toInt() : 30);
    if (qstrcmp(argv[2], "restart") == 0 && argc > 4)
        return afterRestart(edition, QByteArray(argv[3]).toInt(), argv + 4);
    platform::testing::ScriptedDialogsScope dialogs;
    dialogs.inputAnswers.enqueue(QStringLiteral("2008"));
    const std::unique_ptr<natal::QueryWindow> window = createWindow(edition);
    auto* button = window->findChild<QPushButton*>(QStringLiteral("Button%1").arg(command));
    auto* grid = window->findChild<natal::ResultGrid*>(QStringLiteral("dbgResult"));
    auto* result = window->findChild<natal::ResultModel*>(QStringLiteral("dsrQ1"));

    LockClock locks;
    locks.tellFd = desk.input;
    locks.watch();
    if (natal::ConnectionSettings::load(edition).isOnServer())
        QTimer::singleShot(0, [&locks] { locks.tellDesk(); });
    QElapsedTimer timer;
    timer.start();
    button->click();
    grid->viewport()->repaint();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    readWhole(*result);
    const double whole = double(timer.nsecsElapsed()) / 1e6;
    natal::testing::VfsShim::setLockWatcher({});
    // A command done before the loop ran lets the desk go now.
    locks.tellDesk();
    const double desk2 = desk.pid > 0 ? desk.finish() : -1;

    const QStringList errors = dialogs.errors();
    if (!errors.isEmpty()) {
        std::fprintf(stderr, "error: %s\n", qPrintable(errors.join(QStringLiteral("; "))));
        return 1;
    }
    std::printf("%.1f %.1f %ld %d %.1f %.1f\n", ms, whole, peakKib(), result->rowCount(), double(locks.longestNs) / 1e6,
                desk2);
    return 0;
}
