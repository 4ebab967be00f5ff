// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/errors/app_error.h"
#include "platform/errors/platform_error_code.h"

#include <QTest>

#include <cerrno>

using namespace platform;

// Sends errno values through platformErrorCode and on to InOutError::messageFor and compares the
// final text, so a row fails when either the mapping or the wording changes.
class TestPlatformErrorCode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void systemErrorsMapToThePlatformsCodes_data()
    {
        QTest::addColumn<int>("posixErrno");
        QTest::addColumn<QString>("message");
        QTest::newRow("ENOENT") << ENOENT << "File not found";
        QTest::newRow("ENOTDIR") << ENOTDIR << "Invalid filename";
        QTest::newRow("EMFILE") << EMFILE << "Too many open files";
        QTest::newRow("EACCES") << EACCES << "File access denied";
        QTest::newRow("EPERM") << EPERM << "File access denied";
        QTest::newRow("ENOSPC") << ENOSPC << "I/O error 112";
        // A used-up quota reads the same as a full disk, as EPERM reads the same as EACCES:
        // different causes may share one message.
        QTest::newRow("EDQUOT") << EDQUOT << "I/O error 112";
        QTest::newRow("EBUSY is a sharing violation") << EBUSY << "I/O error 32";
        QTest::newRow("EROFS") << EROFS << "I/O error 19";
    }

    void systemErrorsMapToThePlatformsCodes()
    {
        QFETCH(int, posixErrno);
        QFETCH(QString, message);
        // Only the text is compared; the code in between is not checked separately.
        QCOMPARE(InOutError::messageFor(platformErrorCode(posixErrno)), message);
    }
};

QTEST_APPLESS_MAIN(TestPlatformErrorCode)
#include "tst_platform_error_code.moc"
