// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform_texts.h"

namespace platform {

const PlatformTexts kPlatformTexts = {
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
