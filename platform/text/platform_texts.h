// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/text/edition.h"

namespace platform {

// The platform's own texts in both editions, Afrikaans first. The messages of
// the desktop platform the programs were made for ("File not found", "Cannot
// create file ...", "There is no default printer currently selected") are that
// platform's and read the same in both editions; these are ours.
// What --check says: each point (%1 the folder or file), what is wrong with
// it, and the words around the command that mends it.
struct CheckTexts
{
    EditionText ok;
    EditionText line;     // %1 the point, %2 what is wrong, %3 the mend
    EditionText mendLine; // %1 the point, %2 what is wrong (no mend)
    EditionText dataFolder;
    EditionText createReplace;
    EditionText folderGroup;
    EditionText folderMode;
    EditionText groupFiles;
    EditionText file;
    EditionText locks;
    EditionText locksAs; // %1 the folder, %2 the user
    EditionText notThere;
    EditionText notFolder;
    EditionText notFile;
    EditionText cannotRead;  // %1 the reason
    EditionText cannotWrite; // %1 the reason
    EditionText cannotMake;  // %1 the reason
    EditionText notInGroup;  // %1 the group, %2 the user
    EditionText ownGroup;    // %1 the group
    EditionText notShared;
    EditionText sticky;
    EditionText filesNotShared; // %1 the files
    EditionText lockNotSeen;
    EditionText locksKeptLocal;   // %1 the mount's option
    EditionText remount;          // %1 the option to leave out
    EditionText secondCannotOpen; // %1 the reason
    EditionText noSuchUser;       // %1 the user
    EditionText needsRoot;
    EditionText startOnce;
    EditionText logInAgain;
};

struct PlatformTexts
{
    // The data folder's messages: %1 the folder, and the system's reason last.
    EditionText cannotCreateFolder;
    EditionText cannotWriteFolder;
    EditionText sharedFolderEmpty;
    // %1 the folder, %2 the command that mends it.
    EditionText sharedFolderStrands;
    EditionText cannotCopy; // %1 the sample, %2 the folder, %3 the reason
    // %1 the folder, %2 the environment variable that puts the data there.
    EditionText folderMissing;

    // %1 the data file that changed while it was read.
    EditionText fileChanged;

    // --help and --version; %1 the program's name.
    EditionText usage;
    EditionText optionsHeading;
    EditionText helpOption;
    EditionText versionOption;
    EditionText checkOption;
    EditionText asUserOption;
    EditionText userValue;
    // %1 the program, %2 the option.
    EditionText unknownOption;
    EditionText qtOptions;
    EditionText licence;

    CheckTexts check;
};

extern const PlatformTexts kPlatformTexts;

} // namespace platform
