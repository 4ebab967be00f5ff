// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "copy/records_copy.h"

namespace natal {

class CopyServer;
class RecordsFile;

// The copy from start to end: in one transaction, the tables locked and
// found empty and of the schema's types, each table written, and the copy
// committed only when no row was refused. Raises CopyError with the exit
// code that tells why it stopped.
class RecordsCopier
{
public:
    RecordsCopier(RecordsFile& file, CopyServer& server);
    CopyResult run();

private:
    void lockEmptyTables();

    RecordsFile& FFile;
    CopyServer& FServer;
    platform::Edition FEdition;
};

} // namespace natal
