// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace platform {

// Set by an installed program's launcher: the user's folder for this program,
// and the installed samples that a new one gets.
inline constexpr const char* kDataFolderVariable = "HOSPITAL_DATA_FOLDER";
inline constexpr const char* kSampleFolderVariable = "HOSPITAL_SAMPLE_FOLDER";
// The hospital's folder that holds every program's data folder, in place of
// the user's own (the launcher's).
inline constexpr const char* kDataHomeVariable = "HOSPITAL_DATA_HOME";

// The program's folder: the running executable's, or the data folder that
// stands in for it once the application has chosen one; with a trailing
// separator. Relative names of the programs' files resolve against it.
QString programFolder();
// Makes `folder` the program's folder.
void setProgramFolder(const QString& folder);
// Back to the executable's folder (tests).
void resetProgramFolder();

} // namespace platform
