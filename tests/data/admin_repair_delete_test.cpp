// Repair of a damaged company database and deletion of a company, both
// behind the supervisor's password and refused while others have it open.
#include "data/SessionIdentity.h"
#include "data/admin/CompanyDelete.h"
#include "data/admin/CompanyRepair.h"
#include "data/fb/Queries.h"
#include "data/fb/Services.h"
#include "data/fb/Transaction.h"
#include "data/session/DatabaseRegistry.h"
#include "shell/MessageDialog.h"
#include "tests/common/MessageLog.h"
#include "tests/data/AdminTestSupport.h"
#include "tests/data/ServiceTestSupport.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The caption each company here is registered under; requests name a company by this caption,
// while its database file goes by the short name ACME.
const QString kLabel = QStringLiteral("شرکت الف");

// Counts the rows of SANAD_D in a read-only transaction. The attachment is local, so it is gone
// when the count is returned and does not stay behind as a second user of the file.
qint64 voucherRows(const QString &database)
{
    fb::Attachment db;
    db.attach(database);
    return fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        return fb::queryValue(db, tr, QStringLiteral("SELECT COUNT(*) FROM SANAD_D")).toLongLong();
    });
}

// Loads the registry file afresh on every call, so the answer is what was saved on disk and not
// what some object still holds in memory. A negative index means the label is absent.
bool registered(const AdminContext &ctx, const QString &label)
{
    DatabaseRegistry reg;
    reg.load(ctx.registryFile());
    return reg.indexOfLabel(label) >= 0;
}

} // namespace

TEST(CompanyRepair, SavesWhatCanBeReadAndSaysSo)
{
    AdminFolders f;
    addCompany(f.ctx, QStringLiteral("ACME"), kLabel, 400, QStringLiteral("pw"));
    const QString file = f.ctx.databaseFile(QStringLiteral("ACME"));
    // Asserted, not just expected: on an undamaged file the error counts and row limits below
    // would prove nothing.
    ASSERT_TRUE(damageDataPage(file, QStringLiteral("SANAD_D")));
    MessageLog log(MsgYes);

    // A wrong password stops the repair before anything is touched.
    const RepairOutcome refused = CompanyRepair(f.ctx).run({kLabel, SupervisorName(), QStringLiteral("wrong")});
    EXPECT_FALSE(refused.started);
    EXPECT_EQ(log.last().text, QStringLiteral("رمز عبور صحيح نيست !"));
    EXPECT_EQ(log.last().kind, MsgCaution);
    // The damage must still be there after the refusal, which shows that nothing was mended and
    // leaves the second run something to find.
    EXPECT_GT(validationErrors(file), 0);

    QStringList stages;
    CompanyRepair repair(f.ctx);
    // The stage number is put straight before its text, so the second stage is recorded as "2"
    // followed by its title. The hook has to be set before run, or no stage is caught.
    repair.onStage = [&](int n, const QString &s) { stages << QString::number(n) + s; };
    const RepairOutcome o = repair.run({kLabel, SupervisorName(), QStringLiteral("pw")});
    EXPECT_TRUE(o.started);
    EXPECT_TRUE(o.mended);
    EXPECT_GT(o.errorsFound, 0);
    EXPECT_TRUE(o.backedUp);
    EXPECT_EQ(o.backupFile, f.ctx.dataDir + QStringLiteral("/Tavelsan_BackUp/1403_05_12/ACME.g01"));
    EXPECT_TRUE(o.restored);
    EXPECT_TRUE(o.complete());
    // Stops the test on a wrong count, because stages[1] is read next and would be out of range in
    // a shorter list.
    ASSERT_EQ(stages.size(), 4);
    EXPECT_TRUE(stages[1].startsWith(QStringLiteral("2مرحله دوم")));
    EXPECT_TRUE(QFileInfo::exists(o.keptFile));
    // The new file holds what could be read, and nothing broken.
    const qint64 saved = voucherRows(file);
    // Both limits are strict: 601 to 799 rows pass. The upper one demands that the broken page
    // cost some rows, the lower one that the rest came through.
    EXPECT_GT(saved, 600);
    EXPECT_LT(saved, 800);
    EXPECT_EQ(validationErrors(file), 0);
    // The closing message tells what was found and where the old file is.
    EXPECT_EQ(log.last().text, o.message);
    EXPECT_TRUE(o.message.startsWith(QStringLiteral("ترمیم بانک اطلاعاتی به پایان رسید!")));
    EXPECT_TRUE(o.message.contains(QString::number(o.errorsFound)));
    EXPECT_TRUE(o.message.contains(o.keptFile));
}

TEST(CompanyRepair, ReportTellsWhichStageFailed)
{
    // The report is built from a hand-filled outcome, with no database involved. Since restored
    // keeps its default, the text must tell a stage that failed (the second) from one that was
    // never reached (the third).
    RepairOutcome o;
    o.started = o.mended = true;
    o.backedUp = false;
    const QString text = CompanyRepair::report(o);
    EXPECT_TRUE(text.startsWith(QStringLiteral("ترمیم بانک اطلاعاتی کامل نشد!")));
    EXPECT_TRUE(text.contains(QStringLiteral("مرحله دوم (پشتیبان): با مشکل مواجه شد")));
    EXPECT_TRUE(text.contains(QStringLiteral("مرحله سوم (بازیابی): انجام نشد")));
}

TEST(CompanyRepair, RefusedWhileSomeoneHasTheDatabaseOpen)
{
    AdminFolders f;
    addCompany(f.ctx, QStringLiteral("ACME"), kLabel, 2, QStringLiteral("pw"));
    // Lives to the end of the test, so the database is still in use throughout the repair attempt.
    fb::Attachment other;
    other.attach(f.ctx.databaseFile(QStringLiteral("ACME")));
    MessageLog log(MsgYes);
    EXPECT_FALSE(CompanyRepair(f.ctx).run({kLabel, SupervisorName(), QStringLiteral("pw")}).started);
    EXPECT_TRUE(log.last().text.contains(QStringLiteral("در حال استفاده است")));
}

TEST(CompanyDelete, RefusedWhileAnotherAttachmentIsOpen)
{
    AdminFolders f;
    addCompany(f.ctx, QStringLiteral("ACME"), kLabel, 2, QStringLiteral("pw"));
    const QString file = f.ctx.databaseFile(QStringLiteral("ACME"));
    MessageLog log(MsgYes);
    {
        // The inner block bounds the life of this attachment: it is open during the first deletion
        // and gone before the second, which is otherwise the same request.
        fb::Attachment other;
        other.attach(file);
        // Password and answer are both right here, so the open attachment is the one thing left to
        // refuse for.
        EXPECT_FALSE(CompanyDelete(f.ctx).run({kLabel, SupervisorName(), QStringLiteral("pw")}));
        EXPECT_TRUE(log.last().text.contains(QStringLiteral("در حال استفاده است")));
        EXPECT_TRUE(QFileInfo::exists(file));
        EXPECT_TRUE(registered(f.ctx, kLabel));
    }
    // Once the other program has left, the database goes with its entry.
    bool forgotten = false;
    CompanyDelete del(f.ctx);
    // Becomes true only if the hook is called with this company's caption; a call with another
    // caption leaves it false and fails the check below.
    del.forgetChoice = [&](const QString &caption) { forgotten = caption == kLabel; };
    EXPECT_TRUE(del.run({kLabel, SupervisorName(), QStringLiteral("pw")}));
    EXPECT_TRUE(forgotten);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(registered(f.ctx, kLabel));
    EXPECT_EQ(log.last().text, kLabel + QStringLiteral(" حذف  گرديد "));
}

TEST(CompanyDelete, RefusalsLeaveTheDatabaseAndItsEntry)
{
    AdminFolders f;
    addCompany(f.ctx, QStringLiteral("ACME"), kLabel, 2, QStringLiteral("pw"));
    const QString file = f.ctx.databaseFile(QStringLiteral("ACME"));
    // One refusal: the request, the reply given to any question asked, and the exact text of the
    // last message expected.
    struct Case {
        const char *what;
        DeleteRequest request;
        int answer;
        QString message;
    };
    // All but the last case would answer Yes, so their refusals cannot come from the reply. In the
    // last one the request is valid and the expected text is the question itself, meaning that no
    // further message follows a No.
    const Case cases[] = {
        {"wrong password", {kLabel, SupervisorName(), QStringLiteral("bad")}, MsgYes, QStringLiteral("رمز عبور صحيح نيست !")},
        {"no such user", {kLabel, QStringLiteral("کاربر"), QStringLiteral("pw")}, MsgYes,
         QStringLiteral("نام كاربر و رمز عبور صحيح نيست")},
        {"no database chosen", {QString(), SupervisorName(), QStringLiteral("pw")}, MsgYes,
         QStringLiteral("نام بانك اطلاعاتي وارد نشده است")},
        {"not registered", {QStringLiteral("دیگر"), SupervisorName(), QStringLiteral("pw")}, MsgYes,
         QStringLiteral("بانك اطلاعاتي مورد نظر وجود ندارد")},
        {"answered No", {kLabel, SupervisorName(), QStringLiteral("pw")}, MsgNo,
         QStringLiteral("در صورت ادامه  ") + kLabel + QStringLiteral(" بصورت برگشت ناپذير حذف خواهد شد ، ادامه عمليات ؟")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new log for each case, so last() cannot return a message left from the case before.
        MessageLog log(c.answer);
        EXPECT_FALSE(CompanyDelete(f.ctx).run(c.request));
        EXPECT_EQ(log.last().text, c.message);
        // The cases share one company, so each must leave both the file and the entry in place for
        // the next to start from the same state.
        EXPECT_TRUE(QFileInfo::exists(file));
        EXPECT_TRUE(registered(f.ctx, kLabel));
    }
}

TEST(CompanyDelete, AShortNameThatLeavesTheDataFolderIsRefused)
{
    AdminFolders f;
    addCompany(f.ctx, QStringLiteral("ACME"), kLabel, 1, QStringLiteral("pw"));
    DatabaseRegistry reg;
    reg.load(f.ctx.registryFile());
    RegistryRow row;
    // Joined to the data folder, this name would climb one level up and point outside it. The row
    // is written straight into the registry, beside the proper entry for ACME.
    row.SNam = QStringLiteral("../ACME");
    row.SLabel = QStringLiteral("بیرون");
    reg.append(row);
    // The row must be on disk before the deletion, which is handed only the context and not this
    // registry object.
    ASSERT_TRUE(reg.save());
    MessageLog log(MsgYes);
    EXPECT_FALSE(CompanyDelete(f.ctx).run({row.SLabel, SupervisorName(), QStringLiteral("pw")}));
    // The message names the file name as the cause, so the refusal is not mistaken for one over
    // the password or an unknown caption.
    EXPECT_EQ(log.last().text, QStringLiteral(" نام فايل اطلاعاتي صحيح نيست "));
}
