// Logical locks across two workstations: this test program starts a second
// copy of itself (the LockHolder "test" below, which does nothing unless the
// parent passes it a database) that opens the same database file through the
// embedded engine and holds the lock row.
#include "data/fb/Attachment.h"
#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "data/session/Locks.h"
#include "shell/ProcessCancel.h"
#include "shell/ProgressWindow.h"
#include "tests/data/FbTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

namespace {

// The table is committed before any Holder starts, since the second process has its own connection
// and sees only committed work. The primary key allows one row for each table name and year.
void createLockTable(fb::Attachment &db)
{
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        fb::executeSql(db, tr, "Create Table LockTables (TableName Char(20) Not Null,FYear SmallInt Not Null, "
                               "Locked Char(1), Primary Key(TableName,FYear))");
    });
}

// Counts in a read-only transaction of its own, so it sees committed rows only. That is how the
// tests tell that SetLock commits a new lock row apart from the caller's still open update
// transaction.
int lockRows(fb::Attachment &db)
{
    return fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        return fb::queryValue(db, tr, "select count(*) from LOCKTABLES").toInt();
    });
}

// The other workstation: takes the lock and holds it until told to end.
class Holder {
public:
    // Returns without waiting for the child to take the lock, so a test must see waitFor("LOCKED")
    // succeed before it relies on the lock being held.
    explicit Holder(const QString &db)
    {
        p.setProgram(QCoreApplication::applicationFilePath());
        p.setArguments({"--gtest_filter=LockHolder.HoldWhileAsked"});
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PEL_LOCK_DB", db);
        p.setProcessEnvironment(env);
        // Only the error output is passed through to the console; the standard output stays in the
        // pipe, where waitFor looks for its words.
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start();
    }
    // Lets the child end when a test stops early, as it would otherwise sit waiting for a line.
    // The tests declare the Holder after the TempDatabase, so this runs before the database object
    // is destroyed.
    ~Holder()
    {
        if (p.state() != QProcess::NotRunning) {
            p.write("commit\n");
            p.waitForFinished(10000);
        }
    }
    // Searches everything received so far, so a word that arrived along with an earlier one is
    // still found. Gives up after about 20 seconds.
    bool waitFor(const QByteArray &word)
    {
        QElapsedTimer t;
        t.start();
        while (!out.contains(word) && t.elapsed() < 20000) {
            p.waitForReadyRead(100);
            out += p.readAllStandardOutput();
            // Checked after the output is read, so the last words of a child that has just ended
            // still count. A child that ended without the word fails at once instead of using up
            // the time limit.
            if (p.state() == QProcess::NotRunning && !out.contains(word))
                return false;
        }
        return out.contains(word);
    }
    // Only sends the request; the lock is known to be free once waitFor("DONE") succeeds.
    void commit() { p.write("commit\n"); }
    QProcess p;
    QByteArray out;
};

// Stands in for the wait window and counts its calls. The callbacks hold a pointer to this object,
// so it must outlive the SetLock call they are given to.
struct Recorder {
    int starts = 0;
    int ends = 0;
    bool lastSuccess = false;
    std::function<void()> onFirstStart;
    LockWait::Ui ui()
    {
        return {[this](const QString &) {
                    // The start callback comes again on every retry, so the hook is tied to the
                    // first one; otherwise each retry would ask for another commit.
                    if (++starts == 1 && onFirstStart)
                        onFirstStart();
                },
                [this](bool ok) {
                    ++ends;
                    lastSuccess = ok;
                }};
    }
};

} // namespace

TEST(LockHolder, HoldWhileAsked)
{
    const QString path = qEnvironmentVariable("PEL_LOCK_DB");
    if (path.isEmpty())
        GTEST_SKIP() << "runs only as the second workstation of the lock tests";
    testsupport::prepareTestEngine();
    fb::Attachment db;
    db.attach(path);
    fb::Transaction upd(db, fb::TransactionOptions::update());
    upd.start();
    // The name in small letters with a trailing blank must meet the same row as the parent's
    // "SANAD_M", and year 0 stands for the session year, here 1403. If either failed, the two
    // processes would not collide.
    ASSERT_TRUE(Locks::SetLock({db, upd, false, 1403}, {"sanad_m "}, 0, {}));
    // The parent reads this through a pipe, so it has to be flushed before the process blocks on
    // the next line.
    std::cout << "LOCKED" << std::endl;
    std::string line;
    // Whatever line comes, or the end of the input, ends the hold; the text itself is not looked
    // at.
    std::getline(std::cin, line);
    upd.commit();
    std::cout << "DONE" << std::endl;
}

TEST(Locks, SecondTakerWaitsUntilTheFirstCommits)
{
    testsupport::TempDatabase tdb("locks");
    createLockTable(tdb.db());
    Holder other(tdb.path());
    ASSERT_TRUE(other.waitFor("LOCKED"));
    EXPECT_EQ(lockRows(tdb.db()), 1) << "the first taker's row was committed at once";

    fb::Transaction upd(tdb.db(), fb::TransactionOptions::update());
    upd.start();
    Recorder rec;
    // The other workstation finishes a little after we started waiting.
    rec.onFirstStart = [&] { QTimer::singleShot(400, [&] { other.commit(); }); };
    ProcessCancelled = true; // a caller's own flag is left as it was
    QElapsedTimer t;
    t.start();
    const bool got = Locks::SetLock({tdb.db(), upd, false, 1403}, {"SANAD_M"}, 1403, rec.ui(), 50);
    EXPECT_TRUE(got);
    // The other side is asked to commit 400 ms after the first start; the bound of 350 leaves room
    // for a timer that fires slightly early.
    EXPECT_GE(t.elapsed(), 350);
    EXPECT_GE(rec.starts, 2) << "retried while busy";
    EXPECT_EQ(rec.ends, 1);
    EXPECT_TRUE(rec.lastSuccess);
    EXPECT_TRUE(ProcessCancelled);
    ProcessCancelled = false;
    EXPECT_TRUE(other.waitFor("DONE"));
    upd.commit();
    // The second taker used the row already there and added none.
    EXPECT_EQ(lockRows(tdb.db()), 1);
}

TEST(Locks, WaitingCanBeCancelled)
{
    testsupport::TempDatabase tdb("lockcancel");
    createLockTable(tdb.db());
    Holder other(tdb.path());
    ASSERT_TRUE(other.waitFor("LOCKED"));
    progressWindow()->setCloseHoldMs(0);
    // The user presses Cancel in the real wait window.
    QTimer::singleShot(300, [] { progressWindow()->cancelButton()->click(); });
    fb::Transaction upd(tdb.db(), fb::TransactionOptions::update());
    upd.start();
    ProcessCancelled = false;
    // No callbacks are passed, so the real progress window is used, the one whose button the timer
    // clicks.
    const bool got = Locks::SetLock({tdb.db(), upd, false, 1403}, {"SANAD_M"}, 0);
    EXPECT_FALSE(got);
    EXPECT_FALSE(ProcessCancelled) << "the cancelled wait does not cancel the caller";
    upd.rollback();
    other.commit();
    EXPECT_TRUE(other.waitFor("DONE"));
}

TEST(Locks, OtherYearsDoNotWaitAndSwitchedOffLocksTouchNothing)
{
    testsupport::TempDatabase tdb("lockyears");
    createLockTable(tdb.db());
    Holder other(tdb.path());
    ASSERT_TRUE(other.waitFor("LOCKED"));
    fb::Transaction upd(tdb.db(), fb::TransactionOptions::update());
    upd.start();
    Recorder rec;
    // The year argument 1404 goes before the session year 1403, so this asks for a different row
    // from the one the child holds.
    EXPECT_TRUE(Locks::SetLock({tdb.db(), upd, false, 1403}, {"SANAD_M"}, 1404, rec.ui(), 50));
    EXPECT_EQ(rec.starts, 0);
    // One row for 1403 made by the child and one for 1404 made here, visible although upd has not
    // been committed.
    EXPECT_EQ(lockRows(tdb.db()), 2);
    upd.rollback();
    // Locks off: true at once, nothing read or written (the table may even be missing).
    testsupport::TempDatabase empty("nolocks");
    fb::Transaction upd2(empty.db(), fb::TransactionOptions::update());
    // upd2 was never started and there is no lock table, yet the result is true: the switch is
    // looked at before either of them matters.
    EXPECT_TRUE(Locks::SetLock({empty.db(), upd2, true, 1403}, {"SANAD_M"}, 0, rec.ui()));
    other.commit();
    EXPECT_TRUE(other.waitFor("DONE"));
}

TEST(Locks, RefusalsWithoutTransactionOrYear)
{
    testsupport::TempDatabase tdb("lockrules");
    createLockTable(tdb.db());
    fb::Transaction upd(tdb.db(), fb::TransactionOptions::update());
    // no update transaction: false, though the row was made
    EXPECT_FALSE(Locks::SetLock({tdb.db(), upd, false, 1403}, {"SANAD_M"}, 0, {}));
    EXPECT_EQ(lockRows(tdb.db()), 1);
    upd.start();
    // year 0 and the session year not a number
    EXPECT_FALSE(Locks::SetLock({tdb.db(), upd, false, 0}, {"SANAD_M"}, 0, {}));
    // An empty list of tables is refused, not taken as a lock that trivially succeeded.
    EXPECT_FALSE(Locks::SetLock({tdb.db(), upd, false, 1403}, {}, 0, {}));
    EXPECT_TRUE(Locks::SetLock({tdb.db(), upd, false, 1403}, {"SANAD_M"}, 0, {}));
    // A nested take inside the same transaction does not wait for itself.
    EXPECT_TRUE(Locks::SetLock({tdb.db(), upd, false, 1403}, {"SANAD_M"}, 0, {}));
    upd.commit();
}

TEST(Locks, OtherErrorsAreNotWaitedFor)
{
    testsupport::TempDatabase tdb("lockerr"); // no LOCKTABLES at all
    fb::Transaction upd(tdb.db(), fb::TransactionOptions::update());
    upd.start();
    // Only a busy lock is waited for. A missing table would not mend itself however long the
    // caller waited, so the error goes straight to the caller.
    EXPECT_THROW(Locks::SetLock({tdb.db(), upd, false, 1403}, {"SANAD_M"}, 0, {}), fb::DbError);
}

#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "tests/common/CompanyFixture.h"

TEST(Locks, OnTheDataModule)
{
    testsupport::TempCompany company;
    auto dm = company.makeDataModule();
    ASSERT_TRUE(dm->openOrRepairTable(dm->comp));
    // The session is shared by the whole process, so it is reset to keep values from earlier tests
    // out of this one.
    Session() = SessionIdentity();
    // The year is kept as text here; the calls without a year argument take it from this label, as
    // the row for 1403 below shows.
    Session().Label_Year = "1403";
    auto rows = [&](int year) {
        return fb::inTransaction(dm->DB, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
            return fb::queryValue(dm->DB, tr, "select count(*) from LOCKTABLES where TABLENAME = 'SANAD_M' and FYEAR = ?", {year}).toInt();
        });
    };
    EXPECT_FALSE(Locks::SetLock({&dm->sanad_m})) << "no update transaction";
    dm->Upd_Transaction.start();
    EXPECT_TRUE(Locks::SetLock({&dm->sanad_m}));
    EXPECT_EQ(rows(1403), 1);
    dm->Upd_Transaction.commit();
    // The company switch turns the locks off: nothing is read or written.
    company.execute("update COMPANY set NOAUTOLOCK = 'Y'");
    // The update was made outside the data module, so its open table is read again before the lock
    // call.
    dm->comp.refresh();
    // The update transaction has been committed and not started again, which gave false above;
    // true here comes from the switch. Year 1404 has no row yet, so the count of 0 shows that none
    // was written.
    EXPECT_TRUE(Locks::SetLock({&dm->sanad_m}, 1404));
    EXPECT_EQ(rows(1404), 0);
}
