// SPDX-License-Identifier: GPL-3.0-or-later
// natal_query_copy: loads one desk's birth-records file into the server.
#include "copy/records_copy.h"
#include "session/server_check.h"
#include "settings/connection_settings.h"
#include "settings/connection_string.h"
#include "settings/server_address.h"

#include "platform/start/command_line.h"
#include "platform/start/desk_check.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

// Printed after the parser's own help. main() returns a CopyError's failure as a number, so this
// list has to change together with CopyFailure and kRecordsDiffer.
const char* const kExitCodes = R"(
Exit status:
  0  copied
  1  the server refused the copy, or its tables are not of the edition's schema
     (the message gives the reason)
  2  wrong arguments, or a connection string the program refuses
  3  the file is missing or cannot be read
  4  the file is not a birth-records database
  5  the database server cannot be reached, or the connection was lost before
     the copy was committed: nothing was copied
  6  the database server refused the login
  7  the server's tables already hold rows
  8  the server's tables do not take some of the file's rows, or would change
     their values (listed)
  9  with --compare: the file and the server's tables differ (listed)
 10  the connection was lost while the server committed the copy: it may or may
     not be stored (--compare tells)
With --check: 0 when every point holds, 1 when one does not, 2 as above.
Nothing is copied unless everything is.
)";

QString editionName(platform::Edition edition)
{
    return edition == platform::Edition::Afrikaans ? QStringLiteral("Afrikaans") : QStringLiteral("English");
}

// Without --connection, the server the programs connect to. One setting
// serves both editions, so either edition reads it; a setting that names no
// server leaves nothing to copy into.
QString connectionText(const QCommandLineParser& parser)
{
    // Returned before the settings are loaded, so a settings file with an error does not stop a
    // run that names its server. serverOf() checks the text.
    if (parser.isSet(QStringLiteral("connection")))
        return parser.value(QStringLiteral("connection"));
    const natal::ConnectionSettings settings = natal::ConnectionSettings::load(platform::Edition::English);
    // A setting that did not load is reported by its own error before it is asked for a server. As
    // CopyErrors, both failures reach main() as an exit status and check() as a failed point.
    if (!settings.error().isEmpty())
        throw natal::CopyError(natal::CopyFailure::Usage, settings.error());
    if (!settings.isOnServer()) {
        throw natal::CopyError(natal::CopyFailure::Usage,
                               settings.isBuiltIn()
                                   ? QStringLiteral("No natal_query.conf names a database server; give --connection")
                                   : QStringLiteral("Settings file \"%1\" names no database server; give --connection")
                                         .arg(settings.file()));
    }
    return settings.connectionString();
}

natal::ServerAddress serverOf(const QString& text)
{
    // An AppError from reading the string or finding the address in it leaves here as a Usage
    // failure. The provider test's CopyError is caught first and passes on unchanged, so it is not
    // wrapped again.
    try {
        const natal::ConnectionString settings(text);
        if (!natal::isServerProvider(settings))
            throw natal::CopyError(
                natal::CopyFailure::Usage,
                QStringLiteral("The connection string names no database server (Provider=PostgreSQL)"));
        return natal::serverAddress(settings);
    } catch (const natal::CopyError&) {
        throw;
    } catch (const platform::AppError& error) {
        throw natal::CopyError(natal::CopyFailure::Usage, error.message());
    }
}

int copy(const QString& file, const natal::ServerAddress& server)
{
    // A failed copy throws to main() from here, so the report on stdout is written only for a copy
    // that returned.
    const natal::CopyResult result = natal::RecordsCopy::copy(file, server);
    QTextStream out(stdout);
    // One arg() call for the three values, since chained calls would also replace a %2 that stands
    // in the file's name.
    out << QStringLiteral("Copied %1 (%2 edition) to %3:\n").arg(file, editionName(result.edition), server.shown);
    for (const natal::CopiedTable& table : result.tables)
        out << QStringLiteral("  %1: %2 rows\n").arg(table.table).arg(table.rows);
    return 0;
}

int compare(const QString& file, const natal::ServerAddress& server)
{
    const natal::Comparison result = natal::RecordsCopy::compare(file, server);
    QTextStream out(stdout);
    out << QStringLiteral("Compared %1 (%2 edition) with %3:\n").arg(file, editionName(result.edition), server.shown);
    for (const natal::TableDifference& table : result.tables) {
        out << QStringLiteral("  %1: %2 rows the same, %3 only in the file, %4 only on the server\n")
                   .arg(table.table)
                   .arg(table.same)
                   .arg(table.onlyInFile.size())
                   .arg(table.onlyOnServer.size());
        for (const QString& row : table.onlyInFile)
            out << QStringLiteral("    only in the file: %1\n").arg(row);
        for (const QString& row : table.onlyOnServer)
            out << QStringLiteral("    only on the server: %1\n").arg(row);
    }
    out << (result.equal() ? "The file and the server's tables hold the same rows.\n"
                           : "The file and the server's tables differ.\n");
    // A difference is a result and not a CopyError, so it goes back as a status of its own after
    // the full report.
    return result.equal() ? 0 : natal::kRecordsDiffer;
}

// The setting and the server as the copy would use them; one line a point.
int check(const QCommandLineParser& parser)
{
    // English, as with the setting: no file is read here whose tables could tell the edition.
    platform::DeskCheck desk(platform::Edition::English);
    QString text;
    const QString point = parser.isSet(QStringLiteral("connection"))
        ? QStringLiteral("connection string (--connection)")
        : QStringLiteral("connection setting");
    try {
        text = connectionText(parser);
        // Called for what it throws; the address is not used.
        serverOf(text);
        desk.pass(point);
    } catch (const natal::CopyError& error) {
        desk.fail(point, error.message());
        // Without a usable connection there is no server to check, so the report ends here. The
        // status is Usage whatever print() gives, which keeps a wrong string apart from a server
        // point that does not hold.
        desk.print();
        return int(natal::CopyFailure::Usage);
    }
    // The server's points go into the same report, whose print() gives the exit status.
    natal::checkServer(desk, text, platform::Edition::English, std::nullopt);
    return desk.print();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Copies one desk's birth-records file (BABAINFO.mdb or BABIESINFO.mdb) into the database "
                       "server's tables of its edition, in one transaction."));
    // Kept to be asked for below, as parse() does not act on --help and --version by itself.
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // The last argument names a value, which makes the parser expect one after --connection;
    // --compare and --check have none and are plain flags.
    parser.addOption(
        {QStringLiteral("connection"),
         QStringLiteral("The server's connection string, \"Provider=PostgreSQL;Host=…;Database=…;User=…\". "
                        "Without it, the server natal_query.conf names. Never a password: it belongs in ~/.pgpass."),
         QStringLiteral("text")});
    const QCommandLineOption compareOption(
        QStringLiteral("compare"),
        QStringLiteral("Copy nothing: list the rows that the file and the server's tables do not share."));
    parser.addOption(compareOption);
    const QCommandLineOption checkOption(
        QStringLiteral("check"),
        QStringLiteral("Copy nothing: check the connection setting, that the server is reached with TLS and its "
                       "certificate verified, and that the login may read and write the edition's tables; one line "
                       "per point, exit status 0 when all hold."));
    parser.addOption(checkOption);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The birth-records file to copy."));
    QTextStream err(stderr);
    // Not process(), which would end the program itself with status 1 on a wrong option, where
    // this program gives Usage, and would print the help without the exit codes.
    if (!parser.parse(application.arguments())) {
        err << parser.errorText() << '\n';
        return int(natal::CopyFailure::Usage);
    }
    // Help and version come before the count of files, so they work without one; with several
    // options given, the first tested here wins.
    if (parser.isSet(help)) {
        QTextStream(stdout) << parser.helpText() << kExitCodes;
        return 0;
    }
    if (parser.isSet(version)) {
        QTextStream(stdout) << platform::CommandLine::versionText(QCoreApplication::applicationName(),
                                                                  platform::Edition::English);
        return 0;
    }
    // Needs no FILE and ignores one that is given; it also wins over --compare.
    if (parser.isSet(checkOption))
        return check(parser);
    if (parser.positionalArguments().size() != 1) {
        err << "Give one birth-records file; --help tells how\n";
        return int(natal::CopyFailure::Usage);
    }
    try {
        // The connection is settled before the file is touched, so a wrong string is reported even
        // when the file is missing too.
        const natal::ServerAddress server = serverOf(connectionText(parser));
        const QString file = parser.positionalArguments().constFirst();
        return parser.isSet(compareOption) ? compare(file, server) : copy(file, server);
    } catch (const natal::CopyError& error) {
        err << error.message() << '\n';
        return int(error.failure());
    }
}
