// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include "platform_texts.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// Answers --help and --version as text on standard output. request() picks what was asked, and
// answer() then builds the text through helpText() or versionText(), prints it in the local
// encoding and turns the result of the write into an exit code. Nothing is kept between calls.
QString optionLine(const QString& name, const QString& text, qsizetype width)
{
    return QStringLiteral("  %1  %2\n").arg(name.leftJustified(width), text);
}

} // namespace

CommandLine::Request CommandLine::request(int argc, char** argv)
{
    // Starts at 1, past the program's own name. The first match wins, so "--version --help" asks
    // for the version.
    for (int i = 1; i < argc && argv[i]; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], "--help") == 0)
            return Request::Help;
        if (std::strcmp(argv[i], "--version") == 0)
            return Request::Version;
    }
    return Request::None;
}

int CommandLine::answer(Request request, int argc, char** argv, const Help& help, Edition edition)
{
    const QString program = programName(argc, argv);
    const QString text = request == Request::Help ? helpText(program, help, edition) : versionText(program, edition);
    std::fputs(text.toLocal8Bit().constData(), stdout);
    // stdout is buffered, so a full disk may show only at the flush; ferror() adds a failure met
    // during fputs().
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

QString CommandLine::version()
{
    return QStringLiteral(HOSPITAL_VERSION);
}

QString CommandLine::versionText(const QString& program, Edition edition)
{
    return QStringLiteral("%1 %2\n%3\n").arg(program, version(), kPlatformTexts.licence(edition));
}

QString CommandLine::helpText(const QString& program, const Help& help, Edition edition)
{
    // A copy, so the caller's list stays as it was and the platform's two options come last.
    QList<Option> options = help.options;
    options.append({QStringLiteral("--help"), kPlatformTexts.helpOption(edition)});
    options.append({QStringLiteral("--version"), kPlatformTexts.versionOption(edition)});
    // The longest name sets the column: with only "--help" (6) and "--version" (9), width is 9 and
    // "--help" gets three spaces more.
    qsizetype width = 0;
    for (const Option& option : options)
        width = std::max(width, option.name.size());
    QString text = kPlatformTexts.usage(edition).arg(program) + u'\n';
    if (!help.summary.isEmpty())
        text += help.summary + u'\n';
    text += u'\n' + kPlatformTexts.optionsHeading(edition) + u'\n';
    for (const Option& option : options)
        text += optionLine(option.name, option.text, width);
    return text + u'\n' + kPlatformTexts.qtOptions(edition) + u'\n';
}

QString CommandLine::programName(int argc, char** argv)
{
    if (argc < 1 || !argv[0])
        return {};
    return QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
}

} // namespace platform
