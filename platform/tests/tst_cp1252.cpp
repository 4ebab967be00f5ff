// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/cp1252.h"

#include <QStringDecoder>
#include <QTest>

using namespace platform;

// The expected results come from three sources: byte strings written out by hand, encode() undoing
// decode(), and Qt's own converter.
class TestCp1252 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encodesToTheCodePage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("Ann Lee") << QByteArray("Ann Lee");
        QTest::newRow("latin letters") << u"Zoë Müller"_qs << QByteArray("Zo\xeb M\xfcller");
        QTest::newRow("code page punctuation") << u"€ – ‘x’"_qs << QByteArray("\x80 \x96 \x91x\x92");
        // Ł and 山 have no Windows-1252 byte, so each gives one question mark and the letters
        // between them stay as they are.
        QTest::newRow("outside the code page") << u"Łukasz 山"_qs << QByteArray("?ukasz ?");
        QTest::newRow("surrogate pair is one character") << u"a😀b"_qs << QByteArray("a?b");
    }

    void encodesToTheCodePage()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(cp1252::encode(text), bytes);
    }

    void everyByteRoundTrips()
    {
        QByteArray all;
        // The counter is an int because a char could not reach 256 and end the loop.
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        QCOMPARE(cp1252::encode(cp1252::decode(all)), all);
    }

    // The table is kept by hand; where Qt reads the code page itself, every
    // byte must read the same, the five undefined ones included.
    void everyByteReadsAsQtReadsIt()
    {
        QStringDecoder qt("windows-1252");
        if (!qt.isValid())
            QSKIP("Qt was built without a Windows-1252 converter");
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            // The explicit length of 1 makes byte 0 count as data and not as the end of a string.
            QCOMPARE(cp1252::decode(QByteArrayView(&byte, 1)), QString(qt(QByteArrayView(&byte, 1))));
        }
    }
};

QTEST_APPLESS_MAIN(TestCp1252)
#include "tst_cp1252.moc"
