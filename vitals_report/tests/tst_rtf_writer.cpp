// SPDX-License-Identifier: GPL-3.0-or-later
// The RTF writer on its own: escapes, characters outside Windows-1252, and a
// document read back by AbiWord.

#include "testing/fixtures.h"
#include "testing/read_back.h"

#include "report/report_builder.h"
#include "report/rtf_writer.h"

#include "platform/regional/regional_settings.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

using vitals::RtfWriter;
using namespace vitals::testing;

class TestRtfWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void escaped_data();
    void escaped();
    void readBack();
    void longReport();
    void failingDevice();
};

void TestRtfWriter::escaped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("plain") << "AB12, 36.50" << QByteArray("AB12, 36.50");
    QTest::newRow("degree sign") << QString::fromUtf8("°C") << QByteArray("\\'b0C");
    QTest::newRow("euro, a code-page letter above 0x7F") << QString::fromUtf8("€") << QByteArray("\\'80");
    QTest::newRow("braces and backslash") << "{a}\\b" << QByteArray("\\{a\\}\\\\b");
    QTest::newRow("tab") << "a\tb" << QByteArray("a\\tab b");
    // A run of spaces is read back as plain spaces when each after the first
    // stands in a group of its own.
    QTest::newRow("single spaces") << "a b c " << QByteArray("a b c ");
    QTest::newRow("a run of spaces") << "a   b" << QByteArray("a { }{ }b");
    QTest::newRow("heading's leading spaces") << "   \tTEMP" << QByteArray(" { }{ }\\tab TEMP");
    QTest::newRow("outside the code page") << QString::fromUtf8("Ω") << QByteArray("\\u937?");
    QTest::newRow("above 32767 counts negative") << QString(QChar(0xFB01)) << QByteArray("\\u-1279?");
    // Readers drop control characters and the code page's undefined bytes
    // without a trace; they are shown as the replacement character.
    QTest::newRow("control characters") << QString::fromUtf8("a\x01\x1f\x7f") << QByteArray("a\\u-3?\\u-3?\\u-3?");
    QTest::newRow("undefined code-page bytes")
        << QString::fromUtf8("\u0081\u008d\u008f\u0090\u009d") << QByteArray("\\u-3?\\u-3?\\u-3?\\u-3?\\u-3?");
    QTest::newRow("surrogate pair") << QString::fromUtf8("\U0001F600") << QByteArray("\\u-10179?\\u-8704?");
}

void TestRtfWriter::escaped()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, rtf);
    QCOMPARE(RtfWriter::escaped(text), rtf);
}

void TestRtfWriter::readBack()
{
    QTextDocument document;
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(12);
    document.setDefaultFont(font);
    QTextCursor cursor(&document);
    cursor.insertText(QString::fromUtf8("Zoë {één} Ω\\"));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral(" bold"), bold);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.rtf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(RtfWriter().write(&file, &document));
    file.close();

    const QByteArray raw = readBytes(path);
    QVERIFY(raw.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    QVERIFY(raw.contains("Courier New;"));
    QVERIFY(raw.contains("\\fs24"));

    const QList<RtfParagraph> paragraphs = readRtf(path);
    QCOMPARE(paragraphs.size(), 1);
    QCOMPARE(paragraphs[0].text, QString::fromUtf8("Zoë {één} Ω\\ bold"));
    QCOMPARE(paragraphs[0].boldText, QStringLiteral(" bold"));
    QCOMPARE(paragraphs[0].fontFamily, QStringLiteral("Courier New"));
    QCOMPARE(paragraphs[0].fontSize, 12.0);
}

// A report whose readings share paragraphs in the document is written as one
// paragraph a line, the tab stops stated once for all of them, and read so by
// AbiWord and unrtf.
void TestRtfWriter::longReport()
{
    const platform::RegionalSettings rs = platform::RegionalSettings::fromLocale(QLocale::c());
    QTextDocument document;
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(12);
    document.setDefaultFont(font);
    vitals::ReportBuilder builder(&document, platform::Edition::English, rs);
    builder.addHeader(
        QStringLiteral("AB12"),
        vitals::AccountFields{QStringLiteral("JAN"), QStringLiteral("BOTHA"), QStringLiteral("2024/03/15")});
    QList<vitals::Reading> readings;
    QStringList expected;
    for (int i = 0; i < 300; ++i) {
        readings.append({(8 * 60 + i) / 1440.0, u'T', 36.5});
        expected.append(
            QStringLiteral("%1:%2\t36.50").arg(8 + i / 60, 2, 10, QChar(u'0')).arg(i % 60, 2, 10, QChar(u'0')));
    }
    builder.addReadings(readings);
    const QStringList lines = document.toPlainText().split(u'\n').mid(0, 307);
    QCOMPARE(lines.mid(7), expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.rtf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(RtfWriter().write(&file, &document));
    file.close();

    const QByteArray raw = readBytes(path);
    QCOMPARE(raw.count("\\pard"), 2); // the header's paragraphs, then the stops once
    QCOMPARE(raw.count("\\par\r\n"), 307);
    QVERIFY(raw.contains("\\par\r\n08:01\\tab 36.50\\par\r\n08:02\\tab 36.50\\par\r\n"));

    const QList<RtfParagraph> paragraphs = readRtf(path);
    QCOMPARE(paragraphs.size(), 307);
    for (int i = 0; i < paragraphs.size(); ++i) {
        QCOMPARE(paragraphs[i].text, lines[i]);
        QCOMPARE(paragraphs[i].tabStops.size(), i < 3 ? 0 : 3);
        QCOMPARE(paragraphs[i].boldText, i < 4 ? QString() : lines[i]);
    }
    const QString html = unrtfHtml(path);
    QVERIFY(html.contains(QStringLiteral("12:59")));
    QCOMPARE(html.count(QStringLiteral("36.50")), 300);
}

void TestRtfWriter::failingDevice()
{
    QTextDocument document(QStringLiteral("text"));
    QBuffer closed; // never opened: every write fails
    QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): device not open");
    QVERIFY(!RtfWriter().write(&closed, &document));
}

QTEST_MAIN(TestRtfWriter)
#include "tst_rtf_writer.moc"
