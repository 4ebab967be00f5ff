// SPDX-License-Identifier: GPL-3.0-or-later
#include "testing/edition_facts.h"

#include "day/patient_record.h"

#include "platform/errors/leak_report.h"
#include "platform/text/edition.h"

#include <QtTest>
#include <memory>

using namespace ward;
using platform::Edition;

namespace {

// Checks a patient record of either edition: its balance from the three treatment flags, the
// cleaning and cutting of its name, and the count of records alive. Records are built through one
// helper that picks the edition's class and hands it back as the shared base type, so the same
// checks serve both. The edition comes from a table global to the test class, and each test
// multiplies its own rows by it.
std::unique_ptr<PatientRecord> make(Edition edition, const QString& name, bool physio, bool radio, bool specialist)
{
    if (edition == Edition::Afrikaans)
        return std::make_unique<TPasient>(name, physio, radio, specialist);
    return std::make_unique<TPatient>(name, physio, radio, specialist);
}

} // namespace

class TestPatientRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every test runs once for each edition.
    void initTestCase_data()
    {
        // Qt Test treats the table filled here as global: a test reads it with QFETCH_GLOBAL, and
        // the eight fee rows become sixteen runs.
        QTest::addColumn<Edition>("edition");
        for (const EditionFacts* f : {&kAfrikaans, &kEnglish})
            QTest::newRow(f->recordClass) << f->edition;
    }

    void feeRule_data()
    {
        QTest::addColumn<bool>("physio");
        QTest::addColumn<bool>("radio");
        QTest::addColumn<bool>("specialist");
        // The three single rows fix the fees at 325, 423 and 876; the others must be plain sums,
        // so all three give 325 + 423 + 876 = 1624 with no discount.
        QTest::addColumn<double>("balance");
        const struct
        {
            const char* what;
            bool physio, radio, specialist;
            double balance;
        } cases[] = {
            {"none", false, false, false, 0.0},
            {"physiotherapy", true, false, false, 325.0},
            {"radiology", false, true, false, 423.0},
            {"specialist", false, false, true, 876.0},
            {"physio+radio", true, true, false, 748.0},
            {"physio+specialist", true, false, true, 1201.0},
            {"radio+specialist", false, true, true, 1299.0},
            {"all three", true, true, true, 1624.0},
        };
        for (const auto& c : cases)
            QTest::newRow(c.what) << c.physio << c.radio << c.specialist << c.balance;
    }

    void feeRule()
    {
        QFETCH_GLOBAL(Edition, edition);
        QFETCH(bool, physio);
        QFETCH(bool, radio);
        QFETCH(bool, specialist);
        QFETCH(double, balance);
        // Every sum of the fees is a whole number of rand, exact as a double.
        QCOMPARE(make(edition, QStringLiteral("Anna"), physio, radio, specialist)->GetBalance(), balance);
    }

    void name_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("stored");
        // Ten letters three times: exactly the longest name a record keeps, so one more letter
        // must fall off.
        const QString thirty = QStringLiteral("Abcdefghij").repeated(3);
        const struct
        {
            const char* what;
            // Control characters turn into blanks one for one, and only then is the name cut.
            // Twenty-nine x, CR, LF and y make 32 characters; both breaks become blanks, and the
            // cut at 30 keeps a single blank. The emoji is two QChars in the given text yet must
            // come out as one question mark.
            QString given, stored;
        } cases[] = {
            {"empty", QString(), QString()},
            {"blanks", QStringLiteral("   "), QStringLiteral("   ")},
            {"exactly 30", thirty, thirty},
            {"31 cut to 30", thirty + u'K', thirty},
            {"far too long", thirty.repeated(4), thirty},
            {"code page letters kept", u"Zoë Müller €"_qs, u"Zoë Müller €"_qs},
            {"outside the code page", u"Ŵang 日本 😀"_qs, QStringLiteral("?ang ?? ?")},
            // Cut after conversion: each character is one byte on disk.
            {"cut counts bytes", QStringLiteral("x").repeated(28) + u"日本語"_qs,
             QStringLiteral("x").repeated(28) + "??"},
            // A cell copied from a spreadsheet ends in a line break; a tab
            // would split the transfer line in the wrong place.
            {"pasted CR LF and tab", QStringLiteral("Anna\tSmit\r\n"), QStringLiteral("Anna Smit  ")},
            {"lone CR and LF", QStringLiteral("\rAnna\nBen"), QStringLiteral(" Anna Ben")},
            {"NUL, escape and DEL", QStringLiteral("A") + QChar(0) + u'\x1b' + u'\x7f' + u'B', QStringLiteral("A   B")},
            // The C1 controls, some of which the code page would otherwise
            // keep as bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D.
            {"C1 controls", u"A\u0080\u0081\u008d\u0085\u009fB"_qs, QStringLiteral("A     B")},
            {"only line breaks", QStringLiteral("\r\n"), QStringLiteral("  ")},
            {"blanked before the cut", QStringLiteral("x").repeated(29) + QStringLiteral("\r\ny"),
             QStringLiteral("x").repeated(29) + u' '},
        };
        for (const auto& c : cases)
            QTest::newRow(c.what) << c.given << c.stored;
    }

    void name()
    {
        QFETCH_GLOBAL(Edition, edition);
        QFETCH(QString, given);
        QFETCH(QString, stored);
        const QString name = make(edition, given, true, false, false)->GetName();
        QCOMPARE(name, stored);
        // Holds for each row whatever its expected text says, so a new row cannot let a control
        // character through unnoticed. The message shows its code in hex.
        for (const QChar c : name)
            QVERIFY2(c.category() != QChar::Other_Control, qPrintable(QString::number(c.unicode(), 16)));
    }

    void recordsAreCountedByTheirEditionsClass()
    {
        QFETCH_GLOBAL(Edition, edition);
        // The report is expected to name the edition's own class with its count, not the shared
        // base.
        const QString className = QString::fromLatin1(factsOf(edition).recordClass) + QStringLiteral(" x 2");
        // The count is shared by the whole process, so a record left over from an earlier test
        // would spoil the numbers below.
        QCOMPARE(platform::LiveObjects::total(), 0);
        {
            auto first = make(edition, QStringLiteral("Anna"), true, true, false);
            auto second = make(edition, QStringLiteral("Anna"), true, true, false);
            // Equal contents must still be two separate records, as two patients may share a name
            // and treatments.
            QVERIFY(first.get() != second.get());
            QCOMPARE(second->GetName(), first->GetName());
            QCOMPARE(second->GetBalance(), first->GetBalance());
            QCOMPARE(platform::LiveObjects::total(), 2);
            QVERIFY(platform::LiveObjects::report().contains(className));
            // Released through the table's pointer type.
            std::unique_ptr<PatientRecord> owner = std::move(first);
        }
        QCOMPARE(platform::LiveObjects::total(), 0);
        // With no record alive the report is empty, without even a line for the class.
        QCOMPARE(platform::LiveObjects::report(), QString());
    }
};

QTEST_APPLESS_MAIN(TestPatientRecord)
#include "tst_patient_record.moc"
