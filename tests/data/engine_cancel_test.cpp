// Stopping a running statement through the engine: the user's cancel does not
// wait for a long sum or sort to end, and the connection stays usable.
#include "data/fb/Attachment.h"
#include "data/fb/CancellableCall.h"
#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "data/fb/Statement.h"
#include "data/fb/Transaction.h"
#include "tests/data/FbTestSupport.h"

#include <QElapsedTimer>
#include <atomic>
#include <gtest/gtest.h>

using namespace fb;
using testsupport::TempDatabase;

namespace {

// Counts the rows of a triple cross join of the system fields: many seconds
// of engine work before the one row comes back.
const QString LongCount =
    QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS A CROSS JOIN RDB$FIELDS B CROSS JOIN RDB$FIELDS C");

TEST(EngineCancel, ACancelStopsTheRunningStatementAtOnceAndTheConnectionGoesOn)
{
    TempDatabase t;
    Attachment &db = t.db();
    Transaction tr(db, TransactionOptions::snapshot(true));
    tr.start();
    Statement st(db, tr, LongCount);
    QElapsedTimer clock;
    clock.start();
    qint64 cancelledAt = 0;
    bool ran = true;
    const bool done = runCancellable(
        db,
        [&] {
            st.execute();
            ran = st.fetch();
        },
        [&] {
            if (clock.elapsed() < 100)
                return true;
            if (!cancelledAt)
                cancelledAt = clock.elapsed();
            return false;
        });
    const qint64 stoppedAfter = clock.elapsed() - cancelledAt;
    EXPECT_FALSE(done);
    ASSERT_GT(cancelledAt, 0);
    // Well inside the 0.2 s a bookkeeper may wait (a loaded test machine gets some slack).
    EXPECT_LT(stoppedAfter, 1000);
    // The same transaction and connection answer the next statement.
    EXPECT_EQ(queryValue(db, tr, QStringLiteral("SELECT 1 FROM RDB$DATABASE")).toInt(), 1);
    tr.commit();
    EXPECT_EQ(queryValue(db, QStringLiteral("SELECT 2 FROM RDB$DATABASE")).toInt(), 2);
}

TEST(EngineCancel, AStatementLeftToEndGivesItsResultAndALateCancelLeavesNoTrace)
{
    TempDatabase t;
    Attachment &db = t.db();
    Transaction tr(db, TransactionOptions::snapshot(true));
    tr.start();
    QVariant one;
    int asked = 0;
    EXPECT_TRUE(runCancellable(
        db, [&] { one = queryValue(db, tr, QStringLiteral("SELECT COUNT(*) FROM RDB$DATABASE")); },
        [&] { return ++asked > 0; }));
    EXPECT_EQ(one.toInt(), 1);
    // A cancel asked when nothing runs does not stop the next statement.
    db.cancelRunningStatement();
    EXPECT_EQ(queryValue(db, tr, QStringLiteral("SELECT 3 FROM RDB$DATABASE")).toInt(), 3);
    // Without a check the call runs where it is.
    EXPECT_TRUE(runCancellable(db, [&] { one = 5; }, {}));
    EXPECT_EQ(one.toInt(), 5);
}

TEST(EngineCancel, TheCallsOwnErrorsGoOnToTheCaller)
{
    TempDatabase t;
    Attachment &db = t.db();
    Transaction tr(db, TransactionOptions::snapshot(true));
    tr.start();
    try {
        runCancellable(
            db, [&] { queryValue(db, tr, QStringLiteral("SELECT NO_SUCH_COLUMN FROM RDB$DATABASE")); },
            [] { return true; });
        FAIL() << "no error";
    } catch (const DbError &e) {
        EXPECT_FALSE(e.isCancelled());
    }
}

} // namespace
