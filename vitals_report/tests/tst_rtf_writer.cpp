// SPDX-License-Identifier: GPL-3.0-or-later
// The RTF writer on its own: escapes, characters outside Windows-1252, and a
// document read back by AbiWord.

#include "testing/fixtures.h"
#include "testing/read_back.h"

#include "report/rtf_writer.h"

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

void TestRtfWriter::failingDevice()
{
    QTextDocument document(QStringLiteral("text"));
    QBuffer closed; // never opened: every write fails
    QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): device not open");
    QVERIFY(!RtfWriter().write(&closed, &document));
}

QTEST_MAIN(TestRtfWriter)
#include "tst_rtf_writer.moc"
