// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/table_writer.h"

#include <QTest>

// The copy tool's writer: a text as COPY's data carries it, so that the
// server reads back every character and the row's columns stay apart.
class TestTableWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesTextAsCopyData_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("plain") << QByteArray("Sinoville") << QByteArray("Sinoville");
        QTest::newRow("accents as they are") << QByteArray("Pr\xc3\xa9torius") << QByteArray("Pr\xc3\xa9torius");
        QTest::newRow("tab, not the next column") << QByteArray("a\tb") << QByteArray("a\\tb");
        QTest::newRow("line break, not the next row")
            << QByteArray("Plot 5\nMontana") << QByteArray("Plot 5\\nMontana");
        QTest::newRow("carriage return kept") << QByteArray("Plot 5\r\n") << QByteArray("Plot 5\\r\\n");
        // A bare \N is COPY's mark for NULL. The literals double each backslash: the text is two
        // bytes, the data three.
        QTest::newRow("backslash N, not NULL") << QByteArray("\\N") << QByteArray("\\\\N");
        // Left single, the backslash and the t would be read back as a tab.
        QTest::newRow("backslash before a letter") << QByteArray("C:\\temp") << QByteArray("C:\\\\temp");
        // No mark is needed, as an empty field is an empty text in COPY's text format.
        QTest::newRow("empty, not NULL") << QByteArray("") << QByteArray("");
    }

    void writesTextAsCopyData()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, data);
        // Starting with an earlier column shows that the value is added at the end, with no
        // separator of its own.
        QByteArray written("before\t");
        natal::appendCopyValue(written, text);
        QCOMPARE(written, "before\t" + data);
    }
};

QTEST_APPLESS_MAIN(TestTableWriter)
#include "tst_table_writer.moc"
