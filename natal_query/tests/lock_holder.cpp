// SPDX-License-Identifier: GPL-3.0-or-later
// lock_holder FILE: another program on the database file, as a second desk
// would be, driven line by line from its standard input. Each line is
// answered on standard output once it has taken effect, so that the test
// orders the two programs by the pipe:
//   read       a read transaction that has read a table: others may read, no change is stored
//   write      a write transaction: others may read, nobody else writes
//   exclusive  nobody else reads or writes
//   release    ends the transaction
// The answer is "ok" or the engine's message. End of input ends the program.
#include <cstdio>
#include <cstring>
#include <string>

#include <sqlite3.h>

namespace {
const char* statementFor(const std::string& command)
{
    if (command == "read")
        return "BEGIN; SELECT count(*) FROM sqlite_schema;";
    if (command == "write")
        return "BEGIN IMMEDIATE;";
    if (command == "exclusive")
        return "BEGIN EXCLUSIVE;";
    if (command == "release")
        return "ROLLBACK;";
    return nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        std::string command(line);
        while (!command.empty() && (command.back() == '\n' || command.back() == '\r'))
            command.pop_back();
        const char* sql = statementFor(command);
        char* message = nullptr;
        if (sql == nullptr)
            std::printf("unknown command %s\n", command.c_str());
        else if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
            std::printf("ok\n");
        else
            std::printf("%s\n", message ? message : sqlite3_errmsg(db));
        sqlite3_free(message);
        std::fflush(stdout);
    }
    sqlite3_close(db);
    return 0;
}
