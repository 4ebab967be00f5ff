// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/connection_settings.h"

#include "records/database_error.h"
#include "settings/connection_string.h"
#include "settings/natal_texts.h"
#include "settings/server_address.h"

#include "platform/files/data_folder.h"
#include "platform/files/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace natal {

using platform::Edition;

namespace {
// Finds the connection string in force, checks it and tells where it leads. The first settings
// file that exists is read as bytes, decoded, parsed by hand and checked against its provider; a
// fault in any of these steps is thrown as a SettingsFault, which load() turns into the error
// text. The built-in string applies only when no candidate file exists. After a fault the string
// stays empty, so databaseFile() and destination() test the error before they parse it.
constexpr const char* kRelativePath = "hospital-suite/natal_query.conf";
constexpr const char* kKey = "ConnectionString";
constexpr const char* kShowArgument = "--show-connection";

// The reason a settings file cannot be used, without the file's name.
class SettingsFault
{
public:
    explicit SettingsFault(QString reason)
        : FReason(std::move(reason))
    {
    }
    const QString& reason() const { return FReason; }

private:
    QString FReason;
};

// Marked noreturn so that a function with a result, such as unquoted(), can end in a call to it
// without a return statement.
[[noreturn]] void fault(const QString& reason)
{
    throw SettingsFault(reason);
}

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool isThere(const QString& path)
{
    // lstat does not follow links, so a link whose target is gone counts as there: load() then
    // reports that it cannot be read, instead of passing on to the next file.
    struct stat entry = {};
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0;
}

// Opened without blocking, so a FIFO in the file's place cannot hold the
// program at start-up; only a regular file is read.
QByteArray readWhole(const QString& path, Edition edition)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        fault(kTexts.settings.cannotRead(edition).arg(systemText(errno)));
    QByteArray bytes;
    struct stat status = {};
    // Kept in a variable so that the descriptor is closed before a fault is thrown, and so that
    // close() cannot overwrite the reason.
    int readError = 0;
    if (::fstat(fd, &status) != 0) {
        readError = errno;
    } else if (S_ISREG(status.st_mode)) {
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(fd, buffer, sizeof buffer)) != 0) {
            if (got > 0) {
                // A read may give fewer bytes than asked for; only 0 means the end. An interrupted
                // read (EINTR) is simply tried again.
                bytes.append(buffer, got);
            } else if (errno != EINTR) {
                readError = errno;
                break;
            }
        }
    }
    ::close(fd);
    // Tested before the file's kind: after a failed fstat the status is still all zero and would
    // be told as "not regular". The folder test comes before the regular one for a like reason,
    // since a folder is not a regular file either.
    if (readError != 0)
        fault(kTexts.settings.cannotRead(edition).arg(systemText(readError)));
    if (S_ISDIR(status.st_mode))
        fault(kTexts.settings.isFolder(edition));
    if (!S_ISREG(status.st_mode))
        fault(kTexts.settings.notRegular(edition));
    return bytes;
}

QString decoded(const QByteArray& bytes, Edition edition)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    // A zero character is valid UTF-8, so the decoder does not report it and it needs its own
    // test.
    if (decoder.hasError() || text.contains(QChar(0)))
        fault(kTexts.settings.notUtf8(edition));
    return text;
}

// A value in double quotes, as a settings writer stores one holding ";" or
// "=": \" and \\ stand for themselves.
QString unquoted(const QString& value, int line, Edition edition)
{
    QString text;
    // Starts at 1, past the opening quote. The value "a=\"b;c\"" with its outer quotes gives
    // a="b;c". A backslash before any other character is dropped too, and one at the very end is
    // kept as text, after which the missing closing quote is the fault.
    for (qsizetype i = 1; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'\\' && i + 1 < value.size()) {
            text += value[++i];
        } else if (c == u'"') {
            // The caller has trimmed the value, so the closing quote must be its last character;
            // even a comment after it is a fault.
            if (i + 1 != value.size())
                fault(kTexts.settings.textAfterQuote(edition).arg(line));
            return text;
        } else {
            text += c;
        }
    }
    fault(kTexts.settings.openQuote(edition).arg(line));
}

// Read by hand: Qt's INI reader takes a "," for a list separator and
// unquoted ";" for the start of a comment, both of which a connection
// string holds.
QString connectionStringIn(const QString& text, Edition edition)
{
    // Optional rather than an empty string, so that a second key is noticed even when the first
    // had an empty value.
    std::optional<QString> found;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int line = int(i + 1);
        // Trimming also removes the carriage return that a file with Windows line ends leaves on
        // each line.
        const QString entry = lines[i].trimmed();
        if (entry.isEmpty() || entry.startsWith(u';') || entry.startsWith(u'#'))
            continue;
        if (entry.startsWith(u'[')) {
            if (!entry.endsWith(u']'))
                fault(kTexts.settings.notAnEntry(edition).arg(line));
            const QString section = entry.mid(1, entry.size() - 2).trimmed();
            if (section.compare(QStringLiteral("General"), Qt::CaseInsensitive) != 0)
                fault(kTexts.settings.otherSection(edition).arg(section));
            continue;
        }
        // Only the first "=" divides key from value. From ConnectionString=Provider=X;Data
        // Source=y the key is ConnectionString and the value is Provider=X;Data Source=y.
        const qsizetype equals = entry.indexOf(u'=');
        if (equals < 0)
            fault(kTexts.settings.notAnEntry(edition).arg(line));
        const QString key = entry.left(equals).trimmed();
        if (key.compare(QLatin1String(kKey), Qt::CaseInsensitive) != 0)
            fault(kTexts.settings.otherKey(edition).arg(key, QLatin1String(kKey)));
        if (found)
            fault(kTexts.settings.keyTwice(edition).arg(QLatin1String(kKey)));
        const QString value = entry.mid(equals + 1).trimmed();
        // A settings writer quotes with " alone; taken as written, the quote
        // would become part of the first key.
        if (value.startsWith(u'\''))
            fault(kTexts.settings.singleQuoted(edition).arg(line));
        found = value.startsWith(u'"') ? unquoted(value, line, edition) : value;
    }
    // A key with a blank value is treated like a missing one, as is a file of comments alone.
    if (!found || found->trimmed().isEmpty())
        fault(kTexts.settings.noKey(edition).arg(QLatin1String(kKey)));
    return *found;
}

// Works from a list of allowed keys, so a mistyped or unsupported key is a fault instead of being
// passed over. Keys are compared in lower case.
void checkFileProvider(const ConnectionString& settings, Edition edition)
{
    static const QStringList keys = {QStringLiteral("provider"), QStringLiteral("data source"),
                                     QStringLiteral("persist security info")};
    for (const QString& key : settings.keys())
        if (!keys.contains(key.toLower()))
            fault(kTexts.settings.fileProviderKey(edition).arg(key, settings.provider()));
    if (settings.dataSource().isEmpty())
        fault(kTexts.settings.noDataSource(edition));
}

// Gives whether the string names the database server.
bool checkConnectionString(const QString& text, Edition edition)
{
    // A ConnectionError from parsing or from the server address becomes a SettingsFault here, the
    // one type load() catches. Faults thrown inside the block are not ConnectionErrors and pass
    // through unchanged.
    try {
        const ConnectionString settings(text, edition);
        // Comes before the provider is looked at, so a password key is refused for a file and for
        // the server alike.
        for (const QString& key : settings.keys())
            if (isPasswordKey(key))
                fault(passwordRefusedText(key, edition));
        const QString fileProvider = QString::fromLatin1(kTexts.provider);
        if (isServerProvider(settings)) {
            // The address is dropped; the call is made for the errors it raises, so that a bad one
            // is found on loading. destination() builds it again.
            serverAddress(settings, edition);
            return true;
        }
        if (settings.provider().compare(fileProvider, Qt::CaseInsensitive) != 0)
            fault(kTexts.settings.unknownProvider(edition).arg(settings.provider(), fileProvider));
        checkFileProvider(settings, edition);
        return false;
    } catch (const ConnectionError& error) {
        fault(error.message());
    }
}

// The reason is set inside a longer message, and showConnection() puts its own full stop after the
// error; without this there would be two.
QString withoutFullStop(QString text)
{
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString programFolderForShow()
{
    const QString dataFolder = qEnvironmentVariable(platform::kDataFolderVariable);
    if (dataFolder.isEmpty())
        return platform::programFolder();
    // The slash is needed because resolveDataSource() joins folder and name as plain text.
    return QDir::cleanPath(QDir(dataFolder).absolutePath()) + u'/';
}

void print(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
}
} // namespace

QStringList ConnectionSettings::candidateFiles()
{
    QStringList files;
    // Qt lists the user's folder before the system-wide ones, and load() relies on that order to
    // pick the winner.
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        files << QDir(folder).filePath(QLatin1String(kRelativePath));
    return files;
}

ConnectionSettings ConnectionSettings::load(platform::Edition edition)
{
    ConnectionSettings settings;
    settings.FEdition = edition;
    for (const QString& file : candidateFiles()) {
        if (!isThere(file))
            continue;
        // Set before the file is read, so that a broken file is still the one named and
        // isBuiltIn() gives false for it.
        settings.FFile = file;
        try {
            const QString text = connectionStringIn(decoded(readWhole(file, edition), edition), edition);
            // The string is stored only after this check has returned, so a faulty one is never
            // kept.
            settings.FOnServer = checkConnectionString(text, edition);
            settings.FConnectionString = text;
        } catch (const SettingsFault& error) {
            settings.FError = kTexts.settings.fault(edition).arg(QDir::toNativeSeparators(file),
                                                                 withoutFullStop(error.reason()));
        }
        // Returns after the first file that exists, whether it was usable or not; later candidates
        // are not looked at.
        return settings;
    }
    settings.FConnectionString = kTexts.connectionString(edition);
    return settings;
}

QString ConnectionSettings::databaseFile(const QString& programFolder) const
{
    // Empty for a broken setting and for the server alike; a caller that must tell them apart asks
    // error() or isOnServer().
    if (!FError.isEmpty() || FOnServer)
        return {};
    return resolveDataSource(ConnectionString(FConnectionString).dataSource(), programFolder);
}

QString ConnectionSettings::destination(const QString& programFolder) const
{
    if (!FError.isEmpty())
        return {};
    if (FOnServer)
        return serverAddress(ConnectionString(FConnectionString), FEdition).shown;
    const QString file = databaseFile(programFolder);
    return kTexts.settings.databaseFile(FEdition).arg(
        QDir::toNativeSeparators(file), QFileInfo(file).isFile() ? QString() : kTexts.settings.notThere(FEdition));
}

std::optional<int> showConnection(int& argc, char** argv, platform::Edition edition)
{
    bool asked = false;
    for (int i = 1; i < argc; ++i)
        asked = asked || std::strcmp(argv[i], kShowArgument) == 0;
    // Decided before the application object is made: Qt allows one at a time, and when nothing is
    // returned the caller is still free to make its own.
    if (!asked || platform::CommandLine::request(argc, argv) != platform::CommandLine::Request::None)
        return std::nullopt;
    const QCoreApplication application(argc, argv);
    // A hospital's folder that is not there is refused at start; the
    // program would connect nowhere.
    const QString dataFolder = qEnvironmentVariable(platform::kDataFolderVariable);
    const QString dataHome = qEnvironmentVariable(platform::kDataHomeVariable);
    // The folder is checked only when both variables are set; with either one empty the settings
    // are loaded straight away.
    if (!dataFolder.isEmpty() && !dataHome.isEmpty()) {
        try {
            platform::DataFolder::requireGiven({dataHome, dataFolder}, QString::fromLatin1(platform::kDataHomeVariable),
                                               edition);
        } catch (const platform::FolderError& error) {
            print(stderr, QStringLiteral("%1: %2").arg(QCoreApplication::applicationName(), error.message()));
            return 1;
        }
    }
    const ConnectionSettings settings = ConnectionSettings::load(edition);
    if (!settings.error().isEmpty()) {
        print(stderr, QStringLiteral("%1: %2.").arg(QCoreApplication::applicationName(), settings.error()));
        return 1;
    }
    if (settings.isBuiltIn())
        print(stdout,
              kTexts.settings.noFile(edition).arg(ConnectionSettings::candidateFiles().join(QStringLiteral(", "))));
    else
        print(stdout, kTexts.settings.file(edition).arg(QDir::toNativeSeparators(settings.file())));
    print(stdout, kTexts.settings.connectsTo(edition).arg(settings.destination(programFolderForShow())));
    // The string passed serverAddress() when it was loaded, so it can be parsed again here. The
    // division drops part seconds: 30000 ms is shown as 30, and 1500 ms as 1.
    if (settings.isOnServer())
        print(stdout,
              kTexts.settings.answerTimeout(edition).arg(
                  serverAddress(ConnectionString(settings.connectionString()), edition).answerMs / 1000));
    return 0;
}

QString resolveDataSource(const QString& dataSource, const QString& programFolder)
{
    if (QDir::isAbsolutePath(dataSource))
        return QDir::cleanPath(dataSource);
    // `programFolder` must end in "/", as none is added: "/opt/natal/" with "../data/x.db" gives
    // "/opt/data/x.db", but "/opt/natal" with "x.db" would give "/opt/natalx.db".
    return QDir::cleanPath(programFolder + dataSource);
}

platform::CommandLine::Help commandLineHelp(Edition edition)
{
    return {.summary = kTexts.summary(edition),
            .options = {{QLatin1String(kShowArgument), kTexts.settings.showOption(edition)}}};
}

} // namespace natal
