// The year-end vouchers refuse with their messages and write nothing: a
// locked year, a voucher pending in the voucher tables, a
// year whose temporary-closing voucher is not saved, a year with an
// unbalanced temporary voucher, bad dates and descriptions.
#include "data/session/Locks.h"
#include "shell/ProcessCancel.h"
#include "tests/vouchers/YearEndFixture.h"
#include "vouchers/ClosingVoucher.h"
#include "vouchers/OpeningVoucher.h"
#include "vouchers/TemporaryClosingVoucher.h"

#include <functional>

using namespace yearendtest;
using yearend::ClosingVoucher;
using yearend::OpeningVoucher;
using yearend::TemporaryClosingVoucher;

namespace {

// Sends the three year-end vouchers through one dispatcher, run(), against a generated 1403, and
// checks that a refusal gives the expected message and leaves the database as it was. A test first
// brings the year to the state it needs, then takes the voucher and row counts, clears the shared
// message list and makes the attempt, so both the counts and the messages belong to that attempt
// alone. The temporary-closing voucher stays pending in the datasets until balanceAndSavePending()
// stores it, and the closing voucher depends on that save. Two tests use the base fixture directly
// and choose their own data.
enum class Command { TemporaryClosing, Closing, Opening };

const char *nameOf(Command c)
{
    switch (c) {
    case Command::TemporaryClosing: return "temporary-closing";
    case Command::Closing: return "closing";
    case Command::Opening: return "opening";
    }
    return "";
}

} // namespace

class YearEndRefusalTest : public YearEndTest {
protected:
    void SetUp() override
    {
        YearEndTest::SetUp();
        generate(1403, 60);
    }
    // Runs a command in 1403 (the opening voucher from 1402); true when it wrote a voucher.
    bool run(Command c, int date = 14031229, const QString &description = QStringLiteral("شرح"))
    {
        // True does not mean the same for the three commands: Issued leaves a voucher pending in
        // sanad_m and sanad_d, while Saved means it is stored. A test that needs the temporary
        // accounts really closed must call balanceAndSavePending() after TemporaryClosing.
        switch (c) {
        case Command::TemporaryClosing:
            return TemporaryClosingVoucher(dm()).issue(date, description) == TemporaryClosingVoucher::Outcome::Issued;
        case Command::Closing:
            // The last argument asks for closing per detail account; false would close whole
            // accounts.
            return ClosingVoucher(dm()).issue(date, description, true) == ClosingVoucher::Outcome::Saved;
        case Command::Opening:
            return OpeningVoucher(dm()).issue(date, QStringLiteral("1402"), description) == OpeningVoucher::Outcome::Saved;
        }
        return false;
    }
    // A closed 1402 for the opening voucher to carry over, temporary accounts of 1403 closed for the closing.
    void prepareEveryCommand()
    {
        company->company().addFiscalYear(1402, 14020101, 14021229);
        // Written by SQL because the opening voucher refuses when the carried year has no closing
        // voucher. The two rows below balance: 700 debit on 1101.1 and 700 credit on 3101.1.
        execute("INSERT INTO SANAD_M (CODE, COMP, FYEAR, DAT, SHRH, ATTR, FTYPE, USRA) VALUES "
                "(90001, 1, 1402, 14021229, 'سند اختتاميه', 'تنظيم', 'سند اختتاميه', 1)");
        execute("INSERT INTO SANAD_D (SHOM, SRT, RADF, KCOD, MCOD, BEDH, USR, SYST, SYSC, SHRH) VALUES "
                "(90001, 1, 1, 1101, 1, 700, 1, 1, 1, 'x')");
        execute("INSERT INTO SANAD_D (SHOM, SRT, RADF, KCOD, MCOD, BEST, USR, SYST, SYSC, SHRH) VALUES "
                "(90001, 2, 2, 3101, 1, 700, 1, 1, 1, 'x')");
        // Moves the generator past the hand-picked code 90001, so a number drawn from it later
        // cannot meet that voucher.
        execute("SET GENERATOR GEN_SANAD_SHOM TO 100000");
    }
    // The counts must be taken before the attempt. They show only what is stored, so the dataset
    // checks are needed too: a voucher built but left unsaved would not change the counts. It
    // suits only tests that had no voucher pending beforehand.
    void expectNothingWritten(int vouchers, int rows)
    {
        EXPECT_EQ(voucherCount(), vouchers);
        EXPECT_EQ(rowCount(), rows);
        EXPECT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse);
        EXPECT_FALSE(dm().sanad_m.hasPendingUpdates());
        EXPECT_FALSE(dm().sanad_d.hasPendingUpdates());
    }
};

TEST_F(YearEndRefusalTest, LockedYearRefusesEveryCommand)
{
    // Gives the opening voucher a 1402 to carry, so that the lock is what stops it. The temporary
    // accounts of 1403 are still open, so the single lock message also shows that the closing
    // voucher checks the lock before the balances.
    prepareEveryCommand();
    struct Case {
        const char *what;
        std::function<void()> set;
    };
    const QString locked = QStringLiteral("سال 1403 توسط مدير سيستم قفل شده است ");
    // The second case changes only the table while the session label is back at N, so the refusal
    // has to come from reading SAL_MALI again and not from what the session remembers.
    const Case cases[] = {
        {"year locked in the session", [] { Session().Label_Lock = QStringLiteral("Y"); }},
        {"year locked since the login", [this] { execute("UPDATE SAL_MALI SET LOCKED = 'Y' WHERE SAL = 1403"); }},
    };
    const int vouchers = voucherCount(), rows = rowCount();
    for (const Case &c : cases) {
        for (Command command : {Command::TemporaryClosing, Command::Closing, Command::Opening}) {
            SCOPED_TRACE(std::string(c.what) + ", " + nameOf(command));
            // Set inside the inner loop because the end of the loop body removes the lock after
            // each command.
            c.set();
            messages.clear();
            EXPECT_FALSE(run(command));
            EXPECT_EQ(messages, QStringList{locked});
            expectNothingWritten(vouchers, rows);
            // Both forms of the lock are removed whichever case ran. If one stayed, the next case
            // would be refused for the wrong reason and still pass.
            Session().Label_Lock = QStringLiteral("N");
            execute("UPDATE SAL_MALI SET LOCKED = 'N'");
        }
    }
}

// The menu item's right is the only right a year-end command asks: a user who
// reaches it issues the voucher without any right on the voucher window.
TEST_F(YearEndRefusalTest, VoucherWindowRightsDoNotStopTheCommands)
{
    prepareEveryCommand();
    // Temporary accounts closed by a saved voucher, so that the closing voucher would run.
    ASSERT_TRUE(run(Command::TemporaryClosing));
    // Needed for both commands below: a voucher still pending in the tables would make them
    // refuse.
    ASSERT_TRUE(balanceAndSavePending());
    struct Case {
        const char *what;
        Command command;
        QHash<int, int> masks;
    };
    // The keys are menu nodes and the values their rights: 1 is view only, 0 is none. Node 131 is
    // the voucher window, and the other key is the node of the command itself.
    const Case cases[] = {
        {"closing, voucher window viewed only", Command::Closing, {{1383, 1}, {131, 1}}},
        {"opening, no voucher right at all", Command::Opening, {{1381, 1}, {131, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        masks = c.masks;
        messages.clear();
        // Counted anew in each round, since a successful command adds a voucher.
        const int vouchers = voucherCount();
        EXPECT_TRUE(run(c.command)) << messages.join('|').toStdString();
        EXPECT_EQ(voucherCount(), vouchers + 1);
    }
    masks.clear();
}

TEST_F(YearEndRefusalTest, DateOutsideTheYearAndEmptyDescription)
{
    prepareEveryCommand();
    const int vouchers = voucherCount(), rows = rowCount();
    struct Case {
        Command command;
        int date;
        QString description;
        QString message;
    };
    const QString outside = QStringLiteral("تاريخ سند در محدودة تاريخهاي تعيين شده جهت آغاز و پايان سال مالي");
    // The dates fall just after 1403, just before it, and on 0 for no date. The last case has a
    // valid date, so the check reaches the description, where blanks alone count as empty. The
    // messages are compared exactly: the temporary-closing text has single spaces around the year,
    // the other two have double ones.
    const Case cases[] = {
        {Command::TemporaryClosing, 14040101, QStringLiteral("شرح"), outside + QStringLiteral(" 1403 نيست")},
        {Command::Closing, 14021229, QStringLiteral("شرح"), outside + QStringLiteral("  1403  نيست")},
        {Command::Opening, 0, QStringLiteral("شرح"), outside + QStringLiteral("  1403  نيست")},
        {Command::TemporaryClosing, 14031229, QStringLiteral("  "), QStringLiteral("شرح اقلام وارد نشده است")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(nameOf(c.command));
        messages.clear();
        EXPECT_FALSE(run(c.command, c.date, c.description));
        EXPECT_EQ(messages, QStringList{c.message});
        expectNothingWritten(vouchers, rows);
    }
}

TEST_F(YearEndRefusalTest, VoucherPendingInTheVoucherTables)
{
    prepareEveryCommand();
    // Temporary accounts closed by a saved voucher, so that the closing voucher would run.
    ASSERT_TRUE(run(Command::TemporaryClosing));
    ASSERT_TRUE(balanceAndSavePending());
    const int vouchers = voucherCount(), rows = rowCount();
    dm().sanad_m.append(); // a voucher being entered
    // Remembered so that the loop can tell the user's own voucher from one a command might have
    // put in its place.
    const qint64 pending = dm().sanad_m.asInt("CODE");
    for (Command command : {Command::Closing, Command::Opening}) {
        SCOPED_TRACE(nameOf(command));
        messages.clear();
        EXPECT_FALSE(run(command));
        EXPECT_EQ(messages, QStringList{QStringLiteral(
                                "سند حسابداري ثبت نشده وجود دارد ، ابتدا آنرا ثبت و يا از تغييرات آن صرف نظر نمائيد")});
        EXPECT_EQ(dm().sanad_m.state(), fb::DatasetState::Insert);
        EXPECT_EQ(dm().sanad_m.asInt("CODE"), pending) << "the user's voucher stays as it was";
    }
    // Only the counts are compared here, because expectNothingWritten() also demands Browse state
    // and the user's voucher is rightly still in Insert.
    EXPECT_EQ(voucherCount(), vouchers);
    EXPECT_EQ(rowCount(), rows);
}

TEST_F(YearEndRefusalTest, ClosingWaitsForTheTemporaryClosingVoucherToBeSaved)
{
    ASSERT_TRUE(run(Command::TemporaryClosing)); // pending, not saved
    const int vouchers = voucherCount(), rows = rowCount();
    messages.clear();
    EXPECT_FALSE(run(Command::Closing));
    // Two obstacles exist at once, a pending voucher and open temporary accounts. The message
    // names the accounts, so that check comes before the one for pending vouchers.
    EXPECT_EQ(messages, QStringList{QStringLiteral(
                            "حسابهای موقت بسته نشده و دارای مانده می باشند، لذا صدور سند اختتامیه میسر نیست.")});
    EXPECT_EQ(voucherCount(), vouchers);
    EXPECT_EQ(rowCount(), rows);
    EXPECT_EQ(dm().sanad_m.state(), fb::DatasetState::Insert) << "the pending voucher is kept";
}

TEST_F(YearEndRefusalTest, UnbalancedTemporaryVoucherStopsTheClosingVoucher)
{
    ASSERT_TRUE(run(Command::TemporaryClosing));
    ASSERT_TRUE(balanceAndSavePending());
    // Saved unbalanced as temporary ("موقت"): 1,250 more on the debit side of
    // cash, so the closing voucher would credit 1,250 more than it debits.
    execute("INSERT INTO SANAD_M (CODE, COMP, FYEAR, DAT, SHRH, ATTR, FTYPE, USRA) VALUES "
            "(80001, 1, 1403, 14030505, 'ناتمام', 'موقت', 'سند معمولي', 1)");
    execute("INSERT INTO SANAD_D (SHOM, SRT, RADF, KCOD, MCOD, BEDH, USR, SYST, SYSC, SHRH) VALUES "
            "(80001, 1, 1, 1101, 1, 1250, 1, 1, 1, 'x')");
    // Taken after the unbalanced voucher is inserted, so that it is part of the starting state.
    const int vouchers = voucherCount(), rows = rowCount();
    messages.clear();
    EXPECT_FALSE(run(Command::Closing));
    // The difference is debits minus credits: the extra 1,250 debit on cash is closed by a credit,
    // which gives -1,250.
    EXPECT_EQ(messages.join(u'|'), QStringLiteral(" سند اختتاميه تراز نيست ، عمليات لغو شد، ميزان مغايرت: -1,250"))
        << messages.join(u'|').toStdString();
    EXPECT_EQ(voucherCount(), vouchers);
    EXPECT_EQ(rowCount(), rows);
    // The difference is found on a voucher already worked out, so Browse shows that nothing of it
    // stays pending.
    EXPECT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse);
}

TEST_F(YearEndTest, YearWithoutTemporaryAccountsOrClosingVoucher)
{
    // No vouchers are generated here, so there are no account totals at all. That gives NoVoucher,
    // while a missing or invalid carried year gives Refused.
    const int vouchers = voucherCount();
    EXPECT_EQ(TemporaryClosingVoucher(dm()).issue(14031229, QStringLiteral("شرح")),
              TemporaryClosingVoucher::Outcome::NoVoucher);
    EXPECT_EQ(ClosingVoucher(dm()).issue(14031229, QStringLiteral("شرح"), true), ClosingVoucher::Outcome::NoVoucher);
    EXPECT_EQ(OpeningVoucher(dm()).issue(14031229, QStringLiteral("1402"), QStringLiteral("شرح")),
              OpeningVoucher::Outcome::Refused);
    EXPECT_EQ(OpeningVoucher(dm()).issue(14031229, QStringLiteral("< سال >"), QStringLiteral("شرح")),
              OpeningVoucher::Outcome::Refused);
    // The list is not cleared between the calls, so it holds the four messages in call order. The
    // first says a voucher is not possible; a year whose temporary accounts exist but are all zero
    // gets a different text, saying it is not needed.
    EXPECT_EQ(messages, (QStringList{QStringLiteral(" مانده كليه حسابهاي موقت صفر است ، صدور سند مقدور نيست "),
                                     QStringLiteral(" مانده كليه حسابهاي دائم صفر است ، صدور سند مقدور نيست "),
                                     QStringLiteral(" سند اختتاميه سال 1402 وجود ندارد ، صدور سند  افتتاحيه مقدور نيست "),
                                     QStringLiteral("سال نقل تراز افتتاحيه صحيح نيست")}));
    EXPECT_EQ(voucherCount(), vouchers);
}

TEST_F(YearEndTest, RefusedRowDropsTheWholeGeneratedVoucher)
{
    generate(1403, 30);
    // A sub-subsidiary account whose name was removed after its rows were
    // entered: the row that closes it is refused by the row check.
    execute("UPDATE TFSL SET TNAME = '' WHERE KCOD = 7101 AND MCOD = 3 AND TCOD = 10");
    // The name was changed by SQL behind the dataset, so the dataset must be read again to see it.
    dm().Tfsl.refresh();
    const int vouchers = voucherCount(), rows = rowCount();
    EXPECT_EQ(TemporaryClosingVoucher(dm()).issue(14031229, QStringLiteral("شرح")),
              TemporaryClosingVoucher::Outcome::Refused);
    // An assertion, because front() on an empty list is undefined.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().contains(QStringLiteral("(7101.3.10)"))) << messages.front().toStdString();
    // The header and the rows accepted before the refused one are dropped too, so no partial
    // voucher is left for the user to save.
    EXPECT_EQ(dm().sanad_m.state(), fb::DatasetState::Browse);
    EXPECT_FALSE(dm().sanad_m.hasPendingUpdates());
    EXPECT_FALSE(dm().sanad_d.hasPendingUpdates());
    EXPECT_EQ(voucherCount(), vouchers);
    EXPECT_EQ(rowCount(), rows);
}

TEST_F(YearEndRefusalTest, BusyYearLockLeavesNoClosingVoucherBehind)
{
    ASSERT_TRUE(run(Command::TemporaryClosing));
    ASSERT_TRUE(balanceAndSavePending());
    const int vouchers = voucherCount(), rows = rowCount();
    // Another workstation holds the year's lock row; the user cancels the wait at once.
    Locks::ensureRow(dm().DB, "SANAD_M", 1403);
    // A separate attachment and transaction, since a transaction does not conflict with its own
    // row locks.
    fb::Attachment other;
    other.attach(company->company().path());
    fb::Transaction holding(other, fb::TransactionOptions::update());
    holding.start();
    // Left uncommitted on purpose: the pending update is what holds the row against other writers
    // until the rollback.
    fb::executeSql(other, holding, "UPDATE LOCKTABLES SET LOCKED = NULL WHERE TABLENAME = 'SANAD_M' AND FYEAR = 1403");
    // Replaces the rule's lock call with one whose wait callback sets ProcessCancelled, which
    // stands for the user pressing cancel while the row is busy. It stays in place for the second
    // run.
    rules().env.setLock = [this](int year) {
        const Locks::Context ctx{dm().DB, dm().Upd_Transaction, false, 1403};
        return Locks::SetLock(ctx, {"SANAD_M"}, year,
                              LockWait::Ui{[](const QString &) { ProcessCancelled = true; }, nullptr}, 10);
    };
    messages.clear();
    EXPECT_FALSE(run(Command::Closing));
    EXPECT_EQ(messages, QStringList{Locks::busyMessage()});
    expectNothingWritten(vouchers, rows);

    // Frees the row, so the same command now succeeds. This shows that the cancelled attempt left
    // nothing that blocks a new one.
    holding.rollback();
    other.detach();
    messages.clear();
    EXPECT_TRUE(run(Command::Closing)) << messages.join('|').toStdString();
}
