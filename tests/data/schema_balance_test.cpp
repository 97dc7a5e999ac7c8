// The header trigger refuses a saved voucher whose rows do not balance unless
// it is temporary; sums are exact (NUMERIC), so 0.1 + 0.2 balances 0.3.
#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "tests/data/SchemaTestSupport.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The exception flag is tested before the name, so another database error, such as a key
// violation, does not pass for the trigger's refusal.
bool isUnbalancedRefusal(const fb::DbError &e)
{
    return e.isException() && e.exceptionName() == QStringLiteral("ZERO_SUMMARY");
}

// Rows (debit, credit) of one voucher and whether saving its totals passes.
struct BalanceCase {
    const char *name;
    QString attr;
    // Amounts are text, so a value such as 0.10 is not rounded to a binary double before money()
    // gets it.
    std::vector<std::pair<const char *, const char *>> rows; // nullptr: null amount
    bool passes;
};


// A single debit of 100 with no credit is refused, so a side without amounts must count as zero: a
// null sum would make the comparison null and let the voucher through. 99.99 against 100.00 shows
// that not even one cent is tolerated.
const BalanceCase kCases[] = {
    {"balanced draft", kDraft, {{"100.00", nullptr}, {nullptr, "100.00"}}, true},
    {"unbalanced draft", kDraft, {{"100.00", nullptr}, {nullptr, "99.99"}}, false},
    {"unbalanced confirmed", kConfirmed, {{"100", nullptr}}, false},
    {"unbalanced final", kFinal, {{nullptr, "5"}}, false},
    {"unbalanced temporary", kTemporary, {{"100.00", nullptr}, {nullptr, "40.00"}}, true},
    {"cents add up exactly", kDraft, {{"0.10", nullptr}, {"0.20", nullptr}, {nullptr, "0.30"}}, true},
    {"large amounts exactly", kDraft, {{"9999999999999.99", nullptr}, {"0.01", nullptr}, {nullptr, "10000000000000.00"}}, true},
    {"only null amounts", kDraft, {{nullptr, nullptr}, {nullptr, nullptr}}, true},
    {"no rows", kDraft, {}, true},
};

} // namespace

TEST(VoucherBalance, IsTestedWhenTheTotalsAreSaved)
{
    for (const BalanceCase &bc : kCases) {
        SCOPED_TRACE(bc.name);
        CompanyDb c;
        c.addChart();
        const int code = c.addVoucher(1403, 14030105, QVariant(), bc.attr);
        int srt = 0;
        for (const auto &[d, cr] : bc.rows)
            c.addRow(code, ++srt, 1101, money(d), money(cr));
        // Both totals are written as 1 in every case, whatever the rows hold. 1 equals 1, so a
        // check of the header's own fields would not refuse anything; the outcome depends on the
        // rows the trigger adds up.
        auto save = [&] { c.exec("UPDATE SANAD_M SET SUMBEDH = 1, SUMBEST = 1 WHERE CODE = ?", {code}); };
        if (bc.passes) {
            EXPECT_NO_THROW(save());
        } else {
            try {
                save();
                ADD_FAILURE() << "an unbalanced voucher was saved";
            } catch (const fb::DbError &e) {
                EXPECT_TRUE(isUnbalancedRefusal(e)) << e.text().toStdString();
                EXPECT_EQ(e.exceptionMessage(), QStringLiteral("ISZERO"));
            }
            // Nothing of the refused update stays.
            EXPECT_FALSE(c.value("SELECT SUMBEDH FROM SANAD_M WHERE CODE = ?", {code}).isValid());
        }
    }
}

TEST(VoucherBalance, ACreditTotalChangeAloneIsTestedToo)
{
    CompanyDb c;
    c.addChart();
    const int code = c.addVoucher(1403, 14030105);
    c.addRow(code, 1, 1101, money("50"), QVariant());
    c.addRow(code, 2, 1102, QVariant(), money("50"));
    c.exec("UPDATE SANAD_M SET SUMBEDH = 50, SUMBEST = 50 WHERE CODE = ?", {code});
    // Changing a row is not refused by itself; the imbalance of 50 against 60 comes to light at
    // the next save of the header. That statement names SUMBEST only, so a trigger watching
    // SUMBEDH alone would miss it.
    c.exec("UPDATE SANAD_D SET BEST = 60 WHERE SHOM = ? AND SRT = 2", {code});
    EXPECT_THROW(c.exec("UPDATE SANAD_M SET SUMBEST = 60 WHERE CODE = ?", {code}), fb::DbError);
}

TEST(VoucherBalance, AnUnbalancedTemporaryVoucherCannotLeaveTheTemporaryState)
{
    CompanyDb c;
    c.addChart();
    const int code = c.addVoucher(1403, 14030105, QVariant(), kTemporary);
    c.addRow(code, 1, 1101, money("70"), QVariant());
    c.exec("UPDATE SANAD_M SET SUMBEDH = 70 WHERE CODE = ?", {code});
    EXPECT_THROW(c.exec("UPDATE SANAD_M SET ATTR = ? WHERE CODE = ?", {kDraft, code}), fb::DbError);
    // Nor by the bulk state change of a date range.
    EXPECT_THROW(c.exec("EXECUTE PROCEDURE P_CONFIRM(?, 1403, 0, 14039999)", {kFinal}), fb::DbError);
    EXPECT_EQ(c.value("SELECT ATTR FROM SANAD_M WHERE CODE = ?", {code}).toString(), kTemporary);
    // Once balanced it may.
    c.addRow(code, 2, 1102, QVariant(), money("70"));
    // The same statement that failed above now passes with 70 against 70, though the test has not
    // written SUMBEST: the rows count, not the stored totals.
    c.exec("UPDATE SANAD_M SET ATTR = ? WHERE CODE = ?", {kDraft, code});
    EXPECT_EQ(c.value("SELECT ATTR FROM SANAD_M WHERE CODE = ?", {code}).toString(), kDraft);
}

TEST(VoucherBalance, ASavedDebitTotalRenumbersTheRows)
{
    CompanyDb c;
    c.addChart();
    const int code = c.addVoucher(1403, 14030105);
    c.addRow(code, 1, 1101, money("10"), QVariant());
    c.addRow(code, 2, 1102, QVariant(), money("10"));
    // RADF 40 puts the first row behind the second. Saving the totals then numbers the rows from 1
    // in RADF order: SRT 2 gets 1, SRT 1 gets 2, and the 40 is gone. SRT itself does not change.
    c.exec("UPDATE SANAD_D SET RADF = 40 WHERE SHOM = ? AND SRT = 1", {code});
    c.exec("UPDATE SANAD_M SET SUMBEDH = 10, SUMBEST = 10 WHERE CODE = ?", {code});
    const auto rs = c.rows("SELECT SRT, RADF FROM SANAD_D WHERE SHOM = ? ORDER BY RADF", {code});
    ASSERT_EQ(rs.size(), 2u);
    EXPECT_EQ(rs[0][0].toInt(), 2);
    EXPECT_EQ(rs[0][1].toInt(), 1);
    EXPECT_EQ(rs[1][0].toInt(), 1);
    EXPECT_EQ(rs[1][1].toInt(), 2);
}
