// Voucher row rules on a real company database: the row check's refusals
// (one table of cases), amounts and live header totals, delete, cancel and
// renumbering, currency amounts and the row guard.
#include "data/voucher/AmountField.h"
#include "shell/SilentAbort.h"
#include "tests/data/VoucherBench.h"

#include <gtest/gtest.h>

using testsupport::VoucherBench;
using namespace testsupport;

namespace {

Money money(const char *text)
{
    return Money::parse(QString::fromUtf8(text));
}

// One input row with its header settings and the single message it must produce.
struct RowCase {
    const char *name;
    // Filled by position: account, subsidiary, debit, credit, TCOD, BCOD, tracking code, tracking
    // date and a flag. A code of 0 stands for one that was not entered.
    VoucherBench::Row row;
    // 0 in the cases that are not about voucher groups; the mismatch cases use 2 or 3 against an
    // account that belongs to another group.
    int headerGroup;
    const char *headerKind; // empty: ordinary
    // Expected message with placeholders: {T} label of TCOD, {B} label of BCOD;
    // empty: the row is accepted.
    const char *message;
};

// Takes the labels from the rules at run time, so the table does not repeat their wording. An
// empty pattern stays empty, which the caller reads as "accepted".
QString expand(const char *pattern, voucher::VoucherRowRules &rules)
{
    return QString::fromUtf8(pattern).replace("{T}", rules.tcodLabel()).replace("{B}", rules.bcodLabel());
}

} // namespace

TEST(VoucherRows, RowCheckRefusesEachFaultWithItsMessage)
{
    // The numbers in the messages are the codes behind the constants: NeedsTfsl is 4, so TCOD 999
    // under account 1101 is reported as 1101.4.999. Renumbering a constant means changing these
    // texts too.
    const RowCase cases[] = {
        {"general account of another voucher group", {2101, 1, "10", {}}, 3, "",
         " گروه سند حسابداري با گروه سند حساب کل يکسان نيست "},
        {"subsidiary missing", {1101, 99, "10", {}}, 0, "", " كد حساب معين (1101.99) صحيح نيست "},
        {"sub-subsidiary missing", {1101, NeedsTfsl, "10", {}, 999}, 0, "", " كد حساب {T} (1101.4.999) صحيح نيست "},
        {"detail required", {1101, NeedsDetail, "10", {}}, 0, "",
         " ورود كد {B} جهت حساب معين (1101.2) وارد شده اجباري است "},
        {"detail forbidden", {1101, NoDetail, "10", {}, 0, 500}, 0, "",
         " ورود كد {B} (500) جهت حساب معين (1101.3) وارد شده مجاز نيست "},
        {"sub-subsidiary required", {1101, NeedsTfsl, "10", {}}, 0, "",
         " ورود كد {T} (0) جهت حساب معين (1101.4) وارد شده اجباري است "},
        {"sub-subsidiary forbidden", {1101, NoTfsl, "10", {}, 100}, 0, "",
         " ورود كد {T} (100) جهت حساب معين (1101.5) وارد شده مجاز نيست "},
        {"tracking code required", {1101, NeedsPcod, "10", {}}, 0, "",
         " ورود كد پیگیری جهت حساب معين (1101.6) اجباري است "},
        {"tracking code forbidden", {1101, NoPcod, "10", {}, 0, 0, "A1"}, 0, "",
         " ورود كد پیگیری جهت حساب معين (1101.7)  مقدور نيست "},
        {"tracking date required", {1101, NeedsPdat, "10", {}}, 0, "",
         " ورود تاریخ پیگیری جهت حساب معين (1101.8) اجباري است "},
        {"tracking date forbidden", {1101, NoPdat, "10", {}, 0, 0, {}, 14030101}, 0, "",
         " ورود تاریخ پیگیری جهت حساب معين (1101.9)  مقدور نيست "},
        {"sub-subsidiary with its own flags", {1101, Free, "10", {}, 200}, 0, "",
         " ورود كد {B} جهت حساب  {T} (1101.1.200) وارد شده اجباري است "},
        {"subsidiary of another voucher group", {1101, Group3, "10", {}}, 2, "",
         " گروه سند حسابداري با گروه سند حساب معين يکسان نيست "},
        {"sub-subsidiary of another voucher group", {1101, Free, "10", {}, 300}, 2, "",
         " گروه سند با گروه سند حساب {T} يکسان نيست "},
        {"detail account missing", {1101, Free, "10", {}, 0, 999}, 0, "", " كد {B} (999) صحيح نيست "},
        {"subsidiary without links", {1101, Unlinked, "10", {}, 0, 500}, 0, "",
         " حساب معين (1101.11) با حساب {B} (500)  مرتبط نشده است."},
        {"detail account of another kind", {1101, NeedsDetail, "10", {}, 0, 600}, 0, "",
         " حساب معين (1101.2) با گروه حساب {B} (600) ارتباط ندارد "},
        {"detail account of another voucher group", {1101, NeedsDetail, "10", {}, 0, 700}, 2, "",
         " گروه سند با گروه سند حساب {B} (700) يکسان نيست "},
        {"debit and credit together", {1101, Free, "1000", "5", 0, 0, {}, 0, true}, 0, "",
         " ورود ارقام بدهكار و بستانكار تواما امكانپذير نيست "},
        {"no amount", {1101, Free, {}, {}}, 0, "", " فاقد رقم بدهكار يا بستانكار مي باشد "},
        // Accepted rows.
        {"linked detail account", {1101, NeedsDetail, "10", {}, 0, 500}, 0, "", ""},
        {"opening voucher skips the entry flags", {1101, NeedsDetail, "10", {}}, 0, "سند افتتاحيه", ""},
        {"own flags satisfied", {1101, Free, "10", {}, 200, 500}, 0, "", ""},
        {"credit below half a unit is dropped", {1101, Free, "1000", "0.3", 0, 0, {}, 0, true}, 0, "", ""},
    };
    // All cases share this one database, so each pass has to discard its voucher at the end.
    VoucherBench b;
    for (const RowCase &c : cases) {
        SCOPED_TRACE(c.name);
        b.newVoucher(14030510, c.headerGroup);
        // The kind must be set before the row is added: the opening voucher case repeats the
        // "detail required" row and is accepted only because of it.
        if (*c.headerKind)
            b.dm().sanad_m.setValue("FTYPE", QString::fromUtf8(c.headerKind));
        // Cleared after the header is prepared, so that what is counted below comes from adding
        // the row.
        b.messages.clear();
        const bool accepted = b.addRow(c.row);
        const QString expected = expand(c.message, b.rules().rows);
        if (expected.isEmpty()) {
            EXPECT_TRUE(accepted) << b.messages.join('|').toStdString();
            EXPECT_TRUE(b.messages.isEmpty());
        } else {
            EXPECT_FALSE(accepted);
            // Exactly one message: the check reports a single fault and does not collect several.
            // This is an ASSERT because front() needs a non-empty list.
            ASSERT_EQ(b.messages.size(), 1);
            EXPECT_EQ(b.messages.front(), expected);
            // The row stays in edit with the user's values.
            EXPECT_EQ(b.dm().sanad_d.state(), fb::DatasetState::Insert);
            EXPECT_EQ(b.dm().sanad_d.asInt("KCOD"), c.row.kcod);
        }
        // Discards the unsaved header whether the row was accepted or refused. Tag is -1 only
        // around the cancel and returns to 0 before the next case.
        b.dm().snd_ms.Tag = -1;
        b.dm().sanad_m.cancel();
        b.dm().snd_ms.Tag = 0;
    }
}

// With HKGHM on, the two rows that the table above expects to be refused, BCOD 500 on NoDetail and
// TCOD 100 on NoTfsl, are accepted without the code.
TEST(VoucherRows, ForbiddenCodesAreDroppedWhenTheCompanySaysSo)
{
    VoucherBench b;
    b.setCompany("HKGHM", "Y");
    b.newVoucher();
    EXPECT_TRUE(b.addRow({1101, NoDetail, "10", {}, 0, 500}));
    // The dropped code becomes NULL in the row, not 0.
    EXPECT_TRUE(b.dm().sanad_d.isNull("BCOD"));
    EXPECT_TRUE(b.addRow({1101, NoTfsl, "10", {}, 100}));
    EXPECT_TRUE(b.dm().sanad_d.isNull("TCOD"));
    EXPECT_TRUE(b.messages.isEmpty());
}

// A row with neither account nor amount is discarded, unlike a row with an account but no amount,
// which is refused with a message.
TEST(VoucherRows, EmptyRowDisappearsSilently)
{
    VoucherBench b;
    b.newVoucher();
    b.addPair("10");
    EXPECT_FALSE(b.addRow({0, 0, {}, {}}));
    EXPECT_TRUE(b.messages.isEmpty());
    // Only the two rows of addPair are left.
    EXPECT_EQ(b.dm().sanad_d.recordCount(), 2);
    // Browse shows that the insert was ended; a refused row would still be in Insert.
    EXPECT_EQ(b.dm().sanad_d.state(), fb::DatasetState::Browse);
}

TEST(VoucherRows, NewRowsTakeKeysAndNumbersAndDefaults)
{
    VoucherBench b;
    const int code = b.newVoucher();
    b.addRow({1101, Free, "10", {}});
    b.addRow({1102, 1, {}, "10"});
    fb::Dataset &d = b.dm().sanad_d;
    d.last();
    // In a row, SHOM holds the header's CODE; in the header, the field of the same name holds the
    // serial.
    EXPECT_EQ(d.asInt("SHOM"), code);
    EXPECT_EQ(d.asInt("SRT"), 2);
    EXPECT_EQ(d.asInt("RADF"), 2);
    EXPECT_EQ(d.asInt("USR"), 1);
    EXPECT_EQ(d.asInt("SYST"), 1);
    // The default description, since the row was added without one.
    EXPECT_EQ(d.asString("SHRH"), QStringLiteral("< بدون شرح >"));
}

// Nothing is saved here: the header totals are read while the voucher is still being entered.
TEST(VoucherRows, TotalsFollowEveryAmountExactly)
{
    VoucherBench b;
    b.newVoucher();
    fb::Dataset &m = b.dm().sanad_m;
    voucher::VoucherRowRules &rows = b.rules().rows;
    b.addRow({1101, Free, "0.1", {}});
    b.addRow({1101, Free, "0.2", {}});
    b.addRow({1102, 1, {}, "0.3"});
    EXPECT_EQ(voucher::amountOf(m, "SUMBEDH"), money("0.3"));
    EXPECT_EQ(voucher::amountOf(m, "SUMBEST"), money("0.3"));

    // Retyping a debit replaces it in the total; a credit typed into a debit row clears the debit.
    b.dm().sanad_d.first();
    rows.setDebitText("1500");
    // The first row held 0.1, so the total goes 0.3 - 0.1 + 1500 = 1500.2.
    EXPECT_EQ(voucher::amountOf(m, "SUMBEDH"), money("1500.2"));
    rows.setCreditText("7");
    EXPECT_EQ(voucher::amountOf(b.dm().sanad_d, "BEDH"), Money());
    // Clearing the debit takes 1500 out again, leaving the second row's 0.2, while the credit
    // total becomes 0.3 + 7 = 7.3.
    EXPECT_EQ(voucher::amountOf(m, "SUMBEDH"), money("0.2"));
    EXPECT_EQ(voucher::amountOf(m, "SUMBEST"), money("7.3"));
    // Cancelling the edit puts the row's stored amounts back into the totals.
    b.dm().sanad_d.cancel();
    EXPECT_EQ(voucher::amountOf(m, "SUMBEDH"), money("0.3"));
    EXPECT_EQ(voucher::amountOf(m, "SUMBEST"), money("0.3"));

    // Text that is no amount is refused and changes nothing.
    b.dm().sanad_d.first();
    // The text is rejected as a whole; the leading 12 is not taken as an amount.
    EXPECT_THROW(rows.setDebitText("12a"), SilentAbort);
    EXPECT_EQ(voucher::amountOf(m, "SUMBEDH"), money("0.3"));
}

TEST(VoucherRows, DeleteAndCancelRenumberTheRows)
{
    VoucherBench b;
    b.newVoucher();
    for (const char *a : {"1", "2", "3", "4", "5"})
        b.addRow({1101, Free, a, {}});
    fb::Dataset &d = b.dm().sanad_d;
    fb::Dataset &m = b.dm().sanad_m;
    // Positions count from 0, so this is the third row, with amount 3. The rows behind it move up
    // from 4 and 5 to 3 and 4, and the total falls from 15 to 12.
    d.moveTo(2);
    d.remove();
    QList<int> numbers;
    for (int i = 0; i < d.recordCount(); ++i)
        numbers << d.valueAt(i, d.fieldIndex("RADF")).toInt();
    EXPECT_EQ(numbers, (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(voucher::amountOf(m, "SUMBEDH"), money("12"));

    // A cancelled new row gives its number back.
    d.append();
    EXPECT_EQ(d.asInt("RADF"), 5);
    // The typed 9 is in the header total before the row is posted, so the cancel has to take it
    // out: 12, 21, then 12 again.
    b.rules().rows.setDebitText("9");
    d.cancel();
    EXPECT_EQ(voucher::amountOf(m, "SUMBEDH"), money("12"));
    d.append();
    // Still 5, not 6: the cancelled row left no gap in the numbering.
    EXPECT_EQ(d.asInt("RADF"), 5);
}

TEST(VoucherRows, RowsChangeOnlyWhileTheHeaderIsEdited)
{
    VoucherBench b;
    b.newVoucher();
    b.addPair("10");
    // Saving ends the header's edit, which closes the rows to changes as well.
    ASSERT_TRUE(b.save());
    b.messages.clear();
    EXPECT_THROW(b.dm().sanad_d.edit(), SilentAbort);
    EXPECT_THROW(b.dm().sanad_d.append(), SilentAbort);
    // One message for each of the two attempts.
    ASSERT_EQ(b.messages.size(), 2);
    EXPECT_EQ(b.messages.front(), QStringLiteral("اطلاعات بايد در وضعيت ويرايش باشد"));
}

// The rate used is the latest one dated on or before the voucher, not the currency's general rate.
TEST(VoucherRows, CurrencyAmountTakesTheRateOfTheVoucherDate)
{
    VoucherBench b;
    b.company.company().execute("INSERT INTO ARZ (CODE, NAME, ZRIB) VALUES (1, 'دلار', 40000)");
    b.company.company().execute("INSERT INTO ARZ_D (CODE, DAT, ZARIB, FYEAR) VALUES (1, 14030101, 42000.5, 1403)");
    b.company.company().execute("INSERT INTO ARZ_D (CODE, DAT, ZARIB, FYEAR) VALUES (1, 14030601, 50000, 1403)");
    // The date lies between the two dated rates, so 42000.5 applies: 10 * 42000.5 = 420005. The
    // general rate would give 400000 and the later one 500000.
    b.newVoucher(14030510);
    b.dm().sanad_d.append();
    b.dm().sanad_d.setValue("KCOD", 1101);
    b.dm().sanad_d.setValue("MCOD", 1);
    b.rules().rows.setCurrencyText("1");
    b.rules().rows.setCurrencyDebit(money("10"));
    EXPECT_EQ(voucher::amountOf(b.dm().sanad_d, "BEDH"), money("420005"));
    // The converted amount reaches the header total although the row has not been posted.
    EXPECT_EQ(voucher::amountOf(b.dm().sanad_m, "SUMBEDH"), money("420005"));
    EXPECT_EQ(b.rules().rows.currencyText(), QStringLiteral("دلار"));
    // No currency has code 9, so the entry is refused.
    EXPECT_THROW(b.rules().rows.setCurrencyText("9"), SilentAbort);
}

TEST(VoucherRows, TrackingCodeMayNotRepeatWhenTheCompanySaysSo)
{
    VoucherBench b;
    b.newVoucher();
    b.addRow({1101, Free, "10", {}, 0, 0, "P1"});
    // Balances the voucher; otherwise the save would be refused and P1 would not be stored.
    b.addRow({1102, 1, {}, "10"});
    ASSERT_TRUE(b.save());
    b.newVoucher();
    // While CNTRLPG is not set, a code already used in a saved voucher is accepted again.
    EXPECT_TRUE(b.addRow({1101, Free, "10", {}, 0, 0, "P1"}));
    b.setCompany("CNTRLPG", "Y");
    b.messages.clear();
    // P1 is now in both the saved voucher and the one being entered, so this does not show which
    // of them causes the refusal.
    EXPECT_FALSE(b.addRow({1101, Free, "10", {}, 0, 0, "P1"}));
    ASSERT_EQ(b.messages.size(), 1);
    EXPECT_EQ(b.messages.front(), QStringLiteral(" كد پیگیری P1 تکراری است "));
}

TEST(VoucherRows, NamesOfTheRowsAccounts)
{
    VoucherBench b;
    b.newVoucher();
    // NeedsTfsl with TCOD 100 gives the row all three account levels to name.
    b.addRow({1101, NeedsTfsl, "10", {}, 100});
    const auto n = b.rules().rows.names();
    EXPECT_EQ(n.koll, QStringLiteral("صندوق"));
    EXPECT_EQ(n.grup, QStringLiteral("جاری"));
    EXPECT_EQ(n.tfsl, QStringLiteral("جزء"));
    // The middle part is the subsidiary's name; the grup text is not part of the joined name.
    EXPECT_EQ(b.rules().rows.joinedAccountName(), QStringLiteral("صندوق . معین . جزء"));
}
