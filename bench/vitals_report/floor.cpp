// SPDX-License-Identifier: GPL-3.0-or-later
// The floor under the report: what any program pays to turn the readings file
// into the report's lines, written plainly in C++ with nothing of the
// suite's: the file read whole, the lines that hold the account number taken
// apart, stably sorted by time and formatted as the report's lines into one
// string. Prints its time in milliseconds, its peak memory in kilobytes and
// the lines it made.
//
//   vitals_report_floor DATA_FOLDER ACCOUNT

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Reading
{
    double time;
    char type;
    double value;
};

// "h:mm[:ss]"
double parseTime(std::string_view text)
{
    int parts[3] = {0, 0, 0};
    const char* p = text.data();
    const char* end = p + text.size();
    for (int& part : parts) {
        p = std::from_chars(p, end, part).ptr;
        if (p == end || *p != ':')
            break;
        ++p;
    }
    return (parts[0] * 3600.0 + parts[1] * 60.0 + parts[2]) / 86400.0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DATA_FOLDER ACCOUNT\n", argv[0]);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    std::ifstream file(std::string(argv[1]) + "/ICU.txt", std::ios::binary | std::ios::ate);
    std::string text(std::size_t(file.tellg()), '\0');
    file.seekg(0);
    file.read(text.data(), std::streamsize(text.size()));
    const std::string_view account = argv[2];

    std::vector<Reading> readings;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find(account) == std::string_view::npos)
            continue;
        const std::size_t first = line.find(',');
        const std::size_t second = line.find(',', first + 1);
        Reading r{};
        r.time = parseTime(line.substr(0, first));
        r.type = line[second + 1];
        std::from_chars(line.data() + second + 3, line.data() + line.size(), r.value);
        readings.push_back(r);
    }
    std::stable_sort(readings.begin(), readings.end(),
                     [](const Reading& a, const Reading& b) { return a.time < b.time; });

    std::string report;
    char buffer[64];
    for (const Reading& r : readings) {
        const int minutes = int(r.time * 1440);
        int n = std::snprintf(buffer, sizeof buffer, "%02d:%02d", minutes / 60, minutes % 60);
        if (r.type == 'T')
            n += std::snprintf(buffer + n, sizeof buffer - n, "\t%.2f", r.value);
        else if (r.type == 'H')
            n += std::snprintf(buffer + n, sizeof buffer - n, "\t\t%.0f", r.value);
        else if (r.type == 'O')
            n += std::snprintf(buffer + n, sizeof buffer - n, "\t\t\t%.0f", r.value);
        report.append(buffer, std::size_t(n));
        report += '\n';
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // VmHWM, the process's own peak: getrusage's maximum keeps what the
    // parent held when it started this program.
    long peak = 0;
    std::ifstream status("/proc/self/status");
    for (std::string field; status >> field;)
        if (field == "VmHWM:")
            status >> peak;
    std::printf("%.1f %ld %zu %zu\n", ms, peak, readings.size(), report.size());
    return 0;
}
