// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of keeping the day on the disk: a registration and a transfer, each
// as the ward register makes it, without the day's journal (as before) and
// with it. Run in a folder on the disk to measure (the working folder).
#include "day/ward_day.h"

#include "platform/regional/regional_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace ward;

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Microseconds of each registration and each transfer over `days` days of
// 20 registrations and 20 transfers.
std::pair<double, double> measure(platform::Edition edition, bool journal, int days)
{
    const platform::RegionalSettings rs = platform::RegionalSettings::current();
    std::vector<double> registrations;
    std::vector<double> transfers;
    QElapsedTimer timer;
    for (int d = 0; d < days; ++d) {
        WardDay day(edition);
        if (journal)
            day.keepJournal(std::nullopt);
        for (int i = 0; i < 20; ++i) {
            timer.start();
            day.registerPatient(QStringLiteral("Patient %1").arg(i), true, i % 2 == 0, i % 3 == 0);
            registrations.push_back(double(timer.nsecsElapsed()) / 1000.0);
        }
        for (int i = 0; i < 20; ++i) {
            timer.start();
            day.transfer(1, rs);
            transfers.push_back(double(timer.nsecsElapsed()) / 1000.0);
        }
    }
    return {median(registrations), median(transfers)};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int days = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    QTemporaryDir work(QDir::currentPath() + QStringLiteral("/durability-bench-XXXXXX"));
    QDir::setCurrent(work.path());
    std::printf("%-10s %-22s %12s %12s\n", "edition", "", "register", "transfer");
    for (platform::Edition edition : {platform::Edition::Afrikaans, platform::Edition::English}) {
        // Interleaved, so that load from elsewhere falls on both alike.
        std::vector<double> beforeR, beforeT, afterR, afterT;
        for (int round = 0; round < 5; ++round) {
            const auto before = measure(edition, false, days);
            const auto after = measure(edition, true, days);
            beforeR.push_back(before.first);
            beforeT.push_back(before.second);
            afterR.push_back(after.first);
            afterT.push_back(after.second);
        }
        const char* name = edition == platform::Edition::Afrikaans ? "af" : "en";
        std::printf("%-10s %-22s %10.0f us %10.0f us\n", name, "in memory (before)", median(beforeR), median(beforeT));
        std::printf("%-10s %-22s %10.0f us %10.0f us\n", name, "day kept on disk", median(afterR), median(afterT));
        std::printf("%-10s %-22s %12.2fx %12.2fx\n", name, "ratio", median(afterR) / median(beforeR),
                    median(afterT) / median(beforeT));
    }
    return 0;
}
