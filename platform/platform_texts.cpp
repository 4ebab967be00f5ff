// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform_texts.h"

namespace platform {

// Holds the wording of the platform's messages and help lines, each as a pair of Afrikaans and
// English text. The numbered markers are filled in by whoever shows the text, so both halves of a
// pair must use the same numbers for the same things; their order in the sentence is free, and
// folderMissing uses %2 twice. The designated initialisers must follow the order in which
// PlatformTexts declares its members, or C++ rejects them. The extern declaration in the header
// gives this constant external linkage, which a namespace-scope const would not have by itself.
const PlatformTexts kPlatformTexts = {
    .cannotCreateFolder = {"Kan nie vouer \"%1\" skep nie. %2", "Cannot create folder \"%1\". %2"},
    .cannotWriteFolder = {"Kan nie in vouer \"%1\" skryf nie. %2", "Cannot write in folder \"%1\". %2"},
    .sharedFolderEmpty = {"Gedeelde vouer \"%1\" bevat geen lêers nie. Sit die hospitaal se lêers daarin; geen "
                          "voorbeelde word na 'n gedeelde vouer gekopieer nie.",
                          "Shared folder \"%1\" holds no files. Put the hospital's files in it; no samples are "
                          "copied into a shared folder."},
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
    .qtOptions = {"Qt se eie opsies (-platform, -style, -display en dies meer) werk soos in elke Qt-program.",
                  "Qt's own options (-platform, -style, -display and the like) work as in every Qt program."},
    .licence = {"Lisensie GPL-3.0-or-later: vrye sagteware, sonder enige waarborg.",
                "License GPL-3.0-or-later: free software, without any warranty."},
};

} // namespace platform
