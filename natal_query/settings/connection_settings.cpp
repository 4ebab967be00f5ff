// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/connection_settings.h"

#include "records/database_error.h"
#include "settings/connection_string.h"
#include "settings/natal_texts.h"
#include "settings/server_address.h"

#include "platform/program_folder.h"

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

namespace {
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
    struct stat entry = {};
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0;
}

// Opened without blocking, so a FIFO in the file's place cannot hold the
// program at start-up; only a regular file is read.
QByteArray readWhole(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        fault(QStringLiteral("cannot be read: %1").arg(systemText(errno)));
    QByteArray bytes;
    struct stat status = {};
    int readError = 0;
    if (::fstat(fd, &status) != 0) {
        readError = errno;
    } else if (S_ISREG(status.st_mode)) {
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(fd, buffer, sizeof buffer)) != 0) {
            if (got > 0) {
                bytes.append(buffer, got);
            } else if (errno != EINTR) {
                readError = errno;
                break;
            }
        }
    }
    ::close(fd);
    if (readError != 0)
        fault(QStringLiteral("cannot be read: %1").arg(systemText(readError)));
    if (S_ISDIR(status.st_mode))
        fault(QStringLiteral("is a folder, not a file"));
    if (!S_ISREG(status.st_mode))
        fault(QStringLiteral("is not a regular file"));
    return bytes;
}

QString decoded(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.contains(QChar(0)))
        fault(QStringLiteral("is not UTF-8 text"));
    return text;
}

// A value in double quotes, as a settings writer stores one holding ";" or
// "=": \" and \\ stand for themselves.
QString unquoted(const QString& value, int line)
{
    QString text;
    for (qsizetype i = 1; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'\\' && i + 1 < value.size()) {
            text += value[++i];
        } else if (c == u'"') {
            if (i + 1 != value.size())
                fault(QStringLiteral("line %1 has text after the value's closing quote").arg(line));
            return text;
        } else {
            text += c;
        }
    }
    fault(QStringLiteral("line %1 has a value without its closing quote").arg(line));
}

// Read by hand: Qt's INI reader takes a "," for a list separator and
// unquoted ";" for the start of a comment, both of which a connection
// string holds.
QString connectionStringIn(const QString& text)
{
    std::optional<QString> found;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int line = int(i + 1);
        const QString entry = lines[i].trimmed();
        if (entry.isEmpty() || entry.startsWith(u';') || entry.startsWith(u'#'))
            continue;
        if (entry.startsWith(u'[')) {
            if (!entry.endsWith(u']'))
                fault(QStringLiteral("line %1 is not a section, a key or a comment").arg(line));
            const QString section = entry.mid(1, entry.size() - 2).trimmed();
            if (section.compare(QStringLiteral("General"), Qt::CaseInsensitive) != 0)
                fault(QStringLiteral("has the section [%1]; the setting is read from [General] or no section")
                          .arg(section));
            continue;
        }
        const qsizetype equals = entry.indexOf(u'=');
        if (equals < 0)
            fault(QStringLiteral("line %1 is not a section, a key or a comment").arg(line));
        const QString key = entry.left(equals).trimmed();
        if (key.compare(QLatin1String(kKey), Qt::CaseInsensitive) != 0)
            fault(QStringLiteral("has the key \"%1\"; its only key is %2").arg(key, QLatin1String(kKey)));
        if (found)
            fault(QStringLiteral("has %1 twice").arg(QLatin1String(kKey)));
        const QString value = entry.mid(equals + 1).trimmed();
        found = value.startsWith(u'"') ? unquoted(value, line) : value;
    }
    if (!found || found->trimmed().isEmpty())
        fault(QStringLiteral("has no %1").arg(QLatin1String(kKey)));
    return *found;
}

void checkFileProvider(const ConnectionString& settings)
{
    static const QStringList keys = {QStringLiteral("provider"), QStringLiteral("data source"),
                                     QStringLiteral("persist security info")};
    for (const QString& key : settings.keys())
        if (!keys.contains(key.toLower()))
            fault(QStringLiteral("the connection string's key \"%1\" is unknown to the provider %2; it knows Data "
                                 "Source and Persist Security Info")
                      .arg(key, settings.provider()));
    if (settings.dataSource().isEmpty())
        fault(QStringLiteral("the connection string names no data source"));
}

void checkConnectionString(const QString& text)
{
    try {
        const ConnectionString settings(text);
        for (const QString& key : settings.keys())
            if (isPasswordKey(key))
                fault(passwordRefusedText(key));
        const QString fileProvider = QString::fromLatin1(kTexts.provider);
        if (isServerProvider(settings))
            serverAddress(settings);
        else if (settings.provider().compare(fileProvider, Qt::CaseInsensitive) == 0)
            checkFileProvider(settings);
        else
            fault(QStringLiteral("Provider \"%1\" is unknown; the setting knows PostgreSQL and %2")
                      .arg(settings.provider(), fileProvider));
    } catch (const ConnectionError& error) {
        fault(error.message());
    }
}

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
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        files << QDir(folder).filePath(QLatin1String(kRelativePath));
    return files;
}

ConnectionSettings ConnectionSettings::load(platform::Edition edition)
{
    ConnectionSettings settings;
    for (const QString& file : candidateFiles()) {
        if (!isThere(file))
            continue;
        settings.FFile = file;
        try {
            const QString text = connectionStringIn(decoded(readWhole(file)));
            checkConnectionString(text);
            settings.FConnectionString = text;
        } catch (const SettingsFault& error) {
            settings.FError = QStringLiteral("Settings file \"%1\": %2")
                                  .arg(QDir::toNativeSeparators(file), withoutFullStop(error.reason()));
        }
        return settings;
    }
    settings.FConnectionString = kTexts.connectionString(edition);
    return settings;
}

QString ConnectionSettings::databaseFile(const QString& programFolder) const
{
    if (!FError.isEmpty() || isServerProvider(ConnectionString(FConnectionString)))
        return {};
    return resolveDataSource(ConnectionString(FConnectionString).dataSource(), programFolder);
}

QString ConnectionSettings::destination(const QString& programFolder) const
{
    if (!FError.isEmpty())
        return {};
    if (isServerProvider(ConnectionString(FConnectionString)))
        return serverAddress(ConnectionString(FConnectionString)).shown;
    const QString file = databaseFile(programFolder);
    return QStringLiteral("database file %1%2")
        .arg(QDir::toNativeSeparators(file), QFileInfo(file).isFile() ? QString() : QStringLiteral(" (not there)"));
}

std::optional<int> showConnection(int& argc, char** argv, platform::Edition edition)
{
    bool asked = false;
    for (int i = 1; i < argc; ++i)
        asked = asked || std::strcmp(argv[i], kShowArgument) == 0;
    if (!asked)
        return std::nullopt;
    const QCoreApplication application(argc, argv);
    const ConnectionSettings settings = ConnectionSettings::load(edition);
    if (!settings.error().isEmpty()) {
        print(stderr, QStringLiteral("%1: %2.").arg(QCoreApplication::applicationName(), settings.error()));
        return 1;
    }
    if (settings.isBuiltIn())
        print(stdout,
              QStringLiteral("Settings file: none of %1; the built-in connection string is used")
                  .arg(ConnectionSettings::candidateFiles().join(QStringLiteral(", "))));
    else
        print(stdout, QStringLiteral("Settings file: %1").arg(QDir::toNativeSeparators(settings.file())));
    print(stdout, QStringLiteral("Connects to: %1").arg(settings.destination(programFolderForShow())));
    return 0;
}

QString resolveDataSource(const QString& dataSource, const QString& programFolder)
{
    if (QDir::isAbsolutePath(dataSource))
        return QDir::cleanPath(dataSource);
    return QDir::cleanPath(programFolder + dataSource);
}

} // namespace natal
