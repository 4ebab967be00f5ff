// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "copy/records_copy.h"
#include "copy/value_check.h"

#include <functional>

namespace natal {

class CopyServer;
class RecordsFile;

// The rows of each table counted by their values: what the server holds
// against what the file would send, money as exact decimals on both sides,
// duplicates counted. Writes nothing.
class RecordsComparer
{
public:
    RecordsComparer(RecordsFile& file, CopyServer& server);
    Comparison run();

private:
    TableDifference compareTable(const SchemaTable& table);
    void forEachFileRow(const SchemaTable& table, bool withKey,
                        const std::function<void(const FileRow&, const QString&)>& take);
    void forEachServerRow(const SchemaTable& table, const std::function<void(const std::vector<SentValue>&)>& take);

    RecordsFile& FFile;
    CopyServer& FServer;
    platform::Edition FEdition;
};

} // namespace natal
