// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/cell_conversions.h"

#include "platform/errors/app_error.h"
#include "platform/regional/regional_settings.h"

#include <QDate>
#include <QTest>

using natal::ResultColumn;
using Kind = natal::ResultColumn::Kind;

// Lets a Kind travel in a QVariant, as QTest's data columns need. The macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(natal::ResultColumn::Kind)

namespace {
// "point": the defaults; "comma": decimal comma with a point between thousands.
platform::RegionalSettings settingsNamed(const QString& name)
{
    // Any name but "comma" gives the defaults, a misspelt one too, so a new set of settings needs
    // its own branch here.
    platform::RegionalSettings settings;
    if (name == u"comma") {
        settings.decimalSeparator = u',';
        settings.thousandSeparator = u'.';
    }
    return settings;
}

// `origin` empty: a column computed by an expression.
ResultColumn column(Kind kind, const QString& origin = QStringLiteral("Tariff"))
{
    ResultColumn column;
    column.title = QStringLiteral("Tariff");
    // An expression has neither table nor origin, so both are emptied together.
    column.table = origin.isEmpty() ? QString() : QStringLiteral("Doctors");
    column.origin = origin;
    column.kind = kind;
    return column;
}
} // namespace

// Each test slot has a partner ending in _data that fills a table; QTest runs the slot once for
// each row, and a failure names the row. A new case is mostly a new row, its values in the order
// and of the types of the addColumn calls.
class TestCellConversions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shownAndEdited_data();
    void shownAndEdited();
    void storedFromEditor_data();
    void storedFromEditor();
    void refusedInNumberColumn_data();
    void refusedInNumberColumn();
};

void TestCellConversions::shownAndEdited_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("shown");
    QTest::addColumn<QVariant>("edited");
    QTest::addColumn<QString>("accessible");
    QTest::addColumn<bool>("right");

    const QString table = QStringLiteral("Tariff");
    // The cell shows the symbol, the thousands and two decimals; the editor gets the bare number,
    // 1234.5, without the added zero.
    QTest::newRow("money, decimal point")
        << Kind::Money << table << "point" << QVariant(1234.5) << QVariant(QStringLiteral("R1,234.50"))
        << QVariant(QStringLiteral("1234.5")) << "R1,234.50" << true;
    // The same stored number with the separators exchanged: the point now groups and the comma
    // divides, in the editor as well.
    QTest::newRow("money, decimal comma")
        << Kind::Money << table << "comma" << QVariant(1234.5) << QVariant(QStringLiteral("R1.234,50"))
        << QVariant(QStringLiteral("1234,5")) << "R1.234,50" << true;
    // A whole number arrives as qlonglong, not double. It is shown with two decimals but edited as
    // plain 520.
    QTest::newRow("whole money") << Kind::Money << table << "comma" << QVariant(qlonglong(520))
                                 << QVariant(QStringLiteral("R520,00")) << QVariant(QStringLiteral("520")) << "R520,00"
                                 << true;
    // Written there by another program: shown as stored, never as R0,00.
    QTest::newRow("text in a money column")
        << Kind::Money << table << "comma" << QVariant(QStringLiteral("abc")) << QVariant(QStringLiteral("abc"))
        << QVariant(QStringLiteral("abc")) << "abc" << true;
    // A null is shown as an empty string, not as an invalid QVariant, and still lines up right
    // because the column holds integers.
    QTest::newRow("null") << Kind::Integer << table << "point" << QVariant() << QVariant(QString())
                          << QVariant(QString()) << "" << true;
    QTest::newRow("real, decimal comma") << Kind::Real << table << "comma" << QVariant(0.25)
                                         << QVariant(QStringLiteral("0,25")) << QVariant(QStringLiteral("0,25"))
                                         << "0,25" << true;
    // The stored text loses its time and becomes a QDate for both the cell and the editor; only
    // the accessible text is written out, with slashes.
    QTest::newRow("date with a time") << Kind::Date << table << "point"
                                      << QVariant(QStringLiteral("2024-03-05 00:00:00")) << QVariant(QDate(2024, 3, 5))
                                      << QVariant(QDate(2024, 3, 5)) << "2024/03/05" << true;
    // Text that is no date passes through unchanged, and the alignment still follows the column's
    // kind.
    QTest::newRow("no date in a date column")
        << Kind::Date << table << "point" << QVariant(QStringLiteral("soon")) << QVariant(QStringLiteral("soon"))
        << QVariant(QStringLiteral("soon")) << "soon" << true;
    // Here the stored value decides: a number in a text column takes the decimal comma and goes to
    // the right.
    QTest::newRow("number in a text column")
        << Kind::Text << table << "comma" << QVariant(2.5) << QVariant(QStringLiteral("2,5"))
        << QVariant(QStringLiteral("2,5")) << "2,5" << true;
    // Together with the next row this fixes the rule for text that looks like an amount: in a
    // table's column it stays on the left, while from an expression, where the origin is empty, it
    // goes to the right.
    QTest::newRow("text of a table column reading as an amount")
        << Kind::Text << table << "comma" << QVariant(QStringLiteral("R1.234,50"))
        << QVariant(QStringLiteral("R1.234,50")) << QVariant(QStringLiteral("R1.234,50")) << "R1.234,50" << false;
    QTest::newRow("expression reading as an amount, decimal comma")
        << Kind::Text << QString() << "comma" << QVariant(QStringLiteral("(R1.234,50)"))
        << QVariant(QStringLiteral("(R1.234,50)")) << QVariant(QStringLiteral("(R1.234,50)")) << "(R1.234,50)" << true;
    QTest::newRow("expression of a negative number")
        << Kind::Text << QString() << "point" << QVariant(QStringLiteral("-12.5")) << QVariant(QStringLiteral("-12.5"))
        << QVariant(QStringLiteral("-12.5")) << "-12.5" << true;
    QTest::newRow("expression of plain text")
        << Kind::Text << QString() << "point" << QVariant(QStringLiteral("NEL M")) << QVariant(QStringLiteral("NEL M"))
        << QVariant(QStringLiteral("NEL M")) << "NEL M" << false;
    // A currency symbol without digits is no amount, so it stays on the left.
    QTest::newRow("expression of only a symbol")
        << Kind::Text << QString() << "point" << QVariant(QStringLiteral("R")) << QVariant(QStringLiteral("R"))
        << QVariant(QStringLiteral("R")) << "R" << false;
}

void TestCellConversions::shownAndEdited()
{
    QFETCH(Kind, kind);
    QFETCH(QString, origin);
    QFETCH(QString, settings);
    QFETCH(QVariant, stored);
    const ResultColumn of = column(kind, origin);
    const platform::RegionalSettings regional = settingsNamed(settings);
    const QVariant edited = natal::editValue(of, stored, regional);
    QFETCH(QVariant, shown);
    QCOMPARE(natal::displayValue(of, stored, regional), shown);
    // The type is checked apart from the value, since a QDate and its text are different things to
    // whoever draws the cell.
    QCOMPARE(natal::displayValue(of, stored, regional).typeId(), shown.typeId());
    // QTEST compares with the data column named in its second argument, so that name has to match
    // an addColumn call above.
    QTEST(edited, "edited");
    QTEST(natal::accessibleText(of, stored, regional), "accessible");
    QTEST(natal::alignsRight(of, stored, regional), "right");
}

void TestCellConversions::storedFromEditor_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QVariant>("edited");
    QTest::addColumn<QVariant>("stored");

    QTest::newRow("real, decimal comma") << Kind::Real << "comma" << QVariant(QStringLiteral("2,5")) << QVariant(2.5);
    QTest::newRow("money, decimal point")
        << Kind::Money << "point" << QVariant(QStringLiteral("505.5")) << QVariant(505.5);
    // Blanks around a number are dropped, and the result is a qlonglong.
    QTest::newRow("integer between blanks")
        << Kind::Integer << "point" << QVariant(QStringLiteral(" 42 ")) << QVariant(qlonglong(42));
    // A blank number becomes an invalid QVariant, the null of these tests, and not 0.
    QTest::newRow("blank number is null") << Kind::Real << "comma" << QVariant(QStringLiteral("  ")) << QVariant();
    // Unlike in a number column, the blanks belong to the text and are kept.
    QTest::newRow("text as typed") << Kind::Text << "point" << QVariant(QStringLiteral(" abc "))
                                   << QVariant(QStringLiteral(" abc "));
    // The counterpart of the blank number: an empty text must come back as a QString, not as null.
    QTest::newRow("empty text stays text") << Kind::Text << "point" << QVariant(QString()) << QVariant(QString());
    // A date is stored as text, year first and without a time; the next row shows that text
    // already in this form is taken as it is.
    QTest::newRow("date from the editor")
        << Kind::Date << "point" << QVariant(QDate(2024, 3, 5)) << QVariant(QStringLiteral("2024-03-05"));
    QTest::newRow("date typed as text") << Kind::Date << "comma" << QVariant(QStringLiteral("2024-03-05"))
                                        << QVariant(QStringLiteral("2024-03-05"));
}

void TestCellConversions::storedFromEditor()
{
    QFETCH(Kind, kind);
    QFETCH(QString, settings);
    QFETCH(QVariant, edited);
    QFETCH(QVariant, stored);
    // The column keeps its default origin, so these rows all stand for a table's column and not an
    // expression.
    const QVariant value = natal::storedValue(column(kind), edited, settingsNamed(settings));
    QCOMPARE(value, stored);
    // QVariant can call numbers of different types equal: 42 as a double would pass the comparison
    // above, but fails here against the expected qlonglong.
    QCOMPARE(value.typeId(), stored.typeId());
}

void TestCellConversions::refusedInNumberColumn_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("edited");

    // With these settings the point separates thousands, so "2.5" must be refused and not quietly
    // read as 25 or as 2.5.
    QTest::newRow("decimal point under a comma") << Kind::Real << "comma"
                                                 << "2.5";
    // The thousands separator is refused even where it is the right one for the settings: the
    // editor's form of an amount has none.
    QTest::newRow("thousands in money") << Kind::Money << "point"
                                        << "1,234.50";
    // Refused, not rounded to a whole number.
    QTest::newRow("fraction in an integer") << Kind::Integer << "point"
                                            << "4.5";
    QTest::newRow("words in an integer") << Kind::Integer << "point"
                                         << "many";
}

void TestCellConversions::refusedInNumberColumn()
{
    QFETCH(Kind, kind);
    QFETCH(QString, settings);
    QFETCH(QString, edited);
    // Passes only when a ConvertError comes out; a value returned, or an exception of an unrelated
    // type, fails the row.
    QVERIFY_THROWS_EXCEPTION(platform::ConvertError, natal::storedValue(column(kind), edited, settingsNamed(settings)));
}

// Runs on a QCoreApplication, so no display is needed. The moc file is included after it because
// the Q_OBJECT class is declared in this .cpp file and not in a header.
QTEST_GUILESS_MAIN(TestCellConversions)
#include "tst_cell_conversions.moc"
