// SPDX-License-Identifier: GPL-3.0-or-later
// natal_query_start_bench RUNS LABEL=PROGRAM[+PRELOAD]...: starts each
// program in turn, RUNS rounds (so that load from elsewhere on the machine
// falls on all of them alike), and times each start from the launch to the
// start probe's "shown" on the child's standard output (the first window
// painted), and to its "settled" (the event loop first idle after it: what
// the program put off until after its first paint done). A PRELOAD library
// is loaded into that program before it starts (LD_PRELOAD). Prints each
// program's median, fastest and slowest, and its median's ratio to the
// first program's; the same for the CPU time the process had used when it
// was shown (user and system, as the probe reads it), which the load from
// elsewhere stretches much less than the wall-clock time; and the median
// time to settled. The environment (the platform, the probe) is the
// caller's; start.sh sets it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct Program
{
    std::string label;
    std::string path;
    std::string preload;
    std::vector<double> ms;
    std::vector<double> cpuMs;
    std::vector<double> settledMs;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Start
{
    double ms = -1;        // from the launch to "shown"; negative: the child ended without it
    double cpuMs = -1;     // the child's user and system time when shown
    double settledMs = -1; // from the launch to "settled"
};

Start startOnce(const Program& program)
{
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "LD_PRELOAD=", 11) != 0)
            variables.emplace_back(*entry);
    if (!program.preload.empty())
        variables.push_back("LD_PRELOAD=" + program.preload);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string path = program.path;
    char* argv[] = {path.data(), nullptr};

    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t child = 0;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&child, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return {};
    }
    std::string seen;
    char buffer[256];
    ssize_t got = 0;
    std::chrono::steady_clock::time_point shownAt;
    bool shown = false;
    while (seen.find("settled ") == std::string::npos && (got = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        seen.append(buffer, size_t(got));
        if (!shown && seen.find("shown ") != std::string::npos) {
            shown = true;
            shownAt = std::chrono::steady_clock::now();
        }
    }
    // The rest of the last line.
    while (!seen.empty() && seen.back() != '\n' && (got = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        seen.append(buffer, size_t(got));
    const auto end = std::chrono::steady_clock::now();
    close(pipeFds[0]);
    int status = 0;
    wait4(child, &status, 0, nullptr);
    const size_t shownLine = seen.find("shown ");
    if (!shown || shownLine == std::string::npos || seen.find("settled ") == std::string::npos)
        return {};
    return {std::chrono::duration<double, std::milli>(shownAt - start).count(), std::atof(seen.c_str() + shownLine + 6),
            std::chrono::duration<double, std::milli>(end - start).count()};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s RUNS LABEL=PROGRAM[+PRELOAD]...\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<Program> programs;
    for (int i = 2; i < argc; ++i) {
        const std::string entry = argv[i];
        const size_t equals = entry.find('=');
        const size_t plus = entry.find('+', equals);
        programs.push_back({entry.substr(0, equals),
                            entry.substr(equals + 1, plus - equals - 1),
                            plus == std::string::npos ? std::string() : entry.substr(plus + 1),
                            {},
                            {},
                            {}});
    }
    // One start of each first, unmeasured: the page cache and a new user's
    // data folder.
    for (const Program& program : programs)
        if (startOnce(program).ms < 0) {
            std::fprintf(stderr, "%s did not report its window shown\n", program.label.c_str());
            return 1;
        }
    for (int run = 0; run < runs; ++run)
        for (Program& program : programs) {
            const Start start = startOnce(program);
            if (start.ms < 0) {
                std::fprintf(stderr, "%s did not report its window shown\n", program.label.c_str());
                return 1;
            }
            program.ms.push_back(start.ms);
            program.cpuMs.push_back(start.cpuMs);
            program.settledMs.push_back(start.settledMs);
        }
    const double floor = median(programs.front().ms);
    const double cpuFloor = median(programs.front().cpuMs);
    const double settledFloor = median(programs.front().settledMs);
    std::printf("%-10s %9s %8s %8s %6s %7s %6s %10s %6s\n", "program", "median_ms", "fastest", "slowest", "ratio",
                "cpu_ms", "ratio", "settled_ms", "ratio");
    for (const Program& program : programs) {
        const double m = median(program.ms);
        const double cpu = median(program.cpuMs);
        const double settled = median(program.settledMs);
        std::printf("%-10s %9.1f %8.1f %8.1f %6.2f %7.1f %6.2f %10.1f %6.2f\n", program.label.c_str(), m,
                    *std::min_element(program.ms.begin(), program.ms.end()),
                    *std::max_element(program.ms.begin(), program.ms.end()), m / floor, cpu, cpu / cpuFloor, settled,
                    settled / settledFloor);
    }
    return 0;
}
