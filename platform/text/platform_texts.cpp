// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform_texts.h"

namespace platform {

// Holds the platform's messages as pairs of UTF-8 literals, Afrikaans first and English second;
// calling a member with an edition picks one and turns it into a QString. Nothing checks the order
// within a pair, so swapped halves would compile and show the wrong language. The designated
// initializers must follow the order in which the header declares the members, also inside the
// nested check table. Both halves of a pair need the same numbered markers, because one set of
// arguments fills either; folderMissing uses %2 twice. Adjacent literals join without a separator,
// so a space at a line's end belongs to the text.
const PlatformTexts kPlatformTexts = {
    .cannotCreateFolder = {"Kan nie vouer \"%1\" skep nie. %2", "Cannot create folder \"%1\". %2"},
    .cannotWriteFolder = {"Kan nie in vouer \"%1\" skryf nie. %2", "Cannot write in folder \"%1\". %2"},
    .sharedFolderEmpty = {"Gedeelde vouer \"%1\" bevat geen lêers nie. Sit die hospitaal se lêers daarin; geen "
                          "voorbeelde word na 'n gedeelde vouer gekopieer nie.",
                          "Shared folder \"%1\" holds no files. Put the hospital's files in it; no samples are "
                          "copied into a shared folder."},
    .sharedFolderStrands = {"Gedeelde vouer \"%1\" is nie setgid en vir sy groep skryfbaar nie, dus sou die lêers "
                            "wat een gebruiker daar maak, die volgende uitsluit. Herstel dit met: %2",
                            "Shared folder \"%1\" is not setgid and writable by its group, so the files one user "
                            "made there would shut out the next. Mend it with: %2"},
    .cannotCopy = {"Kan nie \"%1\" na vouer \"%2\" kopieer nie. %3", "Cannot copy \"%1\" into folder \"%2\". %3"},
    .folderMissing = {"Vouer \"%1\" bestaan nie; %2 sê die data is daar. Maak die vouer of koppel sy gedeelde "
                      "skyf, of verbeter %2.",
                      "Folder \"%1\" does not exist; %2 says the data is there. Make the folder or mount its "
                      "share, or correct %2."},

    .fileChanged = {"%1 is verkort of vervang terwyl dit gelees is; niks is daaruit geneem nie. Probeer weer",
                    "%1 was shortened or replaced while it was read; nothing was taken from it. Try again"},

    .usage = {"Gebruik: %1 [OPSIE]...", "Usage: %1 [OPTION]..."},
    .optionsHeading = {"Opsies:", "Options:"},
    .helpOption = {"wys hierdie hulp en sluit af", "display this help and exit"},
    .versionOption = {"wys die weergawe en sluit af", "output version information and exit"},
    .checkOption = {"kyk of hierdie lessenaar reg opgestel is, een reël per punt, en sluit af",
                    "check that this desk is set up right, one line per point, and exit"},
    .asUserOption = {"met --check: die tweede proses van die slotproef loop as GEBRUIKER (vra root)",
                     "with --check: the lock test's second process runs as USER (needs root)"},
    .userValue = {"GEBRUIKER", "USER"},
    .unknownOption = {"%1: onbekende opsie '%2'; kyk %1 --help", "%1: unknown option '%2'; see %1 --help"},
    .qtOptions = {"Qt se eie opsies (-platform, -style, -display en dies meer) werk soos in elke Qt-program.",
                  "Qt's own options (-platform, -style, -display and the like) work as in every Qt program."},
    .licence = {"Lisensie GPL-3.0-or-later: vrye sagteware, sonder enige waarborg.",
                "License GPL-3.0-or-later: free software, without any warranty."},

    .check =
        {
            .ok = {"%1: ok", "%1: ok"},
            .line = {"%1: %2; herstel: %3", "%1: %2; mend: %3"},
            .mendLine = {"%1: %2", "%1: %2"},
            .dataFolder = {"datavouer %1", "data folder %1"},
            .createReplace = {"lêers skep en vervang in %1", "create and replace files in %1"},
            .folderGroup = {"groep van %1", "group of %1"},
            .folderMode = {"setgid en groepskryfbaar: %1", "setgid and group-writable: %1"},
            .groupFiles = {"lêers in %1 skryfbaar vir die groep", "files in %1 writable by the group"},
            .file = {"lêer %1", "file %1"},
            .locks = {"slotte in %1, deur 'n tweede proses gesien", "locks in %1, seen by a second process"},
            .locksAs = {"slotte in %1, deur 'n proses van %2 gesien", "locks in %1, seen by a process of %2"},
            .notThere = {"bestaan nie", "does not exist"},
            .notFolder = {"is nie 'n vouer nie", "is not a folder"},
            .notFile = {"is nie 'n gewone lêer nie", "is not a regular file"},
            .cannotRead = {"kan nie gelees word nie (%1)", "cannot be read (%1)"},
            .cannotWrite = {"kan nie geskryf word nie (%1)", "cannot be written (%1)"},
            .cannotMake = {"kan nie geskep of vervang word nie (%1)", "cannot be created or replaced (%1)"},
            .notInGroup = {"groep %1, waarin %2 nie is nie", "group %1, which %2 is not in"},
            .ownGroup = {"groep %1 is een gebruiker s'n, nie die afdeling s'n nie",
                         "group %1 is one user's own, not the ward's"},
            .notShared = {"nie setgid en vir sy groep skryfbaar nie", "not setgid and writable by its group"},
            .sticky = {"die klewerige bis laat niemand 'n ander se lêer vervang nie",
                       "the sticky bit lets no one replace another user's file"},
            .filesNotShared = {"nie vir die vouer se groep skryfbaar nie: %1",
                               "not writable by the folder's group: %1"},
            .lockNotSeen = {"die tweede proses sien nie die slot nie; die lêers mag nie hier gedeel word nie",
                            "the second process does not see the lock; the files must not be shared here"},
            .locksKeptLocal = {"die vouer is met %1 gekoppel, dus sien ander masjiene nie die slotte nie",
                               "the folder is mounted with %1, so other machines never see the locks"},
            .remount = {"koppel die gedeelde skyf weer sonder %1 (/etc/fstab)",
                        "mount the share again without %1 (/etc/fstab)"},
            .secondCannotOpen = {"die tweede proses kan nie die lêer oopmaak nie (%1)",
                                 "the second process cannot open the file (%1)"},
            .noSuchUser = {"geen gebruiker %1 nie", "no user %1"},
            .needsRoot = {"net root kan 'n proses van 'n ander gebruiker begin",
                          "only root can start a process of another user"},
            .startOnce = {"begin die program een keer", "start the program once"},
            .logInAgain = {"(meld dan weer aan)", "(then log in again)"},
        },
};

} // namespace platform
