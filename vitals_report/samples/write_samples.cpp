// SPDX-License-Identifier: GPL-3.0-or-later
// Lays the demo's sample files in a folder for the regional settings of the
// user who runs it: vitals_report_samples SAMPLE_FOLDER DEMO_FOLDER

#include "report/demo_samples.h"

#include "platform/regional/regional_settings.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

namespace {

// A file that cannot be opened reads as an empty array, the same result as an empty file.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly empties a file that is already there. The flush hands Qt's buffer to the system while
// the result can still be returned; a write error met first in the destructor would go unreported.
bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SAMPLE_FOLDER DEMO_FOLDER\n", argv[0]);
        return 2;
    }
    const QString from = QString::fromLocal8Bit(argv[1]);
    const QString to = QString::fromLocal8Bit(argv[2]);
    platform::RegionalSettings::reload();
    // ICU.txt is rewritten for the regional settings, while INFO.TXT below is copied byte for
    // byte.
    const QByteArray readings = vitals::DemoSamples::regionalReadings(readAll(from + QStringLiteral("/ICU.txt")),
                                                                      platform::RegionalSettings::current());
    if (!write(to + QStringLiteral("/INFO.TXT"), readAll(from + QStringLiteral("/INFO.TXT")))
        || !write(to + QStringLiteral("/ICU.txt"), readings)) {
        std::perror(argv[2]);
        // Status 1 stands for a failed write, 2 for wrong arguments.
        return 1;
    }
    return 0;
}
