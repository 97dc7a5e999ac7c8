// The service manager on the embedded engine: backup sets, restore, cancel,
// validation and mend, shutdown.
#include "data/admin/BackupFiles.h"
#include "data/fb/DbError.h"
#include "data/fb/Engine.h"
#include "data/fb/Queries.h"
#include "data/fb/Services.h"
#include "data/fb/Transaction.h"
#include "tests/data/FbTestSupport.h"
#include "tests/data/ServiceTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Opens an attachment of its own, local to the call, so the rows are counted in the file named by
// the path, whatever the caller has open. The file must hold a table T.
qint64 countRows(const QString &database)
{
    fb::Attachment db;
    db.attach(database);
    return fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        return fb::queryValue(db, tr, QStringLiteral("SELECT COUNT(*) FROM T")).toLongLong();
    });
}

} // namespace

TEST(FbServices, SingleFileBackupAndRestore)
{
    TempDatabase src(QStringLiteral("src"));
    fillTestTable(src.db(), 5000);
    src.db().detach();
    const QString bk = src.folder() + QStringLiteral("/one.fbk");
    const QString target = src.folder() + QStringLiteral("/copy.fdb");
    fb::ServiceManager sm;
    int lines = 0;
    fb::ServiceRun run;
    run.onLine = [&](const QString &) { ++lines; };
    // A limit of 0 leaves the file unbounded, so this one entry takes the whole backup.
    sm.backup(src.path(), {{bk, 0}}, {}, run);
    EXPECT_GT(lines, 5);
    EXPECT_FALSE(BackupFiles::readVolumeHead(bk).isVolume); // a single file has no volume head
    sm.restore({bk}, target, {}, run);
    EXPECT_EQ(countRows(target), 5000);
    // create mode never overwrites
    EXPECT_THROW(sm.restore({bk}, target), fb::DbError);
    // The target still exists from the first restore, so the same call that was just refused must
    // now go through with the replace option alone.
    fb::RestoreOptions replace;
    replace.replace = true;
    EXPECT_NO_THROW(sm.restore({bk}, target, replace));
}

TEST(FbServices, VolumesKeepTheirLimitAndGbakRestoresThem)
{
    TempDatabase src(QStringLiteral("vol"));
    fillTestTable(src.db(), 8000);
    src.db().detach();
    const qint64 limit = 100000;
    std::vector<fb::BackupVolume> set;
    // Names run from v.g01 to v.g20, padded to two digits. The vector counts from 0 but the
    // volumes from 1, so set[1] is volume 2.
    for (int i = 1; i <= 20; ++i)
        set.push_back({src.folder() + QStringLiteral("/v.g%1").arg(i, 2, 10, QChar(u'0')), limit});
    // The last volume has no limit and takes whatever is left over. The size check below covers it
    // as well, so the whole backup has to stay within 20 x 100000 bytes; a larger test table would
    // need more volumes or a higher limit.
    set.back().maxBytes = 0;
    fb::ServiceManager().backup(src.path(), set);
    EXPECT_EQ(BackupFiles::readVolumeHead(set[0].path).total, 20);
    EXPECT_EQ(BackupFiles::readVolumeHead(set[1].path).number, 2);
    for (const auto &v : set)
        EXPECT_LE(QFileInfo(v.path).size(), limit) << v.path.toStdString();

    // gbak takes the volumes in their order and the last path as the database to create, so the
    // target is appended after the loop.
    QStringList args{QStringLiteral("-c")};
    for (const auto &v : set)
        args << v.path;
    const QString restored = src.folder() + QStringLiteral("/by_gbak.fdb");
    args << restored;
    const ToolResult r = runGbak(args);
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_EQ(countRows(restored), 8000);

    // A set with a volume missing is refused by the restore.
    QStringList partial;
    // Index 1 is v.g02: the restore gets 19 files although the first volume's head speaks of 20.
    for (size_t i = 0; i < set.size(); ++i)
        if (i != 1)
            partial << set[i].path;
    EXPECT_THROW(fb::ServiceManager().restore(partial, src.folder() + QStringLiteral("/partial.fdb")), fb::DbError);
}

TEST(FbServices, CancelStopsABackup)
{
    TempDatabase src(QStringLiteral("cancel"));
    fillTestTable(src.db(), 60000);
    const QString bk = src.folder() + QStringLiteral("/c.fbk");
    fb::ServiceRun run;
    int lines = 0;
    run.onLine = [&](const QString &) { ++lines; };
    // Shares the counter with onLine, so the request turns true at the third progress line. The
    // table is large so that the backup still has work left at that point.
    run.cancelRequested = [&] { return lines >= 3; };
    // Our own attachment stays open meanwhile and is not the one stopped.
    EXPECT_THROW(fb::ServiceManager().backup(src.path(), {{bk, 0}}, {}, run), fb::ServiceCancelled);
    fb::Transaction tr(src.db());
    tr.start();
    EXPECT_EQ(fb::queryValue(src.db(), tr, QStringLiteral("SELECT COUNT(*) FROM T")).toLongLong(), 60000);
}

TEST(FbServices, ValidationFindsADamagedPageAndMendSavesTheRest)
{
    TempDatabase src(QStringLiteral("dmg"));
    fillTestTable(src.db(), 20000);
    src.db().detach();
    fb::ServiceManager sm;
    // The source has to pass first, otherwise errors found later could not be put down to the
    // damage.
    EXPECT_TRUE(sm.validate(src.path()).clean());

    // The damage goes into a copy this process has never opened.
    const QString copy = src.folder() + QStringLiteral("/damaged.fdb");
    // Copied after the detach above, when this test no longer holds the source open.
    ASSERT_TRUE(QFile::copy(src.path(), copy));
    ASSERT_TRUE(damageDataPage(copy, QStringLiteral("T")));
    EXPECT_GT(validationErrors(copy), 0);

    const fb::ValidationReport found = sm.mend(copy);
    EXPECT_FALSE(found.clean());
    EXPECT_GT(found.errors(), 0);
    const QString bk = src.folder() + QStringLiteral("/m.fbk");
    // The copy still lacks the damaged page's rows after mend, so the backup is told to pass over
    // what it cannot read instead of stopping there.
    fb::BackupOptions salvage;
    salvage.ignoreChecksums = salvage.ignoreLimbo = salvage.noGarbageCollect = true;
    sm.backup(copy, {{bk, 0}}, salvage);
    const QString restored = src.folder() + QStringLiteral("/m.fdb");
    sm.restore({bk}, restored);
    const qint64 saved = countRows(restored);
    // Some rows must be lost, which shows that the damage hit T, but fewer than 5000 of the 20000.
    EXPECT_GT(saved, 15000);
    EXPECT_LT(saved, 20000);
    EXPECT_TRUE(sm.validate(restored).clean());
    EXPECT_EQ(validationErrors(restored), 0);
}

TEST(FbServices, FullShutdownRefusedWhileAttached)
{
    TempDatabase src(QStringLiteral("shut"));
    // Signed in as the installation's default administrator (no password on the embedded engine).
    fb::ServiceManager sm(fb::Credentials{QStringLiteral("SYSDBA"), QString(), QString()});
    // The test's own attachment is what stands in the way: the same call succeeds once it is
    // detached.
    EXPECT_THROW(sm.shutdownFull(src.path()), fb::DbError);
    src.db().detach();
    sm.shutdownFull(src.path());
    // One object serves both attempts, so a refused attach must leave it fit for another try after
    // the database is back online.
    fb::Attachment other;
    EXPECT_THROW(other.attach(src.path()), fb::DbError);
    sm.bringOnline(src.path());
    EXPECT_NO_THROW(other.attach(src.path()));
}
