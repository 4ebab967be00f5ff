// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a ward's worth of data for the report benchmark into a folder:
// INFO.TXT with one line per account and ICU.txt with readings spread over
// them, Windows-1252 with CR LF, in the shapes the program reads.
//
//   generate_data FOLDER [READINGS=2000000] [ACCOUNTS=20000]

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// Index 112 gives AB12: 112 / 100 is 1, so the letters are A and B, and the last two digits
// follow. The numbers repeat after 67600 indexes (26 * 26 * 100).
std::string accountNumber(int index)
{
    const int letters = index / 100;
    std::string number;
    number += char('A' + letters / 26 % 26);
    number += char('A' + letters % 26);
    number += char('0' + index / 10 % 10);
    number += char('0' + index % 10);
    return number;
}

bool writeInfo(const std::string& folder, int accounts)
{
    // Binary mode keeps the CR LF written below as it stands. The folder must already exist, since
    // fopen creates only the file.
    FILE* out = std::fopen((folder + "/INFO.TXT").c_str(), "wb");
    if (!out)
        return false;
    // The day stays within 1 to 28, so it is valid in every month, February included.
    for (int i = 0; i < accounts; ++i)
        std::fprintf(out, "%s,Baba%d,Van der Merwe,2024/%02d/%02d,Moeder %d,Saal %d\r\n", accountNumber(i).c_str(), i,
                     1 + i % 12, 1 + i % 28, i, 1 + i % 5);
    return std::fclose(out) == 0;
}

bool writeReadings(const std::string& folder, int readings, int accounts)
{
    FILE* out = std::fopen((folder + "/ICU.txt").c_str(), "wb");
    if (!out)
        return false;
    // The fixed seed and plain remainders make the same arguments give the same file, as long as
    // the order of the draws is kept.
    std::mt19937 random(20240315);
    const char types[] = {'T', 'H', 'O'};
    for (int i = 0; i < readings; ++i) {
        const int account = int(random() % unsigned(accounts));
        // Times are drawn independently, so the lines are not in time order and a reader has to
        // sort them.
        const int seconds = int(random() % 86400);
        const char type = types[i % 3];
        // T runs from 35.50 to 38.49, H from 100 to 179 and O from 88 to 99.
        const double value = type == 'T' ? 35.5 + (random() % 300) / 100.0
            : type == 'H'                ? 100 + random() % 80
                                         : 88 + random() % 12;
        std::fprintf(out, "%02d:%02d:%02d,%s,%c,%.2f\r\n", seconds / 3600, seconds / 60 % 60, seconds % 60,
                     accountNumber(account).c_str(), type, value);
    }
    return std::fclose(out) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [READINGS] [ACCOUNTS]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const int readings = argc > 2 ? std::atoi(argv[2]) : 2000000;
    const int accounts = argc > 3 ? std::atoi(argv[3]) : 20000;
    // When INFO.TXT fails, ICU.txt is not touched.
    if (!writeInfo(folder, accounts) || !writeReadings(folder, readings, accounts)) {
        std::perror(folder.c_str());
        return 1;
    }
    std::printf("%d accounts, %d readings in %s\n", accounts, readings, folder.c_str());
    return 0;
}
