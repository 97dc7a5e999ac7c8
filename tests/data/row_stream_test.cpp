/*
 * Runs forward-only row streams against a real temporary Firebird database and copies them into a
 * result table. The fixture fills one table with values computed from the row number, so expected
 * cells can be worked out by hand. appendStreamRows drives the stream, which calls back after each
 * batch and asks the cancel check whether to go on. Both ways of breaking off, a cancel and a lost
 * connection, must throw, close the stream and leave the table without rows.
 */
#include "data/fb/Attachment.h"
#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "data/fb/RowStream.h"
#include "data/fb/ScriptRunner.h"
#include "data/results/StreamToTable.h"
#include "tests/data/FbTestSupport.h"

#include <gtest/gtest.h>

using namespace fb;
using results::ColumnKind;
using results::ResultTable;
using testsupport::TempDatabase;

namespace {

// A multiple of the batch size 250 used below, so the last batch is full and ends exactly on this
// count.
constexpr int RowCount = 3000;

// Rows with every kind of value the reports read, some NULL.
class RowStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Created by a call of its own, because the block below cannot be prepared before the
        // table exists.
        runScript(t.db(), QStringLiteral(R"(
            CREATE TABLE R (ID INTEGER NOT NULL PRIMARY KEY, KCOD SMALLINT, TCOD DOUBLE PRECISION,
              BEDH NUMERIC(18,2), DAT INTEGER, SHRH VARCHAR(200));
        )"));
        executeSql(t.db(), QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
            "INSERT INTO R VALUES (:I, MOD(:I, 7), :I * 10, "
            "IIF(MOD(:I, 5) = 0, NULL, :I * 1.01 - 0.5), 14030101 + MOD(:I, 28), 'شرح ' || :I); "
            "I = I + 1; END END").arg(RowCount));
    }

    // KCOD is left out and the order differs from the SELECT, so values must be paired by column
    // name and not by position.
    ResultTable table;
    int idColumn = table.addColumn(QStringLiteral("ID"), ColumnKind::Integer);
    int amountColumn = table.addAmountColumn(QStringLiteral("BEDH"));
    int dateColumn = table.addColumn(QStringLiteral("DAT"), ColumnKind::Date);
    int textColumn = table.addColumn(QStringLiteral("SHRH"), ColumnKind::Text);
    int codeColumn = table.addColumn(QStringLiteral("TCOD"), ColumnKind::Integer);
    TempDatabase t;
};

const QString SelectAll = QStringLiteral("SELECT ID, KCOD, TCOD, BEDH, DAT, SHRH FROM R WHERE ID >= ? ORDER BY ID");

} // namespace

TEST_F(RowStreamTest, ReadsEveryRowTypedAndExactInBatches)
{
    RowStream stream(t.db(), SelectAll, {1});
    stream.setBatchSize(250);
    std::vector<qint64> batchEnds;
    // The argument is the running total, not the batch size: 250, 500 and so on to 3000, twelve
    // calls in all.
    stream.setBatchDone([&](qint64 rows) { batchEnds.push_back(rows); });
    ASSERT_EQ(results::appendStreamRows(stream, table), RowCount);
    EXPECT_FALSE(stream.isOpen());
    EXPECT_EQ(batchEnds.size(), size_t(RowCount / 250));
    EXPECT_EQ(batchEnds.back(), RowCount);

    ASSERT_EQ(table.rowCount(), RowCount);
    EXPECT_EQ(table.intValue(0, idColumn), 1);
    // Table row 0 is ID 1: 1.01 - 0.5 = 0.51. Row 4 is ID 5, where multiples of five have NULL.
    // Row 9 is ID 10, so its date is 14030101 + 10.
    EXPECT_EQ(table.amount(0, amountColumn), Decimal(51, 2));
    EXPECT_TRUE(table.isNull(4, amountColumn));
    EXPECT_EQ(table.date(9, dateColumn), 14030111);
    EXPECT_EQ(table.text(2, textColumn), QStringLiteral("شرح 3"));
    EXPECT_EQ(table.intValue(2, codeColumn), 30);

    // The streamed amounts add up to the database's own sum, to the cent.
    qint64 cents = 0;
    // NULL amounts count as 0 here and are skipped by SUM, so the two totals agree.
    for (int row = 0; row < table.rowCount(); ++row)
        cents += table.amountUnits(row, amountColumn);
    const Decimal sum = *toDecimal(queryValue(t.db(), QStringLiteral("SELECT SUM(BEDH) FROM R")));
    EXPECT_EQ(Decimal(cents, 2), sum);
}

TEST_F(RowStreamTest, TypedReadsOfTheCurrentRow)
{
    RowStream stream(t.db(), SelectAll, {5});
    ASSERT_TRUE(stream.next());
    EXPECT_EQ(stream.intValue(stream.requireColumn(QStringLiteral("ID"))), 5);
    // Stream columns count from 0 in SELECT order, so 3 is BEDH. It is NULL for ID 5, and decimal
    // then gives a default Decimal.
    EXPECT_TRUE(stream.isNull(3));
    EXPECT_EQ(stream.decimal(3), Decimal());
    ASSERT_TRUE(stream.next());
    EXPECT_EQ(stream.decimal(3), Decimal(556, 2)); // 6 * 1.01 - 0.5
    EXPECT_EQ(stream.intValue(1), 6);
    EXPECT_EQ(stream.text(5), QStringLiteral("شرح 6"));
    EXPECT_THROW(stream.requireColumn(QStringLiteral("NOPE")), DbError);
    stream.close();
    // Reading on after close is an ordinary end of data, not an error.
    EXPECT_FALSE(stream.next());
}

TEST_F(RowStreamTest, CancelStopsTheStreamAndClearsTheTable)
{
    const int before = queryValue(t.db(), QStringLiteral("SELECT COUNT(*) FROM R")).toInt();
    RowStream stream(t.db(), SelectAll, {1});
    stream.setBatchSize(100);
    int batches = 0;
    stream.setBatchDone([&](qint64) { ++batches; });
    // Turns true after the third batch of 100, so exactly 300 rows are read.
    stream.setCancelCheck([&] { return batches >= 3; });
    try {
        results::appendStreamRows(stream, table);
        FAIL() << "the stream was not cancelled";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isCancelled());
    }
    EXPECT_EQ(stream.rowsRead(), 300);
    EXPECT_FALSE(stream.isOpen());
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_EQ(table.columnCount(), 5);
    // The same attachment must still answer queries after the cancel.
    EXPECT_EQ(queryValue(t.db(), QStringLiteral("SELECT COUNT(*) FROM R")).toInt(), before);

    // Cancelled before the first row: nothing is read.
    RowStream early(t.db(), SelectAll, {1});
    early.setCancelCheck([] { return true; });
    // A cancel throws instead of returning false, so it cannot be taken for the end of the data.
    EXPECT_THROW(early.next(), DbError);
    EXPECT_EQ(early.rowsRead(), 0);
}

TEST_F(RowStreamTest, LostConnectionMidStreamGivesTheErrorAndClearsTheTable)
{
    // A second attachment to the same file ends the first one in the middle
    // of its stream, as a server that goes away would.
    Attachment reader;
    reader.attach(t.path());
    const qint64 readerId
        = queryValue(reader, QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toLongLong();
    // Reads through the second attachment; the fixture's own one has to survive to end it.
    RowStream stream(reader, SelectAll, {1});
    stream.setBatchSize(100);
    bool killed = false;
    stream.setBatchDone([&](qint64 rows) {
        if (rows == 500 && !killed) {
            killed = true;
            // Deleting a row of this monitoring table is how Firebird ends another connection.
            executeSql(t.db(), QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"), {readerId});
        }
    });
    try {
        results::appendStreamRows(stream, table);
        FAIL() << "the stream did not notice the lost connection";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.text().toStdString();
    }
    EXPECT_TRUE(killed);
    // Not compared with 500, since rows already fetched may still be delivered after the
    // connection is ended.
    EXPECT_LT(stream.rowsRead(), RowCount);
    EXPECT_FALSE(stream.isOpen());
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_EQ(queryValue(t.db(), QStringLiteral("SELECT COUNT(*) FROM R")).toInt(), RowCount);
}
