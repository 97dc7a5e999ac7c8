// Backup and restore of a company database: folder copies with older copies
// kept, volume sets within their limit, restore beside the existing database
// and the swap, and the refusals that leave everything as it was.
#include "data/admin/BackupFiles.h"
#include "data/admin/CompanyBackup.h"
#include "data/admin/CompanyRestore.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "shell/MessageDialog.h"
#include "data/SessionIdentity.h"
#include "tests/common/MessageLog.h"
#include "tests/common/TestSupport.h"
#include "tests/data/AdminTestSupport.h"
#include "tests/data/ServiceTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Takes real company databases through a backup and back again, judging the result by table dumps,
// file names and the messages shown. Each test builds its own AdminFolders, adds a company, and
// passes a request made by folderBackup to CompanyBackup; where that succeeds, a file of the
// outcome usually goes on to CompanyRestore. MessageLog answers the dialogs, so it has to be in
// place before a step that asks or tells something. A second AdminFolders plays a machine where
// the company does not exist yet.
BackupRequest folderBackup(const AdminContext &ctx, const QString &name, const QString &target)
{
    // Volumes, their limit and silence keep their defaults here; tests that need them set those
    // fields on the returned request before running it.
    BackupRequest r;
    r.database = ctx.databaseFile(name);
    r.shortName = name;
    r.targetFolder = target;
    return r;
}

// ACME with `vouchers` vouchers, backed up into the folder "target".
BackupOutcome acmeBackedUp(const AdminFolders &f, int vouchers)
{
    // The password given here is the one a later restore has to repeat. A backup that is not
    // silent ends with a notice, so callers create their MessageLog before calling this.
    addCompany(f.ctx, QStringLiteral("ACME"), QStringLiteral("الف"), vouchers, QStringLiteral("pw"));
    return CompanyBackup(f.ctx).run(folderBackup(f.ctx, QStringLiteral("ACME"), f.folder(QStringLiteral("target"))));
}

} // namespace

TEST(CompanyBackupRestore, RestoredElsewhereEqualsTheOriginalRowByRow)
{
    AdminFolders f;
    addCompany(f.ctx, QStringLiteral("ACME"), QStringLiteral("شرکت نمونه"), 40, QStringLiteral("pw"));
    const QString target = f.folder(QStringLiteral("target"));
    MessageLog log(MsgYes);
    int lines = 0;
    CompanyBackup backup(f.ctx);
    // The callback receives the backup's progress text line by line. Counting more than ten lines
    // shows that the output is passed on while nothing is tied to its wording.
    backup.onLine = [&](const QString &) { ++lines; };
    const BackupOutcome b = backup.run(folderBackup(f.ctx, QStringLiteral("ACME"), target));
    ASSERT_TRUE(b.ok) << log.last().text.toStdString();
    // The target folder holds no earlier copy, so the first file gets the number 01.
    EXPECT_EQ(b.files, QStringList{target + QStringLiteral("/ACME.g01")});
    EXPECT_GT(lines, 10);
    EXPECT_TRUE(log.last().text.contains(target + QStringLiteral("/ACME.g01")));

    // Another machine's working folder: the company is new there.
    AdminFolders other;
    // The last field is the supervisor's password, which must match although this folder has no
    // such company yet.
    const RestoreOutcome r = CompanyRestore(other.ctx).run({b.files[0], false, false, QStringLiteral("pw")});
    ASSERT_TRUE(r.ok) << log.last().text.toStdString();
    EXPECT_EQ(r.target, other.ctx.databaseFile(QStringLiteral("ACME")));
    // Nothing was replaced, so there is no kept copy to name.
    EXPECT_TRUE(r.keptFile.isEmpty());
    const auto original = dumpTables(f.ctx.databaseFile(QStringLiteral("ACME")));
    const auto restored = dumpTables(r.target);
    // The loop below goes through the original's tables, so a table that exists in the restored
    // database alone would slip past it. Comparing the key lists first closes that gap.
    EXPECT_EQ(original.keys(), restored.keys());
    for (const QString &table : original.keys())
        EXPECT_EQ(original[table], restored[table]) << table.toStdString();
    // Each of the 40 vouchers has two detail rows, so 40 * 2 = 80. The fixed number also rules out
    // that two empty dumps merely agree with each other.
    EXPECT_EQ(restored[QStringLiteral("SANAD_D")].size(), 80);
}

TEST(CompanyBackupRestore, BackingUpAgainKeepsTheEarlierCopies)
{
    AdminFolders f;
    addCompany(f.ctx, QStringLiteral("ACME"), QStringLiteral("الف"), 2, QStringLiteral("pw"));
    const QString target = f.folder(QStringLiteral("target"));
    MessageLog log(MsgYes);
    // The short name differs from the database's file name on purpose. The copies are still
    // expected as ACME.g01 and so on, so the part from the dot onwards does not reach the file
    // name.
    BackupRequest r = folderBackup(f.ctx, QStringLiteral("ACME.N~T"), target);
    r.database = f.ctx.databaseFile(QStringLiteral("ACME"));
    r.silent = true;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(CompanyBackup(f.ctx).run(r).ok);
    EXPECT_EQ(log.count(), 0); // the automatic backup shows no notice
    QStringList names = QDir(target).entryList(QDir::Files);
    names.sort();
    // Three runs leave three files: a run that overwrote the copy before it would leave fewer. The
    // list is sorted first, so the order in which the folder is read does not matter.
    EXPECT_EQ(names, (QStringList{"ACME.g01", "ACME.g02", "ACME.g03"}));

    // Straight into the work folder: the same rotation there.
    r.targetFolder = f.ctx.backupWorkDir();
    // Target and work folder are now the same place. One run into it is expected to end with an
    // ACME.g02, which means a copy was already lying there from the earlier runs and was kept
    // instead of overwritten.
    ASSERT_TRUE(CompanyBackup(f.ctx).run(r).ok);
    EXPECT_TRUE(QFile::exists(f.ctx.backupWorkDir() + QStringLiteral("/ACME.g02")));
}

TEST(CompanyBackupRestore, VolumesStayWithinTheirLimitAndRestore)
{
    AdminFolders f;
    addCompany(f.ctx, QStringLiteral("ACME"), QStringLiteral("الف"), 60, QStringLiteral("pw"));
    const QString target = f.folder(QStringLiteral("disks"));
    MessageLog log(MsgYes);
    BackupRequest r = folderBackup(f.ctx, QStringLiteral("ACME"), target);
    r.volumes = true;
    // The limit is in bytes and small enough for 60 vouchers to need at least three volumes, which
    // gives the set a first, a middle and a last one.
    r.volumeLimit = 40000;
    const BackupOutcome b = CompanyBackup(f.ctx).run(r);
    ASSERT_TRUE(b.ok) << log.last().text.toStdString();
    ASSERT_GE(b.files.size(), 3);
    for (int i = 0; i < b.files.size(); ++i) {
        // Volumes are numbered from 1 while the list counts from 0, hence i + 1: files[0] has to
        // carry the name of volume 1.
        EXPECT_EQ(QFileInfo(b.files[i]).fileName(), BackupFiles::volumeFileName(QStringLiteral("ACME"), i + 1));
        EXPECT_LE(QFileInfo(b.files[i]).size(), r.volumeLimit);
        // The head of every volume states the size of the whole set, so whichever volume is opened
        // tells how many belong to it.
        EXPECT_EQ(BackupFiles::readVolumeHead(b.files[i]).total, b.files.size());
    }
    EXPECT_EQ(log.last().text, QStringLiteral("تهيه پشتيبان به پايان رسيد "));

    // gbak itself restores the set: the volumes are standard backups.
    QStringList args{QStringLiteral("-c")};
    // gbak takes the volumes in their order and the new database last. With -c it creates that
    // database, so the name must not exist yet.
    args << b.files << f.root() + QStringLiteral("/by_gbak.fdb");
    const ToolResult g = runGbak(args);
    ASSERT_EQ(g.exitCode, 0) << g.output.toStdString();
    EXPECT_EQ(dumpTables(f.root() + QStringLiteral("/by_gbak.fdb")), dumpTables(f.ctx.databaseFile(QStringLiteral("ACME"))));

    // Any volume of the set names the whole set.
    AdminFolders other;
    // The second volume is chosen here instead of the first, so the restore has to find its
    // neighbours by itself.
    const RestoreOutcome restored = CompanyRestore(other.ctx).run({b.files[1], false, false, QStringLiteral("pw")});
    ASSERT_TRUE(restored.ok) << log.last().text.toStdString();
    EXPECT_EQ(dumpTables(restored.target), dumpTables(f.ctx.databaseFile(QStringLiteral("ACME"))));
}

TEST(CompanyBackupRestore, RestoreOverAnExistingDatabaseKeepsItInADatedFolder)
{
    AdminFolders f;
    MessageLog log(MsgYes);
    const BackupOutcome b = acmeBackedUp(f, 5);
    ASSERT_TRUE(b.ok);
    log.clear();
    // Two restores in a row meet the same date, so the folder needs a running number: the first
    // keeps the old database in 14030512_1, the second in 14030512_2. Without the number the
    // second would collide with the first.
    for (int i = 1; i <= 2; ++i) {
        const RestoreOutcome r = CompanyRestore(f.ctx).run({b.files[0], false, false, QStringLiteral("pw")});
        ASSERT_TRUE(r.ok) << log.last().text.toStdString();
        EXPECT_EQ(r.keptFile, f.ctx.dataDir + QStringLiteral("/14030512_%1/ACME.gdb").arg(i));
        EXPECT_TRUE(log.last().text.startsWith(QStringLiteral("بازيابي  پشتيبان به پايان رسيد")));
        EXPECT_TRUE(log.last().text.contains(r.keptFile)) << "the notice names the kept copy";
        EXPECT_TRUE(QFile::exists(r.keptFile));
        // Nothing was changed since the backup, so the database set aside and the one put in its
        // place hold the same rows. In the second round the kept copy is the result of the first
        // restore.
        EXPECT_EQ(dumpTables(r.keptFile), dumpTables(r.target));
    }
    // Confirmation, "a file of that name exists", the last warning, the notice.
    ASSERT_GE(log.count(), 4);
    // The log was cleared after the backup, so message 0 is the first thing the first restore
    // asked. Both rounds write to the same log, which is why the count is a lower bound.
    EXPECT_EQ(log.messages()[0].text, QStringLiteral(" بازيابي فايل پشتيبان "));
    EXPECT_TRUE(log.messages()[2].text.contains(QStringLiteral("ACME.GDB")));
    // The backup is unpacked under this name beside the live database and swapped in afterwards,
    // so the file must be gone once a restore has ended.
    EXPECT_FALSE(QFile::exists(f.ctx.dataDir + QStringLiteral("/ACME.restoring.gdb")));
}

TEST(CompanyBackupRestore, BadInputChangesNothing)
{
    AdminFolders f;
    addCompany(f.ctx, QStringLiteral("ACME"), QStringLiteral("الف"), 3, QStringLiteral("pw"));
    const QString db = f.ctx.databaseFile(QStringLiteral("ACME"));
    MessageLog log(MsgYes);

    // A backup folder that cannot be written: refused before anything is made.
    for (const QString &folder : {QStringLiteral("/proc"), f.root() + QStringLiteral("/missing")}) {
        log.clear();
        EXPECT_FALSE(CompanyBackup(f.ctx).run(folderBackup(f.ctx, QStringLiteral("ACME"), folder)).ok);
        EXPECT_TRUE(log.last().text.startsWith(QStringLiteral("سيستم نميتواند فايل "))) << log.last().text.toStdString();
        // The work folder is checked too, since a backup made there first and refused afterwards
        // would leave its file behind.
        EXPECT_FALSE(QFile::exists(f.ctx.backupWorkDir() + QStringLiteral("/ACME.g01")));
    }

    // Volumes with one missing: the existing database is untouched.
    const QString disks = f.folder(QStringLiteral("disks"));
    BackupRequest r = folderBackup(f.ctx, QStringLiteral("ACME"), disks);
    r.volumes = true;
    r.volumeLimit = 20000;
    const BackupOutcome b = CompanyBackup(f.ctx).run(r);
    ASSERT_TRUE(b.ok);
    ASSERT_GE(b.files.size(), 3);
    // Removing the middle volume leaves a set whose first and last files are present, so the gap
    // shows up only when the volumes are followed in order.
    QFile::remove(b.files[1]);
    // A change made after the backup tells whether the database was replaced.
    changeCompanyRow(db);
    const auto before = dumpTables(db);
    // Yes to the questions, then No when asked to put the missing volume back.
    int asked = 0;
    MessageDialog::setAnswerer([&](int, const QString &text, const QString &) {
        // The first time the counter becomes 1 and the answer is Yes, the second time it becomes 2
        // and the answer is No. A fixed Yes would keep the question coming back, as the volume
        // stays missing.
        if (text.contains(QStringLiteral("وجود ندارد")))
            return ++asked < 2 ? int(MsgYes) : int(MsgNo);
        return int(MsgYes);
    });
    const RestoreOutcome missing = CompanyRestore(f.ctx).run({b.files[0], false, false, QStringLiteral("pw")});
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(asked, 2); // Yes looks again, No gives up
    EXPECT_EQ(dumpTables(db), before);
    // A dated folder would mean that the old database had already been moved aside before the set
    // was known to be complete.
    EXPECT_TRUE(QDir(f.ctx.dataDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());

    // A backup file whose name cannot name a company file.
    const QString odd = f.folder(QStringLiteral("odd")) + QStringLiteral("/A:B.g01");
    // The company's name is taken from the backup's file name, and a colon is not accepted in it.
    // The copied file belongs to the broken set, yet the message is about the name, so the name is
    // judged before the volumes.
    QFile::copy(b.files[0], odd);
    MessageLog log2(MsgYes);
    EXPECT_FALSE(CompanyRestore(f.ctx).run({odd, false, false, QStringLiteral("pw")}).ok);
    EXPECT_EQ(log2.last().text, QStringLiteral(" نام فايل اطلاعاتي صحيح نيست "));

    // The company is open in this program.
    log2.clear();
    // The third field says that the company is open in this program. The set still lacks a volume,
    // so this refusal too comes before the volumes are looked for.
    EXPECT_FALSE(CompanyRestore(f.ctx).run({b.files[0], false, true, QStringLiteral("pw")}).ok);
    EXPECT_EQ(log2.last().text, QStringLiteral("قبل از ادامه بايد اطلاعات بسته شود"));
    EXPECT_EQ(dumpTables(db), before);
}

TEST(CompanyBackupRestore, ADatabaseInUseIsNotReplaced)
{
    AdminFolders f;
    MessageLog log(MsgYes);
    const BackupOutcome b = acmeBackedUp(f, 3);
    ASSERT_TRUE(b.ok);
    fb::Attachment user;
    // The attachment stays open until the test ends and stands for another user working in the
    // company; closing it before the restore would remove the reason for the refusal.
    user.attach(f.ctx.databaseFile(QStringLiteral("ACME")));
    log.clear();
    EXPECT_FALSE(CompanyRestore(f.ctx).run({b.files[0], false, false, QStringLiteral("pw")}).ok);
    EXPECT_TRUE(log.last().text.contains(QStringLiteral("در حال استفاده است")));
    EXPECT_EQ(log.count(), 1) << "no question is asked about a database others work in";
    EXPECT_TRUE(QFileInfo::exists(f.ctx.databaseFile(QStringLiteral("ACME"))));
    EXPECT_TRUE(QDir(f.ctx.dataDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST(CompanyBackupRestore, RestoreNeedsTheSupervisorsPassword)
{
    AdminFolders f;
    MessageLog log(MsgYes);
    const BackupOutcome b = acmeBackedUp(f, 2);
    ASSERT_TRUE(b.ok);
    const QString db = f.ctx.databaseFile(QStringLiteral("ACME"));
    // The row now differs from the backup, so an unchanged dump after the refusal proves that the
    // backup was not put in place; without it both states would look alike.
    changeCompanyRow(db);
    const auto before = dumpTables(db);

    // Over the existing database: its supervisor decides.
    log.clear();
    EXPECT_FALSE(CompanyRestore(f.ctx).run({b.files[0], false, false, QStringLiteral("wrong")}).ok);
    EXPECT_EQ(log.last().text, QStringLiteral("رمز عبور صحيح نيست !"));
    EXPECT_EQ(dumpTables(db), before);
    // Files and folders are both listed, so neither a half-made restore file nor a dated folder
    // can hide beside the database.
    EXPECT_EQ(QDir(f.ctx.dataDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"ACME.gdb"});

    // A new company from the backup: the backup's own supervisor decides.
    AdminFolders other;
    log.clear();
    // No database exists here to check the password against, so the users inside the backup have
    // to be consulted. The empty data folder shows that whatever was unpacked for this is gone
    // again.
    EXPECT_FALSE(CompanyRestore(other.ctx).run({b.files[0], false, false, QStringLiteral("wrong")}).ok);
    EXPECT_EQ(log.last().text, QStringLiteral("رمز عبور صحيح نيست !"));
    EXPECT_TRUE(QDir(other.ctx.dataDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST(CompanyBackupRestore, ARestoreGivesBackWhatTheBackupHoldsAndKeepsTheFilesPrivate)
{
    AdminFolders f;
    addCompany(f.ctx, QStringLiteral("ACME"), QStringLiteral("الف"), 3, QStringLiteral("pw"));
    const QString db = f.ctx.databaseFile(QStringLiteral("ACME"));
    {
        // A supervisor without a password and a user with an older clear one.
        fb::Attachment a;
        // The attachment lives in its own block, so it is out of scope before the backup starts.
        a.attach(db);
        fb::inTransaction(a, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
            fb::executeSql(a, tr, QStringLiteral("UPDATE USERS SET P_WORD = NULL WHERE U_NAME = ?"), {SupervisorName()});
            fb::executeSql(a, tr, QStringLiteral("INSERT INTO USERS (U_NAME, P_WORD, U_CODE, ISMANAGER, SCUR) "
                                                 "VALUES ('old', 'abc', 77, 0, 1)"));
        });
    }
    MessageLog log(MsgYes);
    const QString target = f.folder(QStringLiteral("target"));
    const BackupOutcome b = CompanyBackup(f.ctx).run(folderBackup(f.ctx, QStringLiteral("ACME"), target));
    ASSERT_TRUE(b.ok);
    // Octal 0600 lets the owner read and write and gives nobody else access. A backup holds the
    // same passwords and accounts as the database, so it gets the same mode.
    EXPECT_EQ(fileMode(b.files[0]), 0600);

    AdminFolders other;
    // The supervisor's stored password is NULL, and an empty one has to match it; a check that
    // insisted on a password would make such a backup impossible to restore.
    const RestoreOutcome r = CompanyRestore(other.ctx).run({b.files[0], false, false, QString()});
    ASSERT_TRUE(r.ok) << log.last().text.toStdString();
    const auto original = dumpTables(db);
    const auto restored = dumpTables(r.target);
    EXPECT_EQ(original.keys(), restored.keys());
    for (const QString &table : original.keys())
        EXPECT_EQ(original[table], restored[table]) << table.toStdString();
    EXPECT_EQ(fileMode(r.target), 0600);
}
