// SPDX-License-Identifier: GPL-3.0-or-later
#include "day/ward_check.h"

#include "day/ward_texts.h"

#include "platform/start/desk_check.h"

namespace ward {

// Has the shared desk check look at the edition's transfer file in the data folder, for reading
// and writing, and returns that check's result as exit code.
int checkDesk(int argc, char** argv, platform::Edition edition)
{
    platform::DeskProgram program;
    program.files = [edition](platform::DeskCheck& check, const platform::DeskFolder& folder) {
        check.file(folder.path + u'/' + kTexts.transferFile(edition), platform::DeskCheck::Use::ReadWrite, false);
    };
    return platform::runDeskCheck(argc, argv, edition, program);
}

} // namespace ward
