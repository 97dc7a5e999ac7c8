// Progress of backup and restore measured from the service's output, on lines
// of the engine's own form and on real runs; a cancel leaves nothing half-made;
// database errors in the log carry the engine's code and no password.
#include "data/admin/CompanyBackup.h"
#include "data/admin/CompanyRestore.h"
#include "data/fb/DbErrorLog.h"
#include "data/fb/Queries.h"
#include "data/fb/ServiceProgress.h"
#include "data/fb/Transaction.h"
#include "shell/LogCategories.h"
#include "shell/MessageDialog.h"
#include "tests/common/CategoryLog.h"
#include "tests/common/MessageLog.h"
#include "tests/data/AdminTestSupport.h"
#include "tests/data/ServiceTestSupport.h"
#include "tests/common/FbTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace testsupport;
using fb::ServiceProgress;

namespace {

// Element i is the fraction right after line i was taken, so the tests can address the state after
// a given line by its index.
std::vector<double> feed(ServiceProgress &p, const QStringList &lines)
{
    std::vector<double> seen;
    for (const QString &l : lines) {
        p.take(l);
        seen.push_back(p.fraction());
    }
    return seen;
}

// Standing still counts as rising, since many lines bring no progress. A list of none or one also
// passes, so the tests on real runs check the number of reports as well.
bool rising(const std::vector<double> &v)
{
    for (size_t i = 1; i < v.size(); ++i)
        if (v[i] < v[i - 1])
            return false;
    return true;
}

} // namespace

// A table weighs its estimated rows plus one, so an empty table still counts for a step. The line
// that starts the next table closes the one before it and gives it its full weight.
TEST(ServiceProgressLines, BackupCountsTheRowsOfEachTableAgainstTheEstimates)
{
    ServiceProgress p(ServiceProgress::Kind::Backup, {{QStringLiteral("KOLL"), 0}, {QStringLiteral("SANAD_D"), 99998}});
    // Weights: KOLL 1, SANAD_D 99,999: the big table is nearly all the work.
    const std::vector<double> seen = feed(p, {
        QStringLiteral("gbak:writing domains"),
        QStringLiteral("gbak:    writing data for table KOLL"),
        QStringLiteral("gbak:0 records written"),
        QStringLiteral("gbak:    writing data for table SANAD_D"),
        QStringLiteral("gbak:10000 records written"),
        QStringLiteral("gbak:50000 records written"),
        QStringLiteral("gbak:99998 records written"),
        QStringLiteral("gbak:99998 records written"),
        QStringLiteral("gbak:writing constraint PK_KOLL"),
    });
    EXPECT_TRUE(rising(seen));
    EXPECT_EQ(seen[1], 0.0);
    // Starting SANAD_D completes KOLL's weight of 1 out of 1 + 99999. From here a report of n
    // records gives (1 + n) / 100000, as the next two checks show for 10000 and 50000.
    EXPECT_NEAR(seen[3], 1.0 / 100000, 1e-9);  // KOLL done
    EXPECT_NEAR(seen[4], 10001.0 / 100000, 1e-9);
    EXPECT_NEAR(seen[5], 50001.0 / 100000, 1e-9);
    EXPECT_LT(seen.back(), 1.0); // not done before the service ends
    // The end is told by the caller, not read from a line: without finish() the fraction stays
    // below 1 even after the last output.
    p.finish();
    EXPECT_EQ(p.fraction(), 1.0);
    EXPECT_EQ(p.value(10000), 10000);
}

// The estimates may be out of date, so the record count is capped at the estimated rows. The
// table's last step is given when the next table starts.
TEST(ServiceProgressLines, MoreRowsThanEstimatedNeverRunPastTheTablesShare)
{
    ServiceProgress p(ServiceProgress::Kind::Backup, {{QStringLiteral("A"), 9}, {QStringLiteral("B"), 9}});
    feed(p, {QStringLiteral("gbak:writing data for table A"), QStringLiteral("gbak:500 records written")});
    EXPECT_NEAR(p.fraction(), 0.45, 1e-9); // A's 9 rows of 20 steps, not 500
    // A table the estimates did not know adds nothing and takes nothing away.
    feed(p, {QStringLiteral("gbak:writing data for table NEW_ONE"), QStringLiteral("gbak:70 records written")});
    // The line for NEW_ONE ends table A, which raises it from 9 to its full 10 of 20 steps. The 70
    // records of the unknown table change nothing.
    EXPECT_NEAR(p.fraction(), 0.5, 1e-9);
}

// Without estimates each table named in the metadata part weighs the same. V is taken out again
// when the next line calls it a view; otherwise A would be worth a quarter of the data part and
// not a third.
TEST(ServiceProgressLines, RestoreWithoutEstimatesCountsTheTablesItsMetadataNames)
{
    ServiceProgress p(ServiceProgress::Kind::Restore, ServiceProgress::RowEstimates());
    const std::vector<double> seen = feed(p, {
        QStringLiteral("gbak:restoring table A"),
        QStringLiteral("gbak:restoring table B"),
        QStringLiteral("gbak:restoring table V"),
        QStringLiteral("gbak:    table V is a view"),
        QStringLiteral("gbak:restoring table C"),
        QStringLiteral("gbak:committing metadata"),
        QStringLiteral("gbak:    restoring index PK_A"),
        QStringLiteral("gbak:restoring data for table A"),
        QStringLiteral("gbak:   5 records restored"),
        QStringLiteral("gbak:restoring data for table C"),
    });
    EXPECT_TRUE(rising(seen));
    // While the tables are still being listed their number is unknown, so nothing is reported yet.
    // The commit of the metadata is the first sure step.
    EXPECT_EQ(seen[4], 0.0);            // metadata under way
    EXPECT_NEAR(seen[5], 0.05, 1e-9);   // metadata done: a twentieth
    EXPECT_NEAR(seen[9], 0.05 + 0.95 / 3, 1e-9); // A done of three tables
}

TEST(ServiceProgressLines, RestoreWithEstimatesWeighsTheTablesByTheirRows)
{
    ServiceProgress p(ServiceProgress::Kind::Restore, {{QStringLiteral("M"), 9}, {QStringLiteral("D"), 89}});
    feed(p, {QStringLiteral("gbak:committing metadata"), QStringLiteral("gbak:restoring data for table M"),
             QStringLiteral("gbak:   9 records restored"), QStringLiteral("gbak:restoring data for table D"),
             QStringLiteral("gbak:   45 records restored")});
    // M is complete with 9 + 1 = 10 steps and D stands at 45 of 90, so 55 of 100 steps of the data
    // part are done: 0.05 + 0.95 x 0.55 = 0.5725.
    EXPECT_NEAR(p.fraction(), 0.05 + 0.95 * (10.0 + 45.0) / 100.0, 1e-9);
}

// An index is weighed like the data of its table, because building it reads the same rows. The
// third argument maps each index to its table for this.
TEST(ServiceProgressLines, RestoreCountsTheIndexesBuiltAfterTheDataByTheirTablesRows)
{
    // M: 9 rows, D: 89 rows; one index on M, two on D: the indexes weigh 10 + 90 + 90.
    ServiceProgress p(ServiceProgress::Kind::Restore, {{QStringLiteral("M"), 9}, {QStringLiteral("D"), 89}},
                      {{QStringLiteral("PK_M"), QStringLiteral("M")},
                       {QStringLiteral("PK_D"), QStringLiteral("D")},
                       {QStringLiteral("FK_D_M"), QStringLiteral("D")}});
    const double total = 100 + 190;
    // PK_M is named twice. The line "restoring index" belongs to the metadata and must not count;
    // the work is done at "activating and creating deferred index", after the data.
    const std::vector<double> seen = feed(p, {
        QStringLiteral("gbak:committing metadata"),
        QStringLiteral("gbak:    restoring index PK_M"),
        QStringLiteral("gbak:restoring data for table M"),
        QStringLiteral("gbak:restoring data for table D"),
        QStringLiteral("gbak:   89 records restored"),
        QStringLiteral("gbak:    activating and creating deferred index PK_M"),
        QStringLiteral("gbak:    activating and creating deferred index PK_D"),
        QStringLiteral("gbak:    activating and creating deferred index FK_D_M"),
        QStringLiteral("gbak:finishing, closing, and going home"),
    });
    EXPECT_TRUE(rising(seen));
    EXPECT_NEAR(seen[4], 0.05 + 0.95 * 99 / total, 1e-9);  // the data nearly all in, no index yet
    // An index counts as done when the next one starts. The line for PK_D therefore closes PK_M:
    // M's data 10, D's data 90 and the index on M 10 make 110 of 290.
    EXPECT_NEAR(seen[6], 0.05 + 0.95 * 110 / total, 1e-9); // D's data and M's index done
    EXPECT_NEAR(seen[7], 0.05 + 0.95 * 200 / total, 1e-9); // and D's key
    EXPECT_LT(seen.back(), 1.0); // the last index ends with the service
}

TEST(ServiceProgressRuns, BackupAndRestoreReportRisingProgressToTheEnd)
{
    AdminFolders f;
    MessageLog log(MsgYes);
    addCompany(f.ctx, QStringLiteral("ACME"), QStringLiteral("الف"), 300, QStringLiteral("pw"));
    // The restore measures against the company's current tables: their statistics are fresh.
    {
        // The attachment lives just in this block, so it is gone before the backup and the restore
        // work on the same database file.
        fb::Attachment db;
        db.attach(f.ctx.databaseFile(QStringLiteral("ACME")));
        const ServiceProgress::RowEstimates rows = ServiceProgress::estimateRows(db);
        EXPECT_TRUE(rows.contains(QStringLiteral("SANAD_D")));
        EXPECT_TRUE(rows.contains(QStringLiteral("KOLL")));
        EXPECT_FALSE(rows.contains(QStringLiteral("V_SANAD"))); // a view holds no data
    }

    std::vector<double> backupSeen;
    CompanyBackup backup(f.ctx);
    // The callback has to be set before run(), which reports while it works and returns when the
    // service has ended.
    backup.onProgress = [&](double v) { backupSeen.push_back(v); };
    BackupRequest b;
    b.database = f.ctx.databaseFile(QStringLiteral("ACME"));
    b.shortName = QStringLiteral("ACME");
    b.targetFolder = f.folder(QStringLiteral("target"));
    const BackupOutcome done = backup.run(b);
    ASSERT_TRUE(done.ok) << log.last().text.toStdString();
    ASSERT_GE(backupSeen.size(), 3u);
    EXPECT_TRUE(rising(backupSeen));
    // The report in the middle has to be above zero. A progress that stays at 0 and jumps to 1 at
    // the end would pass the check for rising values.
    EXPECT_GT(backupSeen[backupSeen.size() / 2], 0.0);
    EXPECT_EQ(backupSeen.back(), 1.0);

    std::vector<double> restoreSeen;
    CompanyRestore restore(f.ctx);
    restore.onProgress = [&](double v) { restoreSeen.push_back(v); };
    // The restore reads the file the backup above has just made, so the backup's success is
    // asserted first: files[0] needs at least one entry.
    const RestoreOutcome r = restore.run({done.files[0], true, false, QStringLiteral("pw")});
    ASSERT_TRUE(r.ok) << log.last().text.toStdString();
    ASSERT_GE(restoreSeen.size(), 3u);
    EXPECT_TRUE(rising(restoreSeen));
    EXPECT_EQ(restoreSeen.back(), 1.0);
}

// Both jobs ask cancelRequested while they run. The progress callback sets the flag and the other
// callback reads it, so the cancel comes at a known stage of the work and does not depend on time.
TEST(ServiceProgressRuns, ACancelledBackupLeavesNoFileAndACancelledRestoreTheCompanyAsItWas)
{
    AdminFolders f;
    MessageLog log(MsgYes);
    addCompany(f.ctx, QStringLiteral("ACME"), QStringLiteral("الف"), 300, QStringLiteral("pw"));
    const QString target = f.folder(QStringLiteral("target"));
    BackupRequest b;
    b.database = f.ctx.databaseFile(QStringLiteral("ACME"));
    b.shortName = QStringLiteral("ACME");
    b.targetFolder = target;

    // Cancel at the first progress report, as a user who clicks at once.
    bool cancel = false;
    CompanyBackup stopped(f.ctx);
    stopped.onProgress = [&](double) { cancel = true; };
    stopped.cancelRequested = [&] { return cancel; };
    const BackupOutcome c = stopped.run(b);
    EXPECT_FALSE(c.ok);
    EXPECT_TRUE(c.cancelled);
    EXPECT_EQ(log.last().text, QStringLiteral("عمليات تهيه پشتيبان متوقف شد"));
    // The backup is prepared in a work folder and ends up in the target folder, so both have to be
    // empty after the cancel.
    EXPECT_TRUE(QDir(f.ctx.backupWorkDir()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(target).entryList(QDir::Files).isEmpty());

    // The same request runs again to the end. This shows that the cancelled run blocks nothing,
    // and it supplies the file for the restore below.
    const BackupOutcome done = CompanyBackup(f.ctx).run(b);
    ASSERT_TRUE(done.ok);
    const QString db = f.ctx.databaseFile(QStringLiteral("ACME"));
    // The contents of the tables are taken before the restore starts, to be compared after its
    // cancel.
    const QMap<QString, QStringList> before = dumpTables(db);

    // The flag is still true from the cancelled backup and would stop the restore before it
    // reaches its data.
    cancel = false;
    CompanyRestore restore(f.ctx);
    // The metadata is worth 0.05, so a value above 0.1 means that rows are being restored. The
    // flag is set anew by each report and stays true because the values don't fall.
    restore.onProgress = [&](double v) { cancel = v > 0.1; }; // past the metadata, in the data
    restore.cancelRequested = [&] { return cancel; };
    const RestoreOutcome r = restore.run({done.files[0], true, false, QStringLiteral("pw")});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(log.last().text, QStringLiteral("عمليات بازيابي پشتيبان متوقف شد"));
    // The restore builds the new database under this name beside the company's own file, so a
    // cancel has to remove it.
    EXPECT_FALSE(QFile::exists(f.ctx.dataDir + QStringLiteral("/ACME.restoring.gdb")));
    EXPECT_TRUE(r.keptFile.isEmpty());
    EXPECT_TRUE(QDir(f.ctx.dataDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty()); // nothing kept aside
    EXPECT_EQ(dumpTables(db), before);
}

TEST(DatabaseLog, AnErrorShownIsLoggedWithTheEnginesCodeAndWithoutPasswords)
{
    TempDatabase t(QStringLiteral("log"));
    fb::Attachment &db = t.db();
    try {
        fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
            // The statement fails on the unknown column. It also ends in the text 'PASSWORD',
            // whose closing quote must not be taken for the start of a password.
            fb::executeSql(db, tr, QStringLiteral("SELECT NO_SUCH_COLUMN FROM RDB$DATABASE WHERE 'x' <> 'PASSWORD'"));
        });
        FAIL() << "the statement should fail";
    } catch (const fb::DbError &e) {
        // Created after the statement has failed, so the one line expected comes from logDbError
        // itself.
        CategoryLog log("pelmaraan.database");
        fb::logDbError(e, QStringLiteral("report"));
        ASSERT_EQ(log.lines.size(), 1);
        EXPECT_TRUE(log.lines[0].contains(QString::number(e.primaryCode()))) << log.lines[0].toStdString();
        EXPECT_TRUE(log.lines[0].contains(QStringLiteral("SQLCODE -206"))) << log.lines[0].toStdString();
        EXPECT_TRUE(log.lines[0].contains(QStringLiteral("NO_SUCH_COLUMN")));
        EXPECT_TRUE(log.lines[0].contains(QStringLiteral("shown as: report")));
    }
    // Built by hand from a message and a statement, so no server is needed to test how a statement
    // is logged.
    const fb::DbError secret(QStringLiteral("unsuccessful metadata update"),
                             QStringLiteral("ALTER USER SYSDBA PASSWORD 'TopSecret1' FIRSTNAME 'x'"));
    CategoryLog log("pelmaraan.database");
    fb::logDbError(secret);
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_FALSE(log.lines[0].contains(QStringLiteral("TopSecret1"))) << log.lines[0].toStdString();
    EXPECT_TRUE(log.lines[0].contains(QStringLiteral("PASSWORD '***'")));
    // The mask ends with the password's own literal; the clause after it stays readable in the
    // log.
    EXPECT_TRUE(log.lines[0].contains(QStringLiteral("FIRSTNAME 'x'")));

    // A doubled quote belongs to the literal, so p''q is masked as a whole. A password in double
    // quotes comes out in single ones. The mask has a fixed length and does not show how long the
    // password was. Statements without a password clause come back unchanged, P_WORD included.
    struct Case {
        QString in, out;
    } cases[] = {
        {QStringLiteral("create user A password 'p''q' grant admin role"), QStringLiteral("create user A password '***' grant admin role")},
        {QStringLiteral("CREATE USER A PASSWORD \"dq\""), QStringLiteral("CREATE USER A PASSWORD '***'")},
        {QStringLiteral("SELECT P_WORD FROM USERS WHERE U_NAME = ?"), QStringLiteral("SELECT P_WORD FROM USERS WHERE U_NAME = ?")},
        // A text that ends in the word is no password clause.
        {QStringLiteral("WHERE A = 'OLD PASSWORD' AND B = 'y'"), QStringLiteral("WHERE A = 'OLD PASSWORD' AND B = 'y'")},
        // Cut short: what is left of the literal is masked.
        {QStringLiteral("ALTER USER U PASSWORD 'abc"), QStringLiteral("ALTER USER U PASSWORD '***'")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fb::withoutPasswords(c.in), c.out);
}
