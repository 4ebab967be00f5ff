// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/value_check.h"

#include <QTest>

#include <limits>

using natal::StoredValue;
using Kind = natal::ResultColumn::Kind;
using Type = StoredValue::Type;

// Feeds natal::checkValue a table of stored values paired with column kinds and compares both of
// its results: the returned reason and the value it writes to its third argument. Qt Test runs
// checksAValue_data first, then checksAValue once per row, fetching the row's columns by name. An
// empty reason means the value is accepted; a refused one is expected to leave NULL behind. Kind
// and Type are declared as metatypes because the table stores them as column data.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Type)

namespace {
// The sent value's text, "<null>" for NULL.
QByteArray shown(const natal::SentValue& value)
{
    // A text that itself read "<null>" would look the same as NULL here, so no row sends one.
    return value ? *value : QByteArrayLiteral("<null>");
}
} // namespace

// The copy tool's check of each value of the file against the server's
// column: what it sends, or the words the list of refused rows gives.
class TestValueCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checksAValue_data()
    {
        // Names and types must match the QFETCH calls below, and rows are streamed in this order.
        // Qt Test checks the type of each datum, hence 0LL for qint64 and explicit QByteArray
        // objects instead of bare literals.
        QTest::addColumn<Type>("type");
        QTest::addColumn<qint64>("integer");
        QTest::addColumn<double>("real");
        QTest::addColumn<QByteArray>("bytes"); // a text's, or a float's text as the file gives it
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("reason");

        const double inf = std::numeric_limits<double>::infinity();
        // The one row that expects NULL with an empty reason: only the reason tells an accepted
        // NULL from a refusal.
        QTest::newRow("NULL goes as NULL")
            << Type::Null << 0LL << 0.0 << QByteArray() << Kind::Integer << QByteArray("<null>") << QString();
        QTest::newRow("whole number") << Type::Integer << 405LL << 0.0 << QByteArray() << Kind::Integer
                                      << QByteArray("405") << QString();
        // 3.1 has no exact binary form, so the expected text is "3.1" and not a longer expansion
        // such as 3.1000000000000001.
        QTest::newRow("weight, shortest exact text")
            << Type::Float << 0LL << 3.1 << QByteArray("3.1") << Kind::Real << QByteArray("3.1") << QString();
        QTest::newRow("money of four decimals") << Type::Float << 0LL << 520.2525 << QByteArray("520.2525")
                                                << Kind::Money << QByteArray("520.2525") << QString();
        QTest::newRow("money whole") << Type::Integer << 450LL << 0.0 << QByteArray() << Kind::Money
                                     << QByteArray("450") << QString();
        // The fifth decimal makes the difference: 520.2525 above passes, while 520.25251 is
        // refused rather than sent rounded.
        QTest::newRow("money past its fourth decimal")
            << Type::Float << 0LL << 520.25251 << QByteArray("520.25251") << Kind::Money << QByteArray("<null>")
            << QStringLiteral(
                   "520.25251 has more decimals than the server's money column keeps (4), which would round it");
        QTest::newRow("infinite weight") << Type::Float << 0LL << inf << QByteArray("Inf") << Kind::Real
                                         << QByteArray("<null>") << QStringLiteral("Inf is not a finite number");
        QTest::newRow("NaN as text in a weight")
            << Type::Text << 0LL << 0.0 << QByteArray("NaN") << Kind::Real << QByteArray("<null>")
            << QStringLiteral("text \"NaN\" is not a number");
        // Even text that reads as a whole number is refused: the stored type decides, not what the
        // characters could be converted to.
        QTest::newRow("number as text in whole numbers")
            << Type::Text << 0LL << 0.0 << QByteArray("12") << Kind::Integer << QByteArray("<null>")
            << QStringLiteral("text \"12\" is not a number");
        QTest::newRow("date") << Type::Text << 0LL << 0.0 << QByteArray("2008-03-02") << Kind::Date
                              << QByteArray("2008-03-02") << QString();
        // A time of exactly midnight loses nothing, so it is cut off and the date alone is sent;
        // 10:15 in the next row is refused.
        QTest::newRow("date at midnight") << Type::Text << 0LL << 0.0 << QByteArray("2008-03-02 00:00:00") << Kind::Date
                                          << QByteArray("2008-03-02") << QString();
        QTest::newRow("date with a time of day")
            << Type::Text << 0LL << 0.0 << QByteArray("2008-03-02 10:15") << Kind::Date << QByteArray("<null>")
            << QStringLiteral("\"2008-03-02 10:15\" holds a time of day, which the server's date column does not keep");
        QTest::newRow("date without dashes")
            << Type::Text << 0LL << 0.0 << QByteArray("20080302") << Kind::Date << QByteArray("<null>")
            << QStringLiteral("\"20080302\" is not a date (yyyy-mm-dd)");
        // The bytes are empty here, so the digits quoted in the reason have to come from the
        // integer.
        QTest::newRow("date as a number")
            << Type::Integer << 20080302LL << 0.0 << QByteArray() << Kind::Date << QByteArray("<null>")
            << QStringLiteral("\"20080302\" is not a date (yyyy-mm-dd)");
        QTest::newRow("date as a float") << Type::Float << 0LL << 2008.5 << QByteArray("2008.5") << Kind::Date
                                         << QByteArray("<null>")
                                         << QStringLiteral("\"2008.5\" is not a date (yyyy-mm-dd)");
        QTest::newRow("text with tab and accents") << Type::Text << 0LL << 0.0 << QByteArray("Du Pr\xc3\xa9\tZ")
                                                   << Kind::Text << QByteArray("Du Pr\xc3\xa9\tZ") << QString();
        // In UTF-8 the byte E9 opens a three-byte sequence, and nothing follows it here. The
        // reason shows it escaped as \xE9.
        QTest::newRow("text not UTF-8") << Type::Text << 0LL << 0.0 << QByteArray("Caf\xe9") << Kind::Text
                                        << QByteArray("<null>")
                                        << QStringLiteral("\"Caf\\xE9\" holds bytes that are not UTF-8 text");
        // The length 4 is given because QByteArray would otherwise stop at the NUL and hold only
        // "Ab".
        QTest::newRow("text with a NUL")
            << Type::Text << 0LL << 0.0 << QByteArray("Ab\0c", 4) << Kind::Text << QByteArray("<null>")
            << QStringLiteral("\"Ab\\0c\" holds a NUL character, which the server's text cannot hold");
        QTest::newRow("binary in text") << Type::Blob << 0LL << 0.0 << QByteArray("\x01\x02") << Kind::Text
                                        << QByteArray("<null>") << QStringLiteral("holds binary data");
        // The bytes spell a valid date, yet the Blob type alone is enough for refusal.
        QTest::newRow("binary in a date") << Type::Blob << 0LL << 0.0 << QByteArray("2008-03-02") << Kind::Date
                                          << QByteArray("<null>") << QStringLiteral("holds binary data");
    }

    void checksAValue()
    {
        QFETCH(Type, type);
        QFETCH(qint64, integer);
        QFETCH(double, real);
        QFETCH(QByteArray, bytes);
        QFETCH(Kind, kind);
        QFETCH(QByteArray, sent);
        QFETCH(QString, reason);
        const StoredValue stored{type, integer, real, bytes};
        // Starts with a value so that rows expecting NULL pass only if checkValue clears it
        // itself.
        natal::SentValue value = QByteArrayLiteral("left from before");
        // A failed QCOMPARE leaves the function, so a wrong reason hides any mismatch in the sent
        // value.
        QCOMPARE(natal::checkValue(stored, kind, value), reason);
        QCOMPARE(shown(value), sent);
    }
};

QTEST_APPLESS_MAIN(TestValueCheck)
#include "tst_value_check.moc"
