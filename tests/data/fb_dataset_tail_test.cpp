// Reading only the last rows of a large table, and the earlier ones when needed.
#include "data/fb/Dataset.h"
#include "data/fb/DatasetModel.h"
#include "data/fb/Queries.h"
#include "data/fb/ScriptRunner.h"
#include "data/fb/Transaction.h"
#include "tests/data/FbTestSupport.h"

#include <gtest/gtest.h>

using namespace fb;
using testsupport::TempDatabase;

namespace {

class FbDatasetTail : public ::testing::Test {
protected:
    void SetUp() override
    {
        runScript(t.db(), QStringLiteral(R"(
            CREATE TABLE HEAD (CODE INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20));
            SET TERM ^ ;
            EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN
              WHILE (I <= 50) DO BEGIN INSERT INTO HEAD VALUES (:I, 'n' || :I); I = I + 1; END
            END^
            SET TERM ; ^
        )"));
        h.setTable(QStringLiteral("HEAD"), {QStringLiteral("CODE")});
        h.setOrderBy({QStringLiteral("CODE")});
        h.setFetchTail(10);
        h.open();
    }

    TempDatabase t;
    Dataset h{t.db()};
};

} // namespace

TEST_F(FbDatasetTail, OpensOnTheLastRowsAndReadsTheRestWhenNeeded)
{
    EXPECT_TRUE(h.isPartial());
    EXPECT_EQ(h.asInt(QStringLiteral("CODE")), 41); // first row read
    EXPECT_FALSE(h.bof());                         // earlier rows exist
    h.last();
    EXPECT_EQ(h.asInt(QStringLiteral("CODE")), 50);
    EXPECT_TRUE(h.eof());
    // A locate by the key among the rows read needs nothing more.
    EXPECT_TRUE(h.locate(QStringLiteral("CODE"), 45));
    EXPECT_TRUE(h.isPartial());
    // One before the first row read: the rest is read, the move goes on.
    h.locate(QStringLiteral("CODE"), 41);
    h.prior();
    EXPECT_FALSE(h.isPartial());
    EXPECT_EQ(h.asInt(QStringLiteral("CODE")), 40);
    EXPECT_EQ(h.recordCount(), 50);
    h.first();
    EXPECT_EQ(h.asInt(QStringLiteral("CODE")), 1);
    EXPECT_TRUE(h.bof());
}

// Whatever needs an earlier row reads the earlier rows; counting, numbering
// and the rows read need none of them (the server counts them).
TEST_F(FbDatasetTail, TheEarlierRowsAreReadOnlyWhenOneOfThemIsNeeded)
{
    struct Case {
        const char *name;
        std::function<void(Dataset &)> act;
        int current;       // CODE of the current row afterwards
        bool readsTheRest; // the earlier rows are read
    };
    const std::vector<Case> cases = {
        {"first", [](Dataset &d) { d.first(); }, 1, true},
        {"moveTo", [](Dataset &d) { d.moveTo(2); }, 3, true},
        {"valueAt", [](Dataset &d) { EXPECT_EQ(d.valueAt(0, 0).toInt(), 1); }, 41, true},
        {"rowStatus", [](Dataset &d) { EXPECT_EQ(d.rowStatus(39), RowStatus::Unchanged); }, 41, true},
        {"locate not read", [](Dataset &d) { EXPECT_TRUE(d.locate(QStringLiteral("CODE"), 7)); }, 7, true},
        {"locate not by key", [](Dataset &d) { EXPECT_TRUE(d.locate(QStringLiteral("NAME"), QStringLiteral("n3"))); }, 3, true},
        {"sort", [](Dataset &d) { d.setSort({QStringLiteral("CODE")}, true); }, 41, true},
        {"recordCount", [](Dataset &d) { EXPECT_EQ(d.recordCount(), 50); }, 41, false},
        {"recNo", [](Dataset &d) { EXPECT_EQ(d.recNo(), 40); }, 41, false},
        {"valueAt of a row read", [](Dataset &d) { EXPECT_EQ(d.valueAt(45, 0).toInt(), 46); }, 41, false},
        {"valueAt past the end", [](Dataset &d) { EXPECT_FALSE(d.valueAt(50, 0).isValid()); }, 41, false},
        {"rowStatus of a row read", [](Dataset &d) { EXPECT_EQ(d.rowStatus(49), RowStatus::Unchanged); }, 41, false},
        {"moveTo a row read", [](Dataset &d) { d.moveTo(47); EXPECT_EQ(d.recNo(), 47); }, 48, false},
        {"last", [](Dataset &d) { d.last(); EXPECT_EQ(d.recNo(), 49); }, 50, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        h.close();
        h.setSort({});
        h.open();
        ASSERT_TRUE(h.isPartial());
        c.act(h);
        EXPECT_EQ(h.isPartial(), !c.readsTheRest);
        EXPECT_EQ(h.asInt(QStringLiteral("CODE")), c.current);
    }
}

// Pending cached changes and an edit survive reading the earlier rows.
TEST_F(FbDatasetTail, PendingChangesSurviveReadingTheRest)
{
    h.close();
    h.setCachedUpdates(true);
    h.open();
    h.last();
    h.edit();
    h.setValue(QStringLiteral("NAME"), QStringLiteral("changed"));
    h.post();
    h.append();
    h.setValue(QStringLiteral("CODE"), 51);
    h.setValue(QStringLiteral("NAME"), QStringLiteral("new"));
    h.first(); // posts the new row, then reads the rest
    EXPECT_FALSE(h.isPartial());
    EXPECT_EQ(h.pendingUpdateCount(), 2);
    ASSERT_TRUE(h.locate(QStringLiteral("CODE"), 50));
    EXPECT_EQ(h.asString(QStringLiteral("NAME")), QStringLiteral("changed"));
    ASSERT_TRUE(h.locate(QStringLiteral("CODE"), 51));
    EXPECT_EQ(h.recordCount(), 51);
    // Refresh keeps reading only the tail when it still is one.
    h.cancelUpdates();
    h.refresh();
    EXPECT_FALSE(h.isPartial());
    h.close();
    h.open();
    h.refresh();
    EXPECT_TRUE(h.isPartial());
    EXPECT_EQ(h.asInt(QStringLiteral("CODE")), 41);
}

// The count follows the server filter, and a new row is numbered after the rows read.
TEST_F(FbDatasetTail, TheCountKeepsTheFilterAndNewRows)
{
    h.close();
    h.setCachedUpdates(true);
    h.setServerFilter(QStringLiteral("CODE > ?"), {5});
    h.open();
    EXPECT_TRUE(h.isPartial());
    EXPECT_EQ(h.recordCount(), 45);
    h.append();
    h.setValue(QStringLiteral("CODE"), 51);
    EXPECT_EQ(h.recNo(), 45);
    EXPECT_EQ(h.currentRowStatus(), RowStatus::Unchanged); // not posted yet
    h.post();
    EXPECT_EQ(h.recordCount(), 46);
    EXPECT_EQ(h.currentRowStatus(), RowStatus::Inserted);
    EXPECT_EQ(h.valueAt(45, 0).toInt(), 51);
    EXPECT_TRUE(h.isPartial());
    // Reading the rest keeps every number where it was.
    EXPECT_EQ(h.valueAt(0, 0).toInt(), 6);
    EXPECT_FALSE(h.isPartial());
    EXPECT_EQ(h.recordCount(), 46);
    EXPECT_EQ(h.valueAt(45, 0).toInt(), 51);
    EXPECT_EQ(h.recNo(), 45);
}

// A grid over the last rows shows the whole count and reads the earlier
// rows only when it is scrolled up to them.
TEST_F(FbDatasetTail, AGridReadsTheEarlierRowsOnlyWhenShowingThem)
{
    DatasetModel model(h);
    std::vector<int> changedRows;
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex &from, const QModelIndex &) { changedRows.push_back(from.row()); });
    EXPECT_EQ(model.rowCount(), 50);
    EXPECT_EQ(model.data(model.index(49, 0)).toInt(), 50);
    h.last();
    h.edit();
    h.setValue(QStringLiteral("NAME"), QStringLiteral("changed"));
    EXPECT_EQ(changedRows, std::vector<int>{49});
    h.cancel();
    EXPECT_TRUE(h.isPartial());
    EXPECT_EQ(model.data(model.index(0, 0)).toInt(), 1);
    EXPECT_FALSE(h.isPartial());
    EXPECT_EQ(model.rowCount(), 50);
    EXPECT_EQ(model.data(model.index(49, 1)).toString(), QStringLiteral("n50"));
    h.close();
    EXPECT_EQ(h.recordCount(), 0);
    h.open();
    EXPECT_EQ(h.recordCount(), 50);
    h.close();
    EXPECT_EQ(h.recordCount(), 0);
    EXPECT_EQ(model.rowCount(), 0);
}
