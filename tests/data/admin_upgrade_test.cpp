// Upgrading a company database of an older schema of this program: the copy
// into a database of the current schema and the swap of the files.
#include "data/admin/CompanyUpgrade.h"
#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "data/session/PasswordHash.h"
#include "shell/MessageDialog.h"
#include "tests/common/CategoryLog.h"
#include "tests/common/MessageLog.h"
#include "tests/data/AdminTestSupport.h"
#include "tests/data/ServiceTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Runs one statement in an attachment and a read-write transaction of its own, so the two schema
// changes of olderCompany do not share a transaction.
void exec(const QString &database, const QString &sql)
{
    fb::Attachment db;
    db.attach(database);
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) { fb::executeSql(db, tr, sql); });
}

// ACME as an older version of the program left it: no version column, no
// holidays table, and the vouchers it had.
QString olderCompany(const AdminFolders &f, int vouchers)
{
    // The company is first made with the current schema and then stripped, so the tests need no
    // stored file of an older version.
    addCompany(f.ctx, QStringLiteral("ACME"), QStringLiteral("الف"), vouchers, QStringLiteral("pw"));
    const QString path = f.ctx.databaseFile(QStringLiteral("ACME"));
    exec(path, QStringLiteral("ALTER TABLE COMPANY DROP DATABASEVERSION"));
    exec(path, QStringLiteral("DROP TABLE TATIL"));
    return path;
}

// The upgrade window's part: the copy, run straight away.
std::function<bool(const QString &, const QString &)> copyNow(int *refused = nullptr,
                                                              std::function<bool()> cancel = {})
{
    // Captured by value, so the cancel function and the pointer outlive this call. The int behind
    // the pointer stays the caller's and must live until the copy has run.
    return [=](const QString &from, const QString &to) {
        fb::Attachment a, b;
        a.attach(from);
        b.attach(to);
        DatabaseCopy copy(a, b);
        copy.cancelRequested = cancel;
        // Only Finished counts as done. A cancelled copy gives false here, and CompanyUpgrade then
        // answers NotCopied.
        const bool done = copy.run() == DatabaseCopy::Result::Finished;
        if (refused)
            *refused = copy.rowsRefused();
        return done;
    };
}

} // namespace

// Follows one upgrade from end to end: the tables are dumped before it, then compared with the
// retired file and with the new one, so both a lost row and a changed old file would show.
TEST(CompanyUpgrade, CopiesEveryRowIntoTheCurrentSchemaAndSwapsTheFiles)
{
    AdminFolders f;
    const QString path = olderCompany(f, 25);
    auto before = dumpTables(path);
    {
        fb::Attachment db;
        db.attach(path);
        EXPECT_TRUE(Upgrade::needed(db));
    }
    MessageLog log(MsgYes);
    fb::Attachment db;
    db.attach(path);
    CompanyUpgrade up(f.ctx);
    bool closed = false;
    up.closeConnection = [&] { closed = true; };
    // Starts at -1 so that the later 0 proves two things: the copy was run, and it refused no row.
    int refused = -1;
    up.copyWindow = copyNow(&refused);
    const CategoryLog administration("pelmaraan.administration");
    ASSERT_EQ(up.run(db, {path, QStringLiteral("ACME"), false}), CompanyUpgrade::Outcome::Upgraded)
        << log.last().text.toStdString();
    EXPECT_TRUE(closed);
    EXPECT_EQ(refused, 0);
    // The administration log names the file, the kept older one and the users.
    ASSERT_EQ(administration.lines.size(), 1) << administration.text().toStdString();
    // Only the start of the line is compared, because the system user at its end differs between
    // machines.
    EXPECT_TRUE(administration.lines[0].startsWith(QStringLiteral("company upgraded (the older file kept as ") + f.ctx.workDir
                                                   + QStringLiteral("/OldVersion/ACME.gdb): ") + path
                                                   + QStringLiteral(" - database user SYSDBA - system user ")))
        << administration.text().toStdString();

    // The old file lies among the retired versions, the new one in its place.
    const QString retired = f.ctx.workDir + QStringLiteral("/OldVersion/ACME.gdb");
    // The whole dump is compared, COMPANY included, since the retired file must be the old
    // database unchanged.
    EXPECT_EQ(dumpTables(retired), before);
    auto after = dumpTables(path);
    EXPECT_TRUE(after.contains(QStringLiteral("TATIL")));
    // Goes by the tables of the old dump. TATIL is not among them, as it was dropped before that
    // dump was taken, so its presence is checked separately above.
    for (const QString &table : before.keys()) {
        if (table == QLatin1String("COMPANY"))
            continue; // it gained its version column
        EXPECT_EQ(after[table], before[table]) << table.toStdString();
    }
    fb::Attachment now;
    now.attach(path);
    EXPECT_FALSE(Upgrade::needed(now));
    // Serials and reference numbers stayed as they were; the triggers work again.
    const auto active = fb::inTransaction(now, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        // Counts the triggers of SANAD_M that are marked inactive. One left switched off after the
        // copy would make this 1 or more.
        return fb::queryValue(now, tr,
                              QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$RELATION_NAME = 'SANAD_M' "
                                             "AND RDB$TRIGGER_INACTIVE = 1"))
            .toInt();
    });
    EXPECT_EQ(active, 0);
    // The new database was moved into place, not copied, so nothing remains under its working
    // name.
    EXPECT_FALSE(QFileInfo::exists(f.ctx.workDir + QStringLiteral("/NewVersion/ACME.gdb")));
}

// Four endings are tried one after another on the same database and the same attachment, each with
// a new CompanyUpgrade. The dump taken first is compared once at the end, so damage done by any of
// them would show.
TEST(CompanyUpgrade, DeclinedOrStoppedLeavesTheOldDatabase)
{
    AdminFolders f;
    const QString path = olderCompany(f, 3);
    const auto before = dumpTables(path);
    fb::Attachment db;
    db.attach(path);

    {
        MessageLog log(MsgNo);
        CompanyUpgrade up(f.ctx);
        up.copyWindow = copyNow();
        EXPECT_EQ(up.run(db, {path, QStringLiteral("ACME"), false}), CompanyUpgrade::Outcome::Declined);
        EXPECT_EQ(log.last().text, QStringLiteral("ویرایش بانک اطلاعاتی با برنامه منطبق نیست، بانک اطلاعاتی بروز رسانی شود؟"));
    }
    {
        MessageLog log(MsgYes);
        CompanyUpgrade up(f.ctx);
        up.copyWindow = copyNow();
        // The last field is the only change from the other requests. With it true the upgrade
        // stops with a message naming the file server machine, even though the user answers yes.
        EXPECT_EQ(up.run(db, {path, QStringLiteral("ACME"), true}), CompanyUpgrade::Outcome::Stopped);
        EXPECT_TRUE(log.last().text.contains(QStringLiteral("دستگاه فایل سرور")));
    }
    {
        // Another workstation stays attached; the user gives up waiting.
        fb::Attachment other;
        other.attach(path);
        int asked = 0;
        // The first time the question about 1 other user comes, asked becomes 1 and the answer is
        // yes, so the upgrade looks again. The second time it becomes 2 and the answer is no.
        // Other questions, such as whether to upgrade, get yes.
        MessageDialog::setAnswerer([&](int, const QString &text, const QString &) {
            if (text.startsWith(QStringLiteral("تعداد 1 کاربر دیگر")))
                return ++asked < 2 ? int(MsgYes) : int(MsgNo);
            return int(MsgYes);
        });
        CompanyUpgrade up(f.ctx);
        up.copyWindow = copyNow();
        EXPECT_EQ(up.run(db, {path, QStringLiteral("ACME"), false}), CompanyUpgrade::Outcome::Stopped);
        // The answerer holds a reference to the local asked, so it must be cleared before this
        // block ends.
        MessageDialog::setAnswerer({});
        EXPECT_EQ(asked, 2);
    }
    {
        // Cancelled during the copy: the new file stays in NewVersion, ready but unused.
        MessageLog log(MsgYes);
        CompanyUpgrade up(f.ctx);
        // Asks for cancellation every time it is called, so the copy cannot finish.
        up.copyWindow = copyNow(nullptr, [] { return true; });
        EXPECT_EQ(up.run(db, {path, QStringLiteral("ACME"), false}), CompanyUpgrade::Outcome::NotCopied);
        const QString fresh = f.ctx.workDir + QStringLiteral("/NewVersion/ACME.gdb");
        fb::Attachment n;
        n.attach(fresh);
        // Even with the copy cut short this file already has the current schema, so the version
        // check alone cannot tell it from a completed upgrade.
        EXPECT_FALSE(Upgrade::needed(n));
    }
    db.detach();
    EXPECT_EQ(dumpTables(path), before);
}

TEST(CompanyUpgrade, RetiredFilesKeepTheirNumbers)
{
    QTemporaryDir dir;
    // An empty folder starts the numbering at G01, and the lower-case name given comes back in
    // capitals.
    EXPECT_EQ(Upgrade::retiredName(dir.path(), QStringLiteral("acme")), QStringLiteral("ACME.G01"));
    // The second name is in small letters on purpose. A search that minded case would miss
    // acme.g02 and offer G02 again; the expected answer is G03.
    for (const char *n : {"ACME.G01", "acme.g02"}) {
        QFile file(dir.path() + u'/' + QLatin1String(n));
        // Opening for writing creates an empty file, which is enough because the numbering goes by
        // names.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(Upgrade::retiredName(dir.path(), QStringLiteral("acme")), QStringLiteral("ACME.G03"));
}
