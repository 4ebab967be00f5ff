// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/readings_report.h"

#include "report/account_fields.h"
#include "report/account_lookup.h"
#include "report/readings_file.h"
#include "report/report_builder.h"
#include "report/served_work.h"

#include "platform/errors/app_error.h"
#include "platform/regional/regional_settings.h"

#include <QDir>
#include <QTextDocument>
#include <optional>

namespace vitals {

namespace {

QString fileIn(const QString& folder, const char* name)
{
    return QDir::cleanPath(QDir(folder).filePath(QString::fromLatin1(name)));
}

// The error a file's reading raised, told in the report's edition: the
// platform's reader knows no edition.
std::exception_ptr inEdition(std::exception_ptr error, platform::Edition edition)
{
    try {
        std::rethrow_exception(error);
    } catch (const platform::FileChangedError& changed) {
        return std::make_exception_ptr(platform::FileChangedError(changed.fileName(), edition));
    } catch (...) {
        return error;
    }
}

} // namespace

ReadingsReport::ReadingsReport(platform::Edition edition)
    : FEdition(edition)
{
}

ReadingsReport::Result ReadingsReport::make(const QString& folder, const QString& entry,
                                            const platform::RegionalSettings& rs,
                                            const std::function<QTextDocument*()>& newDocument) const
{
    Result result;
    const QString number = AccountLookup::upperAz(entry);
    std::optional<AccountFields> account;
    try {
        const AccountLookup::Result found = AccountLookup::findLine(fileIn(folder, kInfoFile), number);
        result.infoLineLeftOut = found.lastLineLeftOut;
        if (found.line)
            account = AccountFields::fromLine(*found.line);
    } catch (...) {
        result.error = inEdition(std::current_exception(), FEdition);
        return result;
    }
    if (!account)
        return result;

    result.document = newDocument();
    // The window is served while the readings are read: a change of the
    // regional settings meanwhile waits for the next report.
    const platform::RegionalSettings settings = rs;
    ReportBuilder report(result.document, FEdition, settings);
    report.addHeader(number, *account);
    // The header stays when the readings fail: the user sees whose report it was.
    try {
        // A stay of a month or more takes seconds to read and lay out: the
        // window keeps answering meanwhile.
        ServedWork served;
        ReadingsFile::Result readings = ReadingsFile::read(fileIn(folder, kReadingsFile), number, settings,
                                                           [&served] { served.step(); });
        report.addReadings(std::move(readings.readings), &served);
        result.latestLeftOut = readings.latestLeftOut;
    } catch (...) {
        result.error = inEdition(std::current_exception(), FEdition);
    }
    return result;
}

} // namespace vitals
