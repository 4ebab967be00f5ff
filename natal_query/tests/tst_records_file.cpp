// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/copy_error.h"
#include "copy/records_file.h"
#include "records/records_schema.h"
#include "records/wait_limits.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using natal::CopyError;
using natal::CopyFailure;
using platform::Edition;

// Cuts private copies of both sample files to chosen sizes and checks that reading them ends in a
// CopyError with the exact reason. Each data row gives an edition, a byte count and that reason;
// the test copies the sample, shortens the copy, then opens it and reads it through. Opening and
// reading share one try block, so the error may come from either, and a read that finishes fails
// the test.
Q_DECLARE_METATYPE(Edition)

namespace {

QString sampleOf(Edition edition)
{
    return QStringLiteral(NATAL_SAMPLE_DIR "/%1")
        .arg(edition == Edition::Afrikaans ? QStringLiteral("BABAINFO.mdb") : QStringLiteral("BABIESINFO.mdb"));
}

// Every row of every table, as the copy reads them; the rows read.
qint64 readAll(const natal::RecordsFile& file)
{
    qint64 rows = 0;
    for (const natal::SchemaTable& table : natal::recordTables()) {
        const std::unique_ptr<natal::FileRows> read = file.rows(table);
        // The values are thrown away: asking for each column takes the read through the whole row,
        // and the count serves only the failure message.
        while (read->next()) {
            for (int column = 0; column < int(table.columns.size()); ++column)
                read->value(column, natal::FileRows::FloatText);
            ++rows;
        }
    }
    return rows;
}

} // namespace

// The copy tool's reader of a desk's file.
class TestRecordsFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A file cut short (a copy that stopped, a disk that filled) is told as
    // such; none of its rows is read as if the file ended there.
    void refusesAFileCutShort_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("reason");
        for (const Edition edition : {Edition::Afrikaans, Edition::English}) {
            const char* name = edition == Edition::Afrikaans ? "af" : "en";
            QTest::addRow("%s, half its header", name) << edition << qint64(50) << "database disk image is malformed";
            QTest::addRow("%s, the tables' pages gone", name)
                << edition << qint64(4096) << "database disk image is malformed";
            // Pages are 4096 bytes here: 16384 is exactly four of them, so the length alone looks
            // whole, while 18432 leaves 2048 bytes over and 16385 leaves one, which is why those
            // two expect the other reason.
            QTest::addRow("%s, its last page gone", name)
                << edition << qint64(16384) << "database disk image is malformed";
            QTest::addRow("%s, its last page cut in half", name)
                << edition << qint64(18432) << "it ends part way through a page, as a file cut short does";
            QTest::addRow("%s, one byte of its last page left", name)
                << edition << qint64(16385) << "it ends part way through a page, as a file cut short does";
        }
    }

    void refusesAFileCutShort()
    {
        QFETCH(Edition, edition);
        QFETCH(qint64, size);
        QFETCH(QString, reason);
        const QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("cut.mdb"));
        QVERIFY(QFile::copy(sampleOf(edition), path));
        // QFile::copy carries the source's permissions over, so the copy of a read-only sample
        // could not be resized without this.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QFile cut(path);
        QVERIFY(cut.resize(size));
        try {
            const natal::RecordsFile file(path, natal::WaitLimits());
            const qint64 rows = readAll(file);
            QFAIL(qPrintable(QStringLiteral("read %1 rows from the file cut short").arg(rows)));
        } catch (const CopyError& error) {
            QCOMPARE(error.failure(), CopyFailure::NotRecordsFile);
            QCOMPARE(error.message(), QStringLiteral("%1 is not a birth-records database: %2").arg(path, reason));
        }
    }
};

QTEST_GUILESS_MAIN(TestRecordsFile)
#include "tst_records_file.moc"
