// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of a commit that survives a power cut: a grid edit (a tariff typed
// into the grid and written back), with the engine's former setting
// (synchronous=FULL: the journal's unlink not synced) and with the one the
// program now opens with (EXTRA). Run in a folder on the disk to measure.
#include "file_engine/sqlite_engine.h"
#include "session/database_connection.h"
#include "session/result_model.h"
#include "session/result_query.h"

#include "platform/regional/regional_settings.h"
#include "platform/window/window_wait.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Microseconds of each of `edits` grid edits.
std::vector<double> measure(const QString& file, const char* synchronous, int edits)
{
    natal::DatabaseConnection connection;
    natal::ResultModel model(connection, platform::RegionalSettings::current());
    natal::ResultQuery query(connection, model);
    connection.setConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False").arg(file));
    connection.open();
    auto& engine = dynamic_cast<natal::SqliteEngine&>(connection.engine());
    sqlite3_exec(engine.handle(), synchronous, nullptr, nullptr, nullptr);
    query.open(QStringLiteral("SELECT Doctor, Tariff FROM Doctors ORDER BY Doctor"));
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < edits; ++i) {
        timer.start();
        if (!model.setData(model.index(0, 1), QString::number(500 + i % 100)))
            std::fprintf(stderr, "edit %d not stored\n", i);
        times.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::installWindowWait();
    platform::RegionalSettings::setCurrent(platform::RegionalSettings::fromLocale(QLocale::c()));
    const int edits = argc > 2 ? std::max(1, atoi(argv[2])) : 100;
    const QString sample = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("BABIESINFO.mdb");
    QTemporaryDir work(QDir::currentPath() + QStringLiteral("/durability-bench-XXXXXX"));
    const QString file = work.filePath(QStringLiteral("BABIESINFO.mdb"));
    if (!QFile::copy(sample, file)) {
        std::fprintf(stderr, "usage: %s PATH/BABIESINFO.mdb [edits]\n", argv[0]);
        return 2;
    }
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    std::vector<double> before, after;
    // Interleaved, so that load from elsewhere falls on both alike.
    for (int round = 0; round < 5; ++round) {
        const std::vector<double> full = measure(file, "PRAGMA synchronous=FULL", edits);
        const std::vector<double> extra = measure(file, "PRAGMA synchronous=EXTRA", edits);
        before.insert(before.end(), full.begin(), full.end());
        after.insert(after.end(), extra.begin(), extra.end());
    }
    std::printf("grid edit, synchronous=FULL (before): %8.0f us median\n", median(before));
    std::printf("grid edit, synchronous=EXTRA (now):   %8.0f us median\n", median(after));
    std::printf("ratio: %.2fx\n", median(after) / median(before));
    return 0;
}
