// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "edition.h"

namespace platform {

// The platform's own texts in both editions, Afrikaans first. The messages of
// the desktop platform the programs were made for ("File not found", "Cannot
// create file ...", "There is no default printer currently selected") are that
// platform's and read the same in both editions; these are ours.
struct PlatformTexts
{
    // The data folder's messages: %1 the folder, and the system's reason last.
    EditionText cannotCreateFolder;
    EditionText cannotWriteFolder;
    EditionText sharedFolderEmpty;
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
    EditionText qtOptions;
    EditionText licence;
};

extern const PlatformTexts kPlatformTexts;

} // namespace platform
