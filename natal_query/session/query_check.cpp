// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/query_check.h"

#include "session/server_check.h"
#include "settings/connection_settings.h"
#include "settings/natal_texts.h"

#include "platform/files/program_folder.h"
#include "platform/start/desk_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace natal {

using platform::DeskCheck;
using platform::Edition;

namespace {

void checkSettings(DeskCheck& check, const ConnectionSettings& settings, Edition edition)
{
    const QString point = settings.isBuiltIn()
        ? kTexts.check.builtIn(edition)
        : kTexts.check.settingsFile(edition).arg(QDir::toNativeSeparators(settings.file()));
    if (settings.error().isEmpty()) {
        check.pass(point);
        return;
    }
    // The command offered depends on who owns the file: the user's own opens in a plain editor,
    // another's needs sudoedit. When the owner cannot be read, Qt gives an id of -2, which leads
    // to sudoedit as well.
    const bool own = QFileInfo(settings.file()).ownerId() == ::getuid();
    check.fail(point, settings.error(),
               (own ? QStringLiteral("editor %1") : QStringLiteral("sudoedit %1"))
                   .arg(platform::shellQuoted(QDir::toNativeSeparators(settings.file()))));
}

// The edition's file, as a birth-records database; the other edition's file
// in its place is named, since a desk with it shows only "NOT connected".
void checkDatabaseFile(DeskCheck& check, const QString& file, Edition edition)
{
    const QString point = kTexts.check.database(edition).arg(QDir::toNativeSeparators(file));
    QFile database(file);
    if (!database.exists()) {
        const Edition other = edition == Edition::Afrikaans ? Edition::English : Edition::Afrikaans;
        const QString otherFile = QFileInfo(file).dir().filePath(kTexts.databaseFile(other));
        // Both values go in through one arg() call, so a "%1" or "%2" inside the first is not
        // taken for a place to fill.
        const QString mend = QStringLiteral("cp <%1> %2")
                                 .arg(kTexts.check.hospitalsFile(edition),
                                      platform::shellQuoted(QDir::toNativeSeparators(file)));
        // The other edition's file is named only when it lies in the same folder and the missing
        // file has this edition's usual name; a file named otherwise in the settings is just
        // reported missing.
        check.fail(point,
                   QFileInfo(otherFile).isFile() && QFileInfo(file).fileName() == kTexts.databaseFile(edition)
                       ? kTexts.check.otherEditionsFile(edition).arg(kTexts.databaseFile(other))
                       : kTexts.check.missing(edition),
                   mend);
        return;
    }
    check.file(file, DeskCheck::Use::ReadWrite, true);
    // An SQLite 3 file begins with these 16 bytes, the last of them a null, hence the explicit
    // length. A file shorter than that, an empty one included, gives fewer bytes and fails here
    // too.
    if (database.open(QIODevice::ReadOnly) && database.read(16) != QByteArray("SQLite format 3\0", 16)) {
        check.fail(point, kTexts.check.notDatabase(edition));
        return;
    }
    // A failed open() skips the comparison above and ends here, so that the point is not passed
    // unread.
    if (!database.isOpen())
        return; // the file's own point says why
    check.pass(point);
}

} // namespace

int checkDesk(int argc, char** argv, Edition edition)
{
    platform::DeskProgram program;
    program.hasSamples = true;
    ConnectionSettings settings;
    program.settings = [&](DeskCheck& check) {
        // The other two callbacks read what is loaded here, so this one has to run before them.
        // All three hold references to this function's locals, which last until runDeskCheck()
        // returns.
        settings = ConnectionSettings::load(edition);
        checkSettings(check, settings, edition);
    };
    program.files = [&](DeskCheck& check, const platform::DeskFolder&) {
        // With unusable settings there is no file path to go by, and a server has no local file.
        if (!settings.error().isEmpty() || settings.isOnServer())
            return;
        checkDatabaseFile(check, settings.databaseFile(platform::programFolder()), edition);
    };
    program.after = [&](DeskCheck& check) {
        if (settings.isOnServer())
            checkServer(check, settings.connectionString(), edition, edition);
    };
    return platform::runDeskCheck(argc, argv, edition, program);
}

} // namespace natal
