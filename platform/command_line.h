// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "edition.h"

#include <QList>
#include <QString>

namespace platform {

// What every program answers on its command line the way Debian's programs
// do, before any window, display or folder: --help and --version, written to
// standard output. Every other argument stays as it always was: Qt takes its
// own options (-platform, -style, ...), and the programs ignore the rest.
class CommandLine
{
public:
    enum class Request { None, Help, Version };

    // A program's own option, as --help lists it.
    struct Option
    {
        QString name; // with its dashes
        QString text;
    };

    // What --help tells of a program beyond the platform's options.
    struct Help
    {
        QString summary = {}; // one sentence
        QList<Option> options = {};
    };

    // The first of --help and --version among the arguments, up to a "--".
    static Request request(int argc, char** argv);
    // Prints the help or the version and gives the exit code: 0, or 1 when
    // standard output would not take it.
    static int answer(Request request, int argc, char** argv, const Help& help, Edition edition);

    // The suite's version, as the build gives it.
    static QString version();
    // "<program> <version>" on the first line, then the licence.
    static QString versionText(const QString& program, Edition edition);
    static QString helpText(const QString& program, const Help& help, Edition edition);
    // The name the program was started by, without its folder.
    static QString programName(int argc, char** argv);
};

} // namespace platform
