// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include "platform/text/platform_texts.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// Answers the options common to the programs straight from argc and argv, so it needs no
// application object. answerEarly() ties the parts together: request() looks for help or version
// first, and only when neither is asked for does unknownOption() look for an option that no one
// takes; an empty result lets the program go on. checkOptions() feeds both the help listing and
// the test for unknown options, so an option added there is listed and accepted alike. The scans
// start after the program name and end at "--" or a null argument.
QString optionLine(const QString& name, const QString& text, qsizetype width)
{
    return QStringLiteral("  %1  %2\n").arg(name.leftJustified(width), text);
}

QString shownName(const CommandLine::Option& option)
{
    return option.value.isEmpty() ? option.name : option.name + u' ' + option.value;
}

// Qt's own options, which its application object takes from the arguments
// (with one dash or two): those followed by a value, and those without.
const char* const kQtOptionsWithValue[] = {
    "platform",
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "qwindowgeometry",
    "qwindowicon",
    "qwindowtitle",
    "session",
    "display",
    "geometry",
    "style",
    "stylesheet",
    "title",
    "name",
    "visual",
    "ncols",
    "cmap",
    "im",
    "inputstyle",
    "font",
    "fn",
    "bg",
    "background",
    "fg",
    "foreground",
    "btn",
    "button",
    "fontengine",
    "qmljsdebugger",
};
const char* const kQtOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

// How many arguments `argument` takes up as one of Qt's options (its value
// included), or 0 when it is not one.
int qtOptionLength(const QString& argument)
{
    // Both "-platform xcb" and "--platform xcb" become "platform" and take two arguments, while
    // "-platform=xcb" holds its value itself and takes one.
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    const bool valueJoined = name.contains(u'=');
    name = name.section(u'=', 0, 0);
    for (const char* option : kQtOptionsWithValue)
        if (name == QLatin1String(option))
            return valueJoined ? 1 : 2;
    // An option without a value is not recognised when one is joined to it: "-sync" gives 1 but
    // "-sync=1" gives 0.
    for (const char* option : kQtOptions)
        if (name == QLatin1String(option) && !valueJoined)
            return 1;
    return 0;
}

// The same for the program's own options and the check's.
int ownOptionLength(const QString& argument, const QList<CommandLine::Option>& options)
{
    // With "--as-user" in the list, "--as-user NAME" takes 2 and "--as-user=NAME" takes 1;
    // "--check=x" gives 0, because an empty value name means the option takes none.
    for (const CommandLine::Option& option : options) {
        if (argument == option.name)
            return option.value.isEmpty() ? 1 : 2;
        if (!option.value.isEmpty() && argument.startsWith(option.name + u'='))
            return 1;
    }
    return 0;
}

} // namespace

CommandLine::Request CommandLine::request(int argc, char** argv)
{
    for (int i = 1; i < argc && argv[i]; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return Request::Help;
        if (std::strcmp(argv[i], "--version") == 0)
            return Request::Version;
    }
    return Request::None;
}

std::optional<QString> CommandLine::unknownOption(int argc, char** argv, const Help& help)
{
    // The edition changes only the wording, which is not used here, so either would do.
    const QList<Option> options = help.options + checkOptions(Edition::English);
    for (int i = 1; i < argc && argv[i]; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == u"--")
            break;
        if (!argument.startsWith(u'-'))
            continue;
        if (argument == u"--help" || argument == u"-h" || argument == u"--version")
            continue;
        // Each function gives 0 for an option it does not know, so the larger result is 0 only
        // when neither knows it.
        const int length = std::max(ownOptionLength(argument, options), qtOptionLength(argument));
        if (length == 0)
            return argument;
        // Steps over a separate value, so that one starting with a dash is not taken for an
        // option: after "-title -x" the scan goes on behind "-x".
        i += length - 1;
    }
    return std::nullopt;
}

bool CommandLine::has(int argc, char** argv, const char* name)
{
    for (int i = 1; i < argc && argv[i]; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], name) == 0)
            return true;
    }
    return false;
}

QString CommandLine::value(int argc, char** argv, const char* name)
{
    const std::size_t length = std::strlen(name);
    for (int i = 1; i < argc && argv[i]; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        // When the name is the last argument there is no value to take; the test below fails too,
        // and the result stays empty.
        if (std::strcmp(argv[i], name) == 0 && i + 1 < argc && argv[i + 1])
            return QString::fromLocal8Bit(argv[i + 1]);
        // Equality over `length` characters proves that the argument is at least that long, so
        // reading the character after them meets at worst the terminating zero.
        if (std::strncmp(argv[i], name, length) == 0 && argv[i][length] == '=')
            return QString::fromLocal8Bit(argv[i] + length + 1);
    }
    return {};
}

std::optional<int> CommandLine::answerEarly(int argc, char** argv, const Help& help, Edition edition)
{
    // Help and version come before the unknown option, so "--nonsense --help" still prints the
    // help and does not end with 2.
    if (const Request asked = request(argc, argv); asked != Request::None)
        return answer(asked, argc, argv, help, edition);
    if (const std::optional<QString> unknown = unknownOption(argc, argv, help)) {
        const QString program = programName(argc, argv);
        const QString line = kPlatformTexts.unknownOption(edition).arg(program, *unknown);
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        return 2;
    }
    return std::nullopt;
}

QList<CommandLine::Option> CommandLine::checkOptions(Edition edition)
{
    return {{QStringLiteral("--check"), kPlatformTexts.checkOption(edition)},
            {QStringLiteral("--as-user"), kPlatformTexts.asUserOption(edition), kPlatformTexts.userValue(edition)}};
}

int CommandLine::answer(Request request, int argc, char** argv, const Help& help, Edition edition)
{
    const QString program = programName(argc, argv);
    const QString text = request == Request::Help ? helpText(program, help, edition) : versionText(program, edition);
    std::fputs(text.toLocal8Bit().constData(), stdout);
    // Output may sit in the buffer until the flush, so a full disk can show only here; ferror also
    // catches a failure in the write before it.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

QString CommandLine::version()
{
    // The macro must expand to a string literal, since QStringLiteral works on literals only.
    return QStringLiteral(HOSPITAL_VERSION);
}

QString CommandLine::versionText(const QString& program, Edition edition)
{
    return QStringLiteral("%1 %2\n%3\n").arg(program, version(), kPlatformTexts.licence(edition));
}

QString CommandLine::helpText(const QString& program, const Help& help, Edition edition)
{
    QList<Option> options = help.options + checkOptions(edition);
    // Added here and not in checkOptions(), because the joined name "-h, --help" is for show and
    // would match no argument in unknownOption().
    options.append({QStringLiteral("-h, --help"), kPlatformTexts.helpOption(edition)});
    options.append({QStringLiteral("--version"), kPlatformTexts.versionOption(edition)});
    // The width is taken over the complete list and over the name together with its value, so the
    // descriptions line up in one column.
    qsizetype width = 0;
    for (const Option& option : options)
        width = std::max(width, shownName(option).size());
    QString text = kPlatformTexts.usage(edition).arg(program) + u'\n';
    if (!help.summary.isEmpty())
        text += help.summary + u'\n';
    text += u'\n' + kPlatformTexts.optionsHeading(edition) + u'\n';
    for (const Option& option : options)
        text += optionLine(shownName(option), option.text, width);
    return text + u'\n' + kPlatformTexts.qtOptions(edition) + u'\n';
}

QString CommandLine::programName(int argc, char** argv)
{
    // A process can be started with no arguments at all, not even its own name; the name is then
    // empty.
    if (argc < 1 || !argv[0])
        return {};
    return QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
}

} // namespace platform
