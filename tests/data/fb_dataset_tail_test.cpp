// Reading only the last rows of a large table, and the earlier ones when needed.
#include "data/fb/Dataset.h"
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

TEST_F(FbDatasetTail, EveryWayToNeedTheEarlierRowsReadsThem)
{
    struct Case {
        const char *name;
        std::function<void(Dataset &)> act;
        int current; // CODE of the current row afterwards
    };
    const std::vector<Case> cases = {
        {"first", [](Dataset &d) { d.first(); }, 1},
        {"moveTo", [](Dataset &d) { d.moveTo(2); }, 3},
        {"recordCount", [](Dataset &d) { EXPECT_EQ(d.recordCount(), 50); }, 41},
        {"recNo", [](Dataset &d) { EXPECT_EQ(d.recNo(), 40); }, 41},
        {"valueAt", [](Dataset &d) { EXPECT_EQ(d.valueAt(0, 0).toInt(), 1); }, 41},
        {"locate not read", [](Dataset &d) { EXPECT_TRUE(d.locate(QStringLiteral("CODE"), 7)); }, 7},
        {"locate not by key", [](Dataset &d) { EXPECT_TRUE(d.locate(QStringLiteral("NAME"), QStringLiteral("n3"))); }, 3},
        {"sort", [](Dataset &d) { d.setSort({QStringLiteral("CODE")}, true); }, 41},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        h.close();
        h.setSort({});
        h.open();
        ASSERT_TRUE(h.isPartial());
        c.act(h);
        EXPECT_FALSE(h.isPartial());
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
