// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/records_copy.h"

#include "copy/copy_server.h"
#include "copy/records_comparer.h"
#include "copy/records_copier.h"
#include "copy/records_file.h"
#include "records/wait_limits.h"
#include "settings/server_address.h"

#include <algorithm>

namespace natal {

namespace {

// The waits end at the setting's Answer Timeout, as the window's do.
WaitLimits limitsFor(const ServerAddress& server)
{
    // Only the answer timeout comes from the address; the other limits keep their defaults.
    WaitLimits limits;
    limits.answerMs = server.answerMs;
    return limits;
}

} // namespace

bool Comparison::equal() const
{
    // The count of shared rows plays no part, so tables empty on both sides are equal, and so is a
    // comparison without tables.
    return std::all_of(tables.begin(), tables.end(), [](const TableDifference& table) {
        return table.onlyInFile.isEmpty() && table.onlyOnServer.isEmpty();
    });
}

CopyResult RecordsCopy::copy(const QString& file, const ServerAddress& server)
{
    const WaitLimits limits = limitsFor(server);
    // The file is opened and checked before the server is called, so a file that cannot be used
    // fails without a connection. Both objects must outlive the copier, which only refers to them.
    RecordsFile records(file, limits);
    CopyServer connection(server, limits);
    return RecordsCopier(records, connection).run();
}

Comparison RecordsCopy::compare(const QString& file, const ServerAddress& server)
{
    const WaitLimits limits = limitsFor(server);
    RecordsFile records(file, limits);
    CopyServer connection(server, limits);
    return RecordsComparer(records, connection).run();
}

} // namespace natal
