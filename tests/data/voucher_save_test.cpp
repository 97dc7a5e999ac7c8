// Voucher header checks and saving on a real company database: serials and
// reference numbers, balance and temporary vouchers, date ranges, failures in
// the middle of a save (nothing half-saved, the pending changes kept),
// a busy lock, delete under the lock, cancel.
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "data/session/Locks.h"
#include "data/voucher/AmountField.h"
#include "shell/MessageDialog.h"
#include "shell/ProcessCancel.h"
#include "shell/SilentAbort.h"
#include "tests/data/VoucherBench.h"

#include <gtest/gtest.h>
#include <thread>
#include <memory>
#include <stdexcept>

using namespace testsupport;

namespace {

const QString kUnbalanced = QStringLiteral(" جمع ارقام بدهكار و بستانكار سند مساوي نيست ");
const QString kBusy = QStringLiteral("کاربر دیگری در همین لحظه در حال اعمال تغییر بر روی اطلاعات می باشد، ادامه عملیات ممکن نیست");

int voucherCount(VoucherBench &b)
{
    return b.countOf("SELECT COUNT(*) FROM SANAD_M");
}

int rowCount(VoucherBench &b)
{
    return b.countOf("SELECT COUNT(*) FROM SANAD_D");
}

// Serials of the year in date order, as stored.
QList<int> serialsByDate(VoucherBench &b)
{
    QList<int> out;
    fb::inTransaction(b.dm().DB, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        for (const QVariantList &r :
             fb::queryRows(b.dm().DB, tr, "SELECT SHOM FROM SANAD_M WHERE FYEAR = 1403 ORDER BY DAT, SHOM"))
            out << r.value(0).toInt();
    });
    return out;
}

// Another workstation holding the year's lock row in its open update transaction.
struct OtherWorkstation {
    explicit OtherWorkstation(VoucherBench &b) : tr(db, fb::TransactionOptions::update())
    {
        Locks::ensureRow(b.dm().DB, "SANAD_M", 1403);
        db.attach(b.company.company().path());
        tr.start();
        fb::executeSql(db, tr, "UPDATE LOCKTABLES SET LOCKED = NULL WHERE TABLENAME = 'SANAD_M' AND FYEAR = 1403");
    }
    ~OtherWorkstation()
    {
        tr.rollback();
        db.detach();
    }
    fb::Attachment db;
    fb::Transaction tr;
};

// The user presses Cancel on the lock's wait message at once.
void cancelLockWaits(VoucherBench &b)
{
    b.rules().env.setLock = [&b](int year) {
        const Locks::Context ctx{b.dm().DB, b.dm().Upd_Transaction, false, 1403};
        return Locks::SetLock(ctx, {"SANAD_M"}, year,
                              LockWait::Ui{[](const QString &) { ProcessCancelled = true; }, nullptr}, 10);
    };
}

} // namespace

TEST(VoucherSave, BalancedVoucherIsStoredWithSerialAndReferenceNumber)
{
    VoucherBench b;
    const int code = b.newVoucher(14030510);
    b.addPair("1500.25");
    b.addRow({1101, NeedsDetail, "10", {}, 0, 500});
    b.addRow({1102, 1, {}, "10"});
    ASSERT_TRUE(b.save()) << b.messages.join('|').toStdString();
    fb::Dataset &m = b.dm().sanad_m;
    EXPECT_EQ(m.asInt("CODE"), code);
    EXPECT_EQ(m.asInt("SHOM"), 1);
    EXPECT_EQ(m.asInt("SATF"), 1);
    EXPECT_EQ(m.asString("ATTR"), QStringLiteral("تنظيم"));
    EXPECT_FALSE(m.hasPendingUpdates());
    EXPECT_FALSE(b.dm().sanad_d.hasPendingUpdates());
    EXPECT_EQ(b.countOf("SELECT COUNT(*) FROM SANAD_D WHERE SHOM = ?", {code}), 4);
    EXPECT_EQ(b.valueOf("SELECT SUMBEDH FROM SANAD_M WHERE CODE = ?", {code}).value<fb::Decimal>(),
              fb::Decimal(151025, 2));
    EXPECT_EQ(b.countOf("SELECT MAX(RADF) FROM SANAD_D WHERE SHOM = ?", {code}), 4);

    // A second voucher dated earlier: the question names the one voucher it goes before.
    b.messages.clear();
    const int second = b.newVoucher(14030401);
    b.addPair("7");
    ASSERT_TRUE(b.save());
    ASSERT_EQ(b.messages.size(), 1);
    EXPECT_EQ(b.messages.front(), QStringLiteral("تاريخ سند کمتر از تاريخ آخرين سند ثبت شده بوده و بايد در محل  1 سند قبل درج شود، ادامه عمليات ؟"));
    EXPECT_EQ(b.countOf("SELECT SHOM FROM SANAD_M WHERE CODE = ?", {second}), 1);
    EXPECT_EQ(b.countOf("SELECT SHOM FROM SANAD_M WHERE CODE = ?", {code}), 2);
    EXPECT_EQ(b.countOf("SELECT SATF FROM SANAD_M WHERE CODE = ?", {second}), 2);
}

TEST(VoucherSave, AmountsBalanceExactly)
{
    VoucherBench b;
    b.newVoucher();
    b.addRow({1101, Free, "0.1", {}});
    b.addRow({1101, Free, "0.2", {}});
    b.addRow({1102, 1, {}, "0.3"});
    EXPECT_TRUE(b.save()) << b.messages.join('|').toStdString();
    EXPECT_TRUE(b.messages.isEmpty());
}

TEST(VoucherSave, HeaderChecksRefuseAndKeepTheInput)
{
    struct Case {
        const char *name;
        int date;
        int group;
        bool rows;
        const char *message;
    };
    const Case cases[] = {
        {"no date", 0, 0, true, "تاريخ سند صحيح نيست"},
        {"impossible date", 14031231, 0, true, "تاريخ سند صحيح نيست"},
        {"unknown voucher group", 14030510, 9, true, " گروه سند صحيح نيست "},
        {"outside the fiscal year", 14020510, 0, true,
         "تاريخ سند در محدودة تاريخهاي تعيين شده جهت آغاز و پايان سال مالي 1403  نيست"},
        {"no rows", 14030510, 0, false, " سند فاقد گردش مي باشد "},
    };
    VoucherBench b;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        b.newVoucher(c.date, c.group);
        if (c.rows)
            b.addPair("10");
        b.messages.clear();
        EXPECT_FALSE(b.save());
        ASSERT_EQ(b.messages.size(), 1);
        EXPECT_EQ(b.messages.front(), QString::fromUtf8(c.message));
        EXPECT_EQ(b.dm().sanad_m.state(), fb::DatasetState::Insert);
        EXPECT_EQ(b.dm().sanad_m.asInt("DAT"), c.date);
        EXPECT_EQ(voucherCount(b), 0);
        b.dm().snd_ms.Tag = -1;
        b.dm().sanad_m.cancel();
        b.dm().snd_ms.Tag = 0;
    }
}

TEST(VoucherSave, UnbalancedVoucherIsRefusedOrStoredAsTemporary)
{
    VoucherBench b;
    b.newVoucher();
    b.addRow({1101, Free, "100", {}});
    b.addRow({1102, 1, {}, "90"});
    EXPECT_FALSE(b.save());
    EXPECT_EQ(b.messages, QStringList{kUnbalanced});
    EXPECT_EQ(voucherCount(b), 0);

    // The company allows temporary vouchers: No keeps it in edit, Yes stores it as temporary.
    b.setCompany("UNBALANCEDDOCUMENTS", "Y");
    b.messages.clear();
    b.answers = {MsgNo};
    EXPECT_FALSE(b.save());
    EXPECT_EQ(b.messages.size(), 1);
    EXPECT_EQ(voucherCount(b), 0);
    EXPECT_TRUE(b.save());
    EXPECT_EQ(b.dm().sanad_m.asString("ATTR"), QStringLiteral("موقت"));
    const int code = int(b.dm().sanad_m.asInt("CODE"));
    EXPECT_EQ(b.valueOf("SELECT ATTR FROM SANAD_M WHERE CODE = ?", {code}).toString().trimmed(), QStringLiteral("موقت"));

    // Balanced later: asked, and it leaves the temporary state.
    b.dm().sanad_m.edit();
    b.addRow({1102, 1, {}, "10"});
    b.messages.clear();
    EXPECT_TRUE(b.save());
    EXPECT_EQ(b.messages.size(), 1);
    EXPECT_EQ(b.valueOf("SELECT ATTR FROM SANAD_M WHERE CODE = ?", {code}).toString().trimmed(), QStringLiteral("تنظيم"));
}

TEST(VoucherSave, UnbalancedTotalsAreRecomputedWhenTheVoucherWindowIsOpen)
{
    VoucherBench b;
    b.rules().env.voucherWindowOpen = [] { return true; };
    b.newVoucher();
    b.addPair("10");
    // A program fill wrote a total past the amount entry.
    voucher::setAmount(b.dm().sanad_m, "SUMBEDH", Money::parse("11"));
    EXPECT_TRUE(b.save()) << b.messages.join('|').toStdString();
}

TEST(VoucherSave, DatesInsideFinalOrConfirmedVouchersAreRefused)
{
    VoucherBench b;
    b.newVoucher(14030601);
    b.addPair("10");
    ASSERT_TRUE(b.save());
    b.company.company().execute("UPDATE SANAD_M SET ATTR = 'قطعي'");
    b.newVoucher(14030501);
    b.addPair("10");
    b.messages.clear();
    EXPECT_FALSE(b.save());
    EXPECT_EQ(b.messages, QStringList{QStringLiteral("تاريخ در محدودة اسناد قطعي قابل قبول نيست")});

    b.company.company().execute("UPDATE SANAD_M SET ATTR = 'تائيد'");
    b.messages.clear();
    EXPECT_TRUE(b.save()); // confirmed vouchers block only with NODARJTAEED
    b.company.company().execute("UPDATE SANAD_M SET ATTR = 'تائيد'");
    b.setCompany("NODARJTAEED", "Y");
    b.newVoucher(14030501);
    b.addPair("10");
    b.messages.clear();
    EXPECT_FALSE(b.save());
    EXPECT_EQ(b.messages, QStringList{QStringLiteral("تاريخ در محدودة اسناد تائيد شده قابل قبول نيست")});
    // After the last confirmed voucher the date is free.
    b.dm().sanad_m.setValue("DAT", 14030701);
    EXPECT_TRUE(b.save());
}

// A failure in the middle of the save, after header and rows were written:
// nothing stays in the database, the changes stay pending, and the next save
// stores all of them.
TEST(VoucherSave, FailureInTheMiddleLeavesNothingHalfSaved)
{
    VoucherBench b;
    b.newVoucher(14030510);
    b.addPair("10");
    ASSERT_TRUE(b.save());
    const int stored = int(b.dm().sanad_m.asInt("CODE"));

    struct Injection {
        const char *name;
        std::function<void(VoucherBench &)> arm;
        std::function<void(VoucherBench &)> disarm;
    };
    const Injection injections[] = {
        {"error after the rows are written",
         [](VoucherBench &bb) { bb.rules().env.afterApply = [](int) { throw std::runtime_error("injected"); }; },
         [](VoucherBench &bb) { bb.rules().env.afterApply = nullptr; }},
        {"trigger exception",
         [](VoucherBench &bb) {
             bb.company.company().execute("CREATE EXCEPTION E_INJECTED 'injected'");
             bb.company.company().execute(
                 "CREATE TRIGGER T_INJECTED FOR SANAD_D ACTIVE AFTER INSERT POSITION 99 AS BEGIN "
                 "IF (NEW.RADF = 3) THEN EXCEPTION E_INJECTED; END");
         },
         [](VoucherBench &bb) { bb.company.company().execute("DROP TRIGGER T_INJECTED"); }},
    };
    for (const Injection &inj : injections) {
        SCOPED_TRACE(inj.name);
        // An edit of the stored voucher and a new one, both pending.
        ASSERT_TRUE(b.dm().sanad_m.locate("CODE", stored));
        b.dm().sanad_m.edit();
        b.dm().sanad_m.setValue("SHRH", QStringLiteral("ویرایش"));
        b.addPair("5");
        inj.arm(b);
        b.messages.clear();
        EXPECT_FALSE(b.save());
        EXPECT_EQ(b.messages.size(), 1);
        EXPECT_EQ(rowCount(b), 2);
        EXPECT_TRUE(b.valueOf("SELECT SHRH FROM SANAD_M WHERE CODE = ?", {stored}).toString().trimmed().isEmpty());
        // Still being edited, every change pending.
        EXPECT_EQ(b.dm().sanad_m.state(), fb::DatasetState::Edit);
        EXPECT_EQ(b.dm().sanad_m.asString("SHRH"), QStringLiteral("ویرایش"));
        EXPECT_EQ(b.dm().sanad_d.recordCount(), 4);
        EXPECT_FALSE(b.dm().Upd_Transaction.isActive());

        inj.disarm(b);
        EXPECT_TRUE(b.save()) << b.messages.join('|').toStdString();
        EXPECT_EQ(rowCount(b), 4);
        EXPECT_EQ(b.valueOf("SELECT SUMBEDH FROM SANAD_M WHERE CODE = ?", {stored}).value<fb::Decimal>(),
                  fb::Decimal(1500, 2));
        EXPECT_EQ(b.valueOf("SELECT SHRH FROM SANAD_M WHERE CODE = ?", {stored}).toString().trimmed(),
                  QStringLiteral("ویرایش"));
        // Take the extra rows out again for the next injection.
        b.company.company().execute("DELETE FROM SANAD_D WHERE SHOM = ? AND SRT > 2", {stored});
        b.company.company().execute("UPDATE SANAD_M SET SHRH = NULL, SUMBEDH = 10, SUMBEST = 10 WHERE CODE = ?", {stored});
        b.dm().sanad_m.refresh();
    }

    // A new voucher whose save fails is still new: the retry inserts it once.
    b.newVoucher(14030520);
    b.addPair("3");
    b.rules().env.afterApply = [](int) { throw std::runtime_error("injected"); };
    EXPECT_FALSE(b.save());
    EXPECT_EQ(voucherCount(b), 1);
    b.rules().env.afterApply = nullptr;
    EXPECT_TRUE(b.save());
    EXPECT_EQ(voucherCount(b), 2);
    EXPECT_EQ(serialsByDate(b), (QList<int>{1, 2}));
}

TEST(VoucherSave, BusyLockIsReportedAndKeepsThePendingChanges)
{
    VoucherBench b;
    auto other = std::make_unique<OtherWorkstation>(b);
    cancelLockWaits(b);
    b.newVoucher();
    b.addPair("10");
    EXPECT_FALSE(b.save());
    EXPECT_EQ(b.messages, QStringList{kBusy});
    EXPECT_EQ(b.dm().sanad_m.state(), fb::DatasetState::Insert);
    EXPECT_EQ(voucherCount(b), 0);

    other.reset(); // its transaction ends
    EXPECT_TRUE(b.save());
    EXPECT_EQ(voucherCount(b), 1);
}

TEST(VoucherSave, DeleteRunsUnderTheLockAndClosesTheSerials)
{
    VoucherBench b;
    QList<int> codes;
    for (int day = 1; day <= 5; ++day) {
        codes << b.newVoucher(14030500 + day);
        b.addPair("10");
        ASSERT_TRUE(b.save());
    }
    // Confirmed vouchers cannot be deleted.
    b.company.company().execute("UPDATE SANAD_M SET ATTR = 'تائيد' WHERE CODE = ?", {codes[0]});
    b.dm().sanad_m.refresh();
    ASSERT_TRUE(b.dm().sanad_m.locate("CODE", codes[0]));
    b.messages.clear();
    EXPECT_THROW(b.dm().sanad_m.remove(), SilentAbort);
    EXPECT_EQ(b.messages, QStringList{QStringLiteral("سند تائيد يا قطعي شده قابل حذف نيست")});

    // Serial 3 of 5 goes: 1..4 remain without a gap, rows go with it.
    ASSERT_TRUE(b.dm().sanad_m.locate("CODE", codes[2]));
    b.messages.clear();
    EXPECT_THROW(b.dm().sanad_m.remove(), SilentAbort);
    EXPECT_EQ(b.messages, QStringList{QStringLiteral("حذف سند نشان داده شده ؟")});
    EXPECT_EQ(voucherCount(b), 4);
    EXPECT_EQ(b.countOf("SELECT COUNT(*) FROM SANAD_D WHERE SHOM = ?", {codes[2]}), 0);
    EXPECT_EQ(serialsByDate(b), (QList<int>{1, 2, 3, 4}));
    EXPECT_FALSE(b.dm().sanad_m.locate("CODE", codes[2]));

    // While another workstation saves (holds the lock), the delete waits; cancelled, nothing changes.
    OtherWorkstation other(b);
    cancelLockWaits(b);
    ASSERT_TRUE(b.dm().sanad_m.locate("CODE", codes[3]));
    b.messages.clear();
    EXPECT_THROW(b.dm().sanad_m.remove(), SilentAbort);
    EXPECT_EQ(b.messages.back(), kBusy);
    EXPECT_EQ(voucherCount(b), 4);
    EXPECT_EQ(b.dm().sanad_m.asInt("CODE"), codes[3]);
}

TEST(VoucherSave, ConcurrentConfirmationIsNotOverwritten)
{
    VoucherBench b;
    b.newVoucher();
    b.addPair("10");
    ASSERT_TRUE(b.save());
    const int code = int(b.dm().sanad_m.asInt("CODE"));
    b.dm().sanad_m.edit();
    b.dm().sanad_m.setValue("SHRH", QStringLiteral("ویرایش"));
    // Another workstation confirms the voucher meanwhile.
    b.company.company().execute("UPDATE SANAD_M SET ATTR = 'تائيد' WHERE CODE = ?", {code});
    b.messages.clear();
    EXPECT_FALSE(b.save());
    EXPECT_EQ(b.messages, QStringList{QStringLiteral("مشخصات توسط ديگر كاربران شبكه تغيير يافته است")});
    EXPECT_EQ(b.valueOf("SELECT ATTR FROM SANAD_M WHERE CODE = ?", {code}).toString().trimmed(), QStringLiteral("تائيد"));
}

TEST(VoucherSave, CancelDiscardsHeaderAndRows)
{
    VoucherBench b;
    b.newVoucher();
    b.addPair("10");
    ASSERT_TRUE(b.save());
    const int code = int(b.dm().sanad_m.asInt("CODE"));
    b.dm().sanad_m.edit();
    b.dm().sanad_m.setValue("SHRH", QStringLiteral("ویرایش"));
    b.addPair("5");
    b.answers = {MsgNo};
    EXPECT_THROW(b.dm().sanad_m.cancel(), SilentAbort);
    EXPECT_EQ(b.dm().sanad_m.state(), fb::DatasetState::Edit);
    b.dm().sanad_m.cancel();
    EXPECT_EQ(b.dm().sanad_m.state(), fb::DatasetState::Browse);
    EXPECT_EQ(b.dm().sanad_m.asInt("CODE"), code);
    EXPECT_FALSE(b.dm().sanad_m.hasPendingUpdates());
    EXPECT_FALSE(b.dm().sanad_d.hasPendingUpdates());
    EXPECT_EQ(b.dm().sanad_d.recordCount(), 2);
    EXPECT_TRUE(b.dm().sanad_m.asString("SHRH").trimmed().isEmpty());
}

TEST(VoucherSave, AmountsPastTheRangeGetTheAmountMessage)
{
    const QString amountMessage = QStringLiteral("مقدار وارد شده صحيح نيست");
    {
        // Typed: the amount that would carry the total past NUMERIC(18,2) is refused, the total stays.
        VoucherBench b;
        b.newVoucher();
        ASSERT_TRUE(b.addRow({1101, Free, "9000000000000000", {}}));
        b.dm().sanad_d.append();
        b.dm().sanad_d.setValue("KCOD", 1101);
        b.dm().sanad_d.setValue("MCOD", int(Free));
        EXPECT_THROW(b.rules().rows.setDebitText("1000000000000000"), SilentAbort);
        EXPECT_EQ(b.messages.value(0), amountMessage);
        EXPECT_EQ(b.dm().sanad_m.asDecimal("SUMBEDH").value, fb::Decimal(900000000000000000, 2).value);
    }
    // Stored rows whose sums pass the range (two rows) or the 64-bit range
    // itself (eleven rows, where the database's own sum overflows).
    for (int rows : {2, 11}) {
        VoucherBench b;
        b.newVoucher();
        for (int i = 0; i < rows; ++i) {
            ASSERT_TRUE(b.addRow({1101, Free, "9000000000000000", {}, 0, 0, {}, 0, true}));
            ASSERT_TRUE(b.addRow({1102, 1, {}, "9000000000000000", 0, 0, {}, 0, true}));
        }
        EXPECT_FALSE(b.save()) << rows;
        EXPECT_EQ(b.messages, QStringList{amountMessage}) << rows << ": " << b.messages.join('|').toStdString();
        EXPECT_EQ(voucherCount(b), 0);
    }
}

TEST(VoucherSave, WithTheLocksSwitchedOffASecondSaverGoesAhead)
{
    VoucherBench b;
    b.setCompany("NOAUTOLOCK", "Y");
    // Another workstation is saving a voucher of the same year at this moment
    // (its numbering holds the year's row) and commits a little later.
    fb::Attachment other;
    other.attach(b.company.company().path());
    fb::Transaction otherSave(other, fb::TransactionOptions::update());
    otherSave.start();
    const int otherCode = fb::queryValue(other, otherSave, "SELECT SANAD_SHOM FROM P_SANAD_SHOM").toInt();
    fb::executeSql(other, otherSave,
                   "INSERT INTO SANAD_M (CODE, COMP, FYEAR, DAT, ATTR, FTYPE, USRA) VALUES (?, 1, 1403, 14030505, ?, ?, 1)",
                   {otherCode, QStringLiteral("تنظيم"), QStringLiteral("سند معمولي")});
    std::thread committer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        otherSave.commit();
    });
    b.newVoucher(14030510);
    b.addPair("10");
    const bool saved = b.save();
    committer.join();
    other.detach();
    EXPECT_TRUE(saved) << b.messages.join('|').toStdString();
    EXPECT_TRUE(b.messages.isEmpty()) << b.messages.join('|').toStdString();
    EXPECT_EQ(voucherCount(b), 2);
    EXPECT_EQ(serialsByDate(b), (QList<int>{1, 2}));
}

// A year longer than the voucher list's first read: saving a voucher reads
// no earlier header, and the list numbers and counts the whole year.
TEST(VoucherSaveLongYear, SavingReadsNoEarlierHeader)
{
    VoucherBench b;
    fb::inTransaction(b.dm().DB, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        fb::Statement insert(b.dm().DB, tr,
                             "INSERT INTO SANAD_M (CODE, COMP, FYEAR, DAT, ATTR, FTYPE, USRA) "
                             "VALUES (GEN_ID(GEN_SANAD_SHOM, 1), 1, 1403, ?, 'تنظيم', 'سند معمولي', 1)");
        for (int i = 0; i < 520; ++i)
            insert.bindInt(0, 14030101 + i % 28).execute();
    });
    fb::Dataset &m = b.dm().sanad_m;
    m.close();
    m.open();
    ASSERT_TRUE(m.isPartial());
    const int before = voucherCount(b);

    const int code = b.newVoucher(14031220);
    b.addPair("1000");
    ASSERT_TRUE(b.save()) << b.messages.join(u'\n').toStdString();
    EXPECT_TRUE(m.isPartial());
    EXPECT_EQ(m.asInt("CODE"), code);
    // Counted after the save: the saved header is held and stored, counted once.
    EXPECT_EQ(m.recordCount(), before + 1);
    EXPECT_EQ(m.recNo(), before);
    EXPECT_EQ(m.valueAt(before, m.fieldIndex("CODE")).toInt(), code);
    EXPECT_EQ(b.valueOf("SELECT SHOM FROM SANAD_M WHERE CODE = ?", {code}).toInt(), before + 1);
}
