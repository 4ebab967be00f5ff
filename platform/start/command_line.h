// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/text/edition.h"

#include <QList>
#include <QString>

#include <optional>

namespace platform {

// What every program answers on its command line the way Debian's programs
// do, before any window, display or folder: --help (or -h) and --version,
// written to standard output, and an option that no one takes, named on
// standard error. Qt takes its own options (-platform, -style, ...); the
// programs ignore an argument that is not an option.
class CommandLine
{
public:
    enum class Request { None, Help, Version };

    // A program's own option, as --help lists it.
    struct Option
    {
        QString name; // with its dashes
        QString text;
        QString value = {}; // the name of its value, as --help shows it; none: the option takes none
    };

    // What --help tells of a program beyond the platform's options.
    struct Help
    {
        QString summary = {}; // one sentence
        QList<Option> options = {};
    };

    // The first of --help (-h) and --version among the arguments, up to a "--".
    static Request request(int argc, char** argv);
    // The first argument that is an option neither Qt, the program (`help`)
    // nor the check takes, up to a "--"; nothing when there is none.
    static std::optional<QString> unknownOption(int argc, char** argv, const Help& help);
    // Whether `name` (with its dashes) stands among the arguments, up to a "--".
    static bool has(int argc, char** argv, const char* name);
    // The value of `name` ("--as-user NAME" or "--as-user=NAME"); empty when not given.
    static QString value(int argc, char** argv, const char* name);
    // What every program does first: answers --help or --version, or names an
    // unknown option and gives 2, as an exit code; nothing when the program is
    // to go on.
    static std::optional<int> answerEarly(int argc, char** argv, const Help& help, Edition edition);
    // Prints the help or the version and gives the exit code: 0, or 1 when
    // standard output would not take it.
    static int answer(Request request, int argc, char** argv, const Help& help, Edition edition);

    // The suite's version, as the build gives it.
    static QString version();
    // "<program> <version>" on the first line, then the licence.
    static QString versionText(const QString& program, Edition edition);
    static QString helpText(const QString& program, const Help& help, Edition edition);
    // The options every desk program takes: --check and --as-user.
    static QList<Option> checkOptions(Edition edition);
    // The name the program was started by, without its folder.
    static QString programName(int argc, char** argv);
};

} // namespace platform
