// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/vitals_check.h"

#include "report/demo_samples.h"
#include "report/readings_report.h"

namespace vitals {

// Describes to the desk check what the program needs: the samples DemoSamples::forFirstStart lays,
// and a callback that asks to read both input files in whichever folder it is handed. Both
// editions get the same answer.
platform::DeskProgram deskProgram(platform::Edition)
{
    platform::DeskProgram program;
    program.hasSamples = true;
    program.transform = &DemoSamples::forFirstStart;
    program.files = [](platform::DeskCheck& check, const platform::DeskFolder& folder) {
        for (const char* name : {ReadingsReport::kInfoFile, ReadingsReport::kReadingsFile})
            check.file(folder.path + u'/' + QLatin1String(name), platform::DeskCheck::Use::Read, true);
    };
    return program;
}

} // namespace vitals
