// Confirming, finalising and reverting vouchers in bulk and one by one, with
// the management right and without it; refusals leave every voucher as it was.
#include "tests/vouchers/VoucherToolsFixture.h"

#include "data/SessionIdentity.h"
#include "vouchers/VoucherConfirmation.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace testsupport;
using namespace Qt::StringLiterals;

namespace {

// Reads the state by SQL, not from the dataset, so an edit that was not stored does not show.
// Trimming keeps padding out of the comparisons.
QString stateOf(VoucherTools &t, int code)
{
    return t.value("SELECT ATTR FROM SANAD_M WHERE CODE = ?", {code}).toString().trimmed();
}
// Returned as a QVariant so that a voucher without a confirming user, stored as null, can be told
// from one with a user number.
QVariant userOf(VoucherTools &t, int code)
{
    return t.value("SELECT USRC FROM SANAD_M WHERE CODE = ?", {code});
}

} // namespace

// Places one voucher on each side of the date 14030301 and calls the same confirmation first
// without the right, then with it.
TEST(VoucherConfirmation, ConfirmUpToADateNeedsTheManagementRight)
{
    VoucherTools t;
    const int early = t.addPair(14030201, "10");
    const int late = t.addPair(14030601, "20");
    VoucherConfirmation c(t.env());

    // Changed after the confirmation object was built and still respected, so the right is looked
    // up when the call is made.
    t.canManage = false;
    // A snapshot of the voucher headers. Comparing it after a refusal shows that nothing was
    // changed, in any voucher.
    const QStringList before = t.headers();
    VoucherToolOutcome out = c.confirmUpTo(14030301, VoucherKinds{});
    EXPECT_FALSE(out.done());
    EXPECT_EQ(t.headers(), before);

    t.canManage = true;
    out = c.confirmUpTo(14030301, VoucherKinds{});
    ASSERT_TRUE(out.done()) << out.message.toStdString();
    EXPECT_EQ(out.message, u"عمليات تائيد اسناد به پايان رسيد"_s);
    EXPECT_EQ(stateOf(t, early), u"تائيد"_s);
    // Confirming stores the user together with the state. The later voucher, outside the range,
    // keeps both its draft state and its empty user.
    EXPECT_EQ(userOf(t, early).toInt(), 5);
    EXPECT_EQ(stateOf(t, late), u"تنظيم"_s);
    EXPECT_TRUE(userOf(t, late).isNull());
}

TEST(VoucherConfirmation, ConfirmSkipsOtherKindsAndRefusesTemporaryVouchers)
{
    VoucherTools t;
    const int ordinary = t.addPair(14030201, "10");
    ToolVoucher opening;
    opening.date = 14030202;
    opening.kind = u"سند افتتاحيه"_s;
    opening.rows = {{1101, 1, u"5"_s, {}}, {1102, 1, {}, u"5"_s}};
    const int openingCode = t.add(opening);
    VoucherConfirmation c(t.env());
    VoucherKinds ordinaryOnly;
    // Entry 1 is the ordinary kind. The opening voucher lies within the date range but must stay a
    // draft, and default kinds, which include it, confirm it in the next call.
    ordinaryOnly.checked = {false, true, false, false};
    ASSERT_TRUE(c.confirmUpTo(14030301, ordinaryOnly).done());
    EXPECT_EQ(stateOf(t, ordinary), u"تائيد"_s);
    EXPECT_EQ(stateOf(t, openingCode), u"تنظيم"_s);

    // A temporary voucher after the date does not stop it; one up to the date does.
    t.addPair(14030901, "7", u"موقت"_s);
    EXPECT_TRUE(c.confirmUpTo(14030301, VoucherKinds{}).done());
    EXPECT_EQ(stateOf(t, openingCode), u"تائيد"_s);
    // Dated before the temporary voucher of 14030901. With the range reaching 14031201, that one
    // voucher blocks the whole operation, so this draft must not be confirmed even though it comes
    // first.
    const int draft = t.addPair(14030801, "3");
    const QStringList before = t.headers();
    const VoucherToolOutcome out = c.confirmUpTo(14031201, VoucherKinds{});
    EXPECT_EQ(out.message, u"بعلت وجود اسناد موقت در محدوده مذکور، تائيد اسناد امکانپذير نيست"_s);
    EXPECT_EQ(t.headers(), before);
    EXPECT_EQ(stateOf(t, draft), u"تنظيم"_s);
}

// Puts an unbalanced temporary voucher between two confirmed ones. The first could be finalised
// before the bad one is reached, so unchanged headers show that the operation is all or nothing.
TEST(VoucherConfirmation, FinaliseWithAnUnbalancedTemporaryVoucherChangesNothing)
{
    VoucherTools t;
    t.addPair(14030201, "10", u"تائيد"_s);
    ToolVoucher temporary;
    temporary.date = 14030210;
    temporary.state = u"موقت"_s;
    // Debit 10 against credit 9. A balanced temporary voucher is finalised when drafts are passed
    // over, so the difference of 1 is what causes the refusal.
    temporary.rows = {{1101, 1, u"10"_s, {}}, {1102, 1, {}, u"9"_s}};
    const int unbalanced = t.add(temporary);
    t.addPair(14030301, "10", u"تائيد"_s);
    // Serial and code are both part of the refusal message, and both are known only after the
    // voucher has been stored.
    const qint64 serial = t.value("SELECT SHOM FROM SANAD_M WHERE CODE = ?", {unbalanced}).toLongLong();
    VoucherConfirmation c(t.env());
    const QStringList before = t.headers();
    const VoucherToolOutcome out = c.finaliseUpTo(14031201, true);
    ASSERT_FALSE(out.done());
    EXPECT_TRUE(out.message.startsWith(QStringLiteral("سند %1 با کد مطلق %2 موقت است").arg(serial).arg(unbalanced)))
        << out.message.toStdString();
    EXPECT_EQ(t.headers(), before);

    // A range without it goes through.
    const auto partial = c.finaliseUpTo(14030205, true);
    EXPECT_TRUE(partial.done()) << partial.message.toStdString();
    // Just the confirmed voucher of 14030201 lies within the shorter range; the one of 14030301
    // comes after it and stays confirmed.
    EXPECT_EQ(t.value("SELECT COUNT(*) FROM SANAD_M WHERE ATTR = 'قطعي'").toInt(), 1);
}

TEST(VoucherConfirmation, DatabaseBalanceRefusalNamesTheVoucher)
{
    // Reverting takes every voucher with a confirming user, a temporary one
    // too; an unbalanced one may not become a draft: the database refuses.
    VoucherTools t;
    t.addPair(14030501, "10", u"تائيد"_s);
    ToolVoucher temporary;
    temporary.date = 14030601;
    temporary.state = u"موقت"_s;
    temporary.confirmingUser = 5;
    temporary.rows = {{1101, 1, u"10"_s, {}}, {1102, 1, {}, u"9"_s}};
    const int code = t.add(temporary);
    // Gives the confirmed voucher a confirming user as well, so that reverting picks up both. The
    // sound one must then stay confirmed when the other is refused.
    t.files().execute("UPDATE SANAD_M SET USRC = 5");
    const QStringList before = t.headers();
    const VoucherToolOutcome out = VoucherConfirmation(t.env()).revertFrom(14030101, VoucherKinds{});
    ASSERT_FALSE(out.done());
    EXPECT_TRUE(out.message.contains(QStringLiteral("با کد مطلق %1 موقت است").arg(code))) << out.message.toStdString();
    EXPECT_EQ(t.headers(), before);
}

// Three vouchers up to the date, one in each state before final, and a draft after it. The calls
// go from refused to allowed, with the headers compared after each refusal.
TEST(VoucherConfirmation, FinaliseRefusesDraftsUnlessPassedOver)
{
    VoucherTools t;
    const int draft = t.addPair(14030201, "10");
    const int confirmed = t.addPair(14030202, "10", u"تائيد"_s);
    const int temporary = t.addPair(14030203, "10", u"موقت"_s);
    const int later = t.addPair(14030901, "10");
    VoucherConfirmation c(t.env());
    EXPECT_TRUE(c.draftsUpTo(14030301));
    const QStringList before = t.headers();
    // With false, the drafts in the range stop the operation. The caller can ask draftsUpTo
    // beforehand and pass true to go on in spite of them.
    EXPECT_FALSE(c.finaliseUpTo(14030301, false).done());
    EXPECT_EQ(t.headers(), before);
    t.canManage = false;
    // Passing over drafts does not replace the management right: the same call with true succeeds
    // once the right is given back.
    EXPECT_FALSE(c.finaliseUpTo(14030301, true).done());
    EXPECT_EQ(t.headers(), before);
    t.canManage = true;
    const VoucherToolOutcome out = c.finaliseUpTo(14030301, true);
    ASSERT_TRUE(out.done()) << out.message.toStdString();
    EXPECT_EQ(out.message, u"عمليات قطعي سازي اسناد به پايان رسيد"_s);
    // The draft and the temporary voucher become final directly, without being confirmed first.
    for (int code : {draft, confirmed, temporary})
        EXPECT_EQ(stateOf(t, code), u"قطعي"_s);
    EXPECT_EQ(stateOf(t, later), u"تنظيم"_s);
}

TEST(VoucherConfirmation, RevertFromADate)
{
    VoucherTools t;
    const int before = t.addPair(14030201, "10");
    // Dated exactly on the day reverting starts from. It is reverted too, so the limit is
    // inclusive.
    const int from = t.addPair(14030501, "10");
    const int reverted = t.addPair(14030601, "10");
    VoucherConfirmation c(t.env());
    ASSERT_TRUE(c.confirmUpTo(14031201, VoucherKinds{}).done());
    // Reverting asks no management right.
    t.canManage = false;
    const VoucherToolOutcome out = c.revertFrom(14030501, VoucherKinds{});
    // Given back at once, because the confirmation further down needs the right again.
    t.canManage = true;
    ASSERT_TRUE(out.done()) << out.message.toStdString();
    EXPECT_EQ(out.message, u"عمليات بازگرداني اسناد به پايان رسيد"_s);
    EXPECT_EQ(stateOf(t, before), u"تائيد"_s);
    for (int code : {from, reverted}) {
        EXPECT_EQ(stateOf(t, code), u"تنظيم"_s);
        EXPECT_TRUE(userOf(t, code).isNull());
    }
    // A final voucher from the date on stops it.
    t.files().execute("UPDATE SANAD_M SET ATTR = 'قطعي' WHERE CODE = ?", {reverted});
    // Confirms the voucher of 14030501 again, so that two confirmed vouchers stand before the
    // final one. If reverting worked up to the obstacle before stopping, the snapshot would show
    // it.
    ASSERT_TRUE(c.confirmUpTo(14030501, VoucherKinds{}).done());
    const QStringList snapshot = t.headers();
    EXPECT_EQ(c.revertFrom(14030101, VoucherKinds{}).message,
              u"بعلت وجود اسناد قطعي در محدوده مورد نظر، بازگرداني امكانپذير نيست"_s);
    EXPECT_EQ(t.headers(), snapshot);
}

TEST(VoucherConfirmation, BadInputChangesNothing)
{
    VoucherTools t;
    t.addPair(14030201, "10");
    VoucherConfirmation c(t.env());
    const QStringList before = t.headers();
    // A date of 0 is taken as not entered and gets its own message, unlike 14031399, which is
    // entered but has a month 13.
    EXPECT_EQ(c.confirmUpTo(0, VoucherKinds{}).message, u"لطفا تاريخ را وارد نمائيد"_s);
    EXPECT_EQ(c.finaliseUpTo(14031399, true).message, u"تاريخ وارد شده صحيح نيست"_s);
    // A locked year: nothing of it changes.
    t.files().execute("UPDATE SAL_MALI SET LOCKED = 'Y' WHERE SAL = 1403");
    // The date is valid here, so the message comes from the lock. Confirming and reverting must
    // both respect it.
    EXPECT_EQ(c.confirmUpTo(14031201, VoucherKinds{}).message, u"سال 1403 توسط مدير سيستم قفل شده است "_s);
    EXPECT_EQ(c.revertFrom(14030101, VoucherKinds{}).message, u"سال 1403 توسط مدير سيستم قفل شده است "_s);
    EXPECT_EQ(t.headers(), before);
}

// Changes one voucher through the dataset and the header rules that save it, then reads the stored
// result. The voucher goes from draft to confirmed and back twice, with the confirming user set,
// kept and cleared.
TEST(VoucherConfirmation, OneVoucherThroughTheVoucherSave)
{
    VoucherTools t;
    const int code = t.addPair(14030201, "10");
    const int other = t.addPair(14030202, "10");
    fb::Dataset &m = t.dm().sanad_m;
    // The dataset has to hold the vouchers just added before locate can find one of them.
    m.refresh();
    // setStateOfCurrent works on the row the dataset stands on. Without a successful locate
    // another voucher might be changed, so the test stops here; the row is located anew before
    // each later change.
    ASSERT_TRUE(m.locate("CODE", code));
    VoucherConfirmation c(t.env());
    EXPECT_TRUE(c.setStateOfCurrent(m, voucher::InstallVoucherRules(t.dm()).header, u"تائيد"_s, VoucherConfirmation::ConfirmingUser::Set)) << t.messages.join('|').toStdString();
    EXPECT_EQ(stateOf(t, code), u"تائيد"_s);
    EXPECT_EQ(userOf(t, code).toInt(), 5);
    EXPECT_EQ(stateOf(t, other), u"تنظيم"_s);
    // Back to draft from the list keeps the confirming user; from the voucher window clears it.
    ASSERT_TRUE(m.locate("CODE", code));
    EXPECT_TRUE(c.setStateOfCurrent(m, voucher::InstallVoucherRules(t.dm()).header, u"تنظيم"_s, VoucherConfirmation::ConfirmingUser::Keep));
    EXPECT_EQ(stateOf(t, code), u"تنظيم"_s);
    // The state is a draft again but the user is still there, so a stored user alone does not mean
    // that the voucher is confirmed.
    EXPECT_EQ(userOf(t, code).toInt(), 5);
    ASSERT_TRUE(m.locate("CODE", code));
    EXPECT_TRUE(c.setStateOfCurrent(m, voucher::InstallVoucherRules(t.dm()).header, u"تنظيم"_s, VoucherConfirmation::ConfirmingUser::Clear));
    EXPECT_TRUE(userOf(t, code).isNull());
    // The list of unconfirmed vouchers.
    const auto list = c.draftsListUpTo(14030301);
    // The voucher is a draft again, so the list holds both, the earlier date first. The second has
    // a debit of 10, which is 1000 in cents.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].code, code);
    EXPECT_EQ(list[1].debit, Money::fromCents(1000));
}

// A one-voucher change the voucher save refuses (a check) or the database
// refuses (a constraint) says so, stores nothing and leaves the header as the
// save left it: still being edited.
TEST(VoucherConfirmation, OneVoucherRefusedByTheSaveIsNotTakenForStored)
{
    struct Case {
        const char *name;
        const char *sql; // what makes the save refuse, run before it
        voucher::SaveResult result;
    };
    // The first case leaves a group that the check of the save rejects, giving Refused. The second
    // lets the check pass and fails in the database when the confirmed state is stored, giving
    // Failed.
    for (const Case &k : {Case{"a voucher group that does not exist", "UPDATE SANAD_M SET GSND = 99",
                               voucher::SaveResult::Refused},
                          Case{"a constraint of the database",
                               "ALTER TABLE SANAD_M ADD CONSTRAINT CHK_NO_CONFIRM CHECK (ATTR <> 'تائيد')",
                               voucher::SaveResult::Failed}}) {
        SCOPED_TRACE(k.name);
        // Each case alters the data or the tables, so it gets a company of its own.
        VoucherTools t;
        const int draft = t.addPair(14030201, "10");
        t.files().execute(QString::fromUtf8(k.sql));
        fb::Dataset &m = t.dm().sanad_m;
        m.refresh();
        ASSERT_TRUE(m.locate("CODE", draft));
        VoucherConfirmation c(t.env());
        // Drops earlier messages, so that the count below shows the refusal is reported exactly
        // once.
        t.messages.clear();
        voucher::VoucherHeaderRules &save = voucher::InstallVoucherRules(t.dm()).header;
        EXPECT_FALSE(c.setStateOfCurrent(m, save, u"تائيد"_s, VoucherConfirmation::ConfirmingUser::Set));
        EXPECT_EQ(save.lastSaveResult(), k.result);
        ASSERT_EQ(t.messages.size(), 1) << t.messages.join('|').toStdString();
        // Four Latin letters in a row would be a raw name or text from the database, such as the
        // CONFIRM in the constraint name. The user must get a message without them.
        EXPECT_FALSE(t.messages[0].contains(QRegularExpression(u"[A-Za-z]{4,}"_s))) << t.messages[0].toStdString();
        if (k.result == voucher::SaveResult::Failed)
            EXPECT_EQ(t.messages[0], u"مقدار وارد شده براي \"وضعيت\" مجاز نيست"_s);
        // The edit stays open after the refusal while the stored voucher, read by SQL below, still
        // has its old state and no user.
        EXPECT_EQ(m.state(), fb::DatasetState::Edit);
        EXPECT_EQ(stateOf(t, draft), u"تنظيم"_s);
        EXPECT_TRUE(userOf(t, draft).isNull());
        // Drops the edit that the refused save left open before the fixture goes out of scope.
        m.cancel();
    }
}

TEST(VoucherConfirmation, LastVoucherDateOfTheYear)
{
    VoucherTools t;
    VoucherConfirmation c(t.env());
    // Zero stands for a year without vouchers.
    EXPECT_EQ(c.lastDate(), 0);
    // The later date is stored first, so the expected result is the greatest date and not that of
    // the voucher added last.
    t.addPair(14030601, "20");
    t.addPair(14030201, "10");
    EXPECT_EQ(c.lastDate(), 14030601);
    // Vouchers exist, but none is confirmed; a state without vouchers gives 0 as an empty year
    // does.
    EXPECT_EQ(c.lastDateIn(u"تائيد"_s), 0);
}
