// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_engine/sqlite_records.h"
#include "records/row_store.h"

#include <QTest>

#include <sqlite3.h>

using natal::RowStore;

namespace {
// The rows 0, 1, 2, ... of a real statement, one of each stored type per row.
class Numbers
{
public:
    // With count 3 the recursion starts at 0, adds 1 and 2, and stops because 2 + 1 is not below
    // 3. With count 0 the seed row 0 is still produced, and only the outer WHERE i < ?1 drops it,
    // so both conditions are needed.
    explicit Numbers(int count)
    {
        sqlite3_open(":memory:", &FDatabase);
        sqlite3_prepare_v2(FDatabase,
                           "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?1) "
                           "SELECT i, 'row ' || i, i + 0.5, NULL, CAST(printf('b%d', i) AS BLOB) FROM n WHERE i < ?1",
                           -1, &FStatement, nullptr);
        // One bind fills both uses of ?1. It has to happen before the first step, since an unbound
        // parameter is NULL and no row would pass the WHERE.
        sqlite3_bind_int(FStatement, 1, count);
    }
    ~Numbers()
    {
        // The statement goes first: sqlite3_close refuses to close a connection that still has an
        // unfinalized statement.
        sqlite3_finalize(FStatement);
        sqlite3_close(FDatabase);
    }
    // A copy would finalize the same statement and close the same connection a second time.
    Numbers(const Numbers&) = delete;
    Numbers& operator=(const Numbers&) = delete;

    // Must equal the number of expressions in the SELECT and of values in row().
    static constexpr int kColumns = 5;

    // Appends the next row; false once there is none.
    bool appendTo(RowStore& store)
    {
        // An error ends the rows just as SQLITE_DONE does; the tests notice it because they
        // compare the size or the rows afterwards.
        if (sqlite3_step(FStatement) != SQLITE_ROW)
            return false;
        natal::appendRow(store, FStatement);
        return true;
    }

    // Computes the expected values without SQLite, so it must be changed together with the SELECT.
    // Row 2 is 2, "row 2", 2.5, null and the bytes "b2".
    static QVariantList row(int i)
    {
        return {qlonglong(i), QStringLiteral("row %1").arg(i), i + 0.5, QVariant(),
                QByteArray("b") + QByteArray::number(i)};
    }

private:
    sqlite3* FDatabase = nullptr;
    sqlite3_stmt* FStatement = nullptr;
};

// The statement and its database are gone when this returns, so whatever a test reads afterwards
// has to come from the store itself.
void fill(RowStore& store, int count)
{
    Numbers numbers(count);
    while (numbers.appendTo(store)) {}
}

// Each row shown as its number, and ":edited" after it where it was edited.
QStringList shown(const RowStore& store)
{
    QStringList rows;
    for (int i = 0; i < store.size(); ++i) {
        const QVariantList row = store.row(i);
        // Column 0 keeps the number the row was created with, so the list tells which rows
        // survived and not merely how many.
        rows << row.at(0).toString() + (row.at(1).toString() == u"edited" ? QStringLiteral(":edited") : QString());
    }
    return rows;
}
} // namespace

// Checks a RowStore against rows that can be computed from their number alone: appended rows come
// back unchanged, also around block boundaries and during appending, and edits and removals hit
// the right row.
class TestRowStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyRowBack_data();
    void everyRowBack();
    void readWhileOpenBlockGrows();
    void editsAndRemovals_data();
    void editsAndRemovals();
};

void TestRowStore::everyRowBack_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    // The sizes sit on both sides of each place where a block fills up, following kBlockRows if
    // that changes.
    QTest::newRow("one short of a block") << RowStore::kBlockRows - 1;
    QTest::newRow("one block") << RowStore::kBlockRows;
    QTest::newRow("one past a block") << RowStore::kBlockRows + 1;
    QTest::newRow("two blocks and one") << 2 * RowStore::kBlockRows + 1;
}

// Read back from the last row to the first, so every block is fetched again
// after others have been.
void TestRowStore::everyRowBack()
{
    QFETCH(int, count);
    RowStore store(Numbers::kColumns);
    fill(store, count);
    QCOMPARE(store.size(), count);
    for (int i = count - 1; i >= 0; --i)
        QCOMPARE(store.row(i), Numbers::row(i));
    // The forward pass then starts at row 0, which the backward pass read last. With count 0
    // neither loop runs and only the size is checked.
    for (int i = 0; i < count; ++i)
        QCOMPARE(store.row(i), Numbers::row(i));
}

// The grid asks for the newest rows while reading goes on, across the point
// where the open block is closed into the file.
void TestRowStore::readWhileOpenBlockGrows()
{
    RowStore store(Numbers::kColumns);
    Numbers numbers(RowStore::kBlockRows + 3);
    while (numbers.appendTo(store)) {
        // Once more than kBlockRows rows are in, the last row and row 0 lie in different blocks,
        // so each turn reads from both.
        const int last = store.size() - 1;
        QCOMPARE(store.row(last), Numbers::row(last));
        QCOMPARE(store.row(0), Numbers::row(0));
    }
    QCOMPARE(store.size(), RowStore::kBlockRows + 3);
    QCOMPARE(store.row(RowStore::kBlockRows - 1), Numbers::row(RowStore::kBlockRows - 1));
}

void TestRowStore::editsAndRemovals_data()
{
    QTest::addColumn<QStringList>("steps"); // "edit <index>" or "remove <index>", in order
    QTest::addColumn<QStringList>("rows");

    // An index is the position at the time of its step. Here row 4 is edited, then the removal
    // moves it to position 3, and the edit must move with it.
    QTest::newRow("removal before an edited row")
        << QStringList{"edit 4", "remove 1"} << QStringList{"0", "2", "3", "4:edited", "5"};
    QTest::newRow("removal after an edited row")
        << QStringList{"edit 1", "remove 3"} << QStringList{"0", "1:edited", "2", "4", "5"};
    QTest::newRow("edited row removed") << QStringList{"edit 2", "remove 2"} << QStringList{"0", "1", "3", "4", "5"};
    // After row 0 is gone, position 0 holds the row numbered 1, so that is the one edited.
    QTest::newRow("edit after a removal")
        << QStringList{"remove 0", "edit 0"} << QStringList{"1:edited", "2", "3", "4", "5"};
    QTest::newRow("two removals, the later first")
        << QStringList{"remove 4", "remove 1"} << QStringList{"0", "2", "3", "5"};
    // Removing 1 moves row 4 to position 3, so this ends with the same rows as removing 4 and then
    // 1.
    QTest::newRow("two removals, the earlier first")
        << QStringList{"remove 1", "remove 3"} << QStringList{"0", "2", "3", "5"};
    // The second removal takes row 3, which has moved into position 2.
    QTest::newRow("two removals side by side")
        << QStringList{"remove 2", "remove 2"} << QStringList{"0", "1", "4", "5"};
    QTest::newRow("last row removed") << QStringList{"remove 5"} << QStringList{"0", "1", "2", "3", "4"};
}

void TestRowStore::editsAndRemovals()
{
    QFETCH(QStringList, steps);
    RowStore store(Numbers::kColumns);
    fill(store, 6);
    for (const QString& step : std::as_const(steps)) {
        const int index = step.section(u' ', 1).toInt();
        if (step.startsWith(u"edit")) {
            // replace takes a whole row, so the other columns are read back first and handed over
            // as they were.
            QVariantList values = store.row(index);
            values[1] = QStringLiteral("edited");
            store.replace(index, values);
        } else {
            store.remove(index);
        }
    }
    QTEST(shown(store), "rows");
}

QTEST_GUILESS_MAIN(TestRowStore)
#include "tst_row_store.moc"
