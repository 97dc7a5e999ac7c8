// The rows of the year-end vouchers computed from account totals.
#include "vouchers/YearEndRows.h"

#include <gtest/gtest.h>

using namespace yearend;

namespace {

// Feeds hand-made account totals and stored rows to the row planners, without a database, and
// compares the planned rows as whole vectors, so their order is checked along with their content.
// The closing planners put a balance on the opposite side, and openingRows() turns stored closing
// rows round again. The helpers take whole units and convert them to hundredths; tests about
// fractions build Money from cents directly.
Money rials(qint64 units) { return Money::fromCents(units * 100); }

// A zero tcod or bcod means that the total has no sub-subsidiary or detail account.
AccountTotal total(int kcod, int mcod, qint64 tcod, qint64 bcod, qint64 debit, qint64 credit)
{
    return {{kcod, mcod, tcod, bcod}, rials(debit), rials(credit)};
}

// The other fields keep their defaults, so comparing with such a row also checks that the credit
// and currency fields were left alone.
VoucherRowPlan debitRow(int kcod, int mcod, qint64 tcod, qint64 bcod, Money amount)
{
    VoucherRowPlan r;
    r.key = {kcod, mcod, tcod, bcod};
    r.debit = amount;
    return r;
}

VoucherRowPlan creditRow(int kcod, int mcod, qint64 tcod, qint64 bcod, Money amount)
{
    VoucherRowPlan r;
    r.key = {kcod, mcod, tcod, bcod};
    r.credit = amount;
    return r;
}

} // namespace

TEST(YearEndRows, TemporaryClosingBooksEachBalanceOnTheOtherSideDebitsFirst)
{
    // Subsidiary 6101.2 with sub-subsidiaries 10 and 20 and rows of its own;
    // 7101.1's own rows: debit 100, credit 300; 7101.2 nets to zero.
    const std::vector<AccountTotal> totals = {
        total(6101, 2, 0, 0, 50, 450), total(6101, 2, 10, 0, 0, 1000), total(6101, 2, 20, 0, 80, 0),
        total(7101, 1, 0, 0, 100, 300), total(7101, 2, 0, 0, 70, 70),
    };
    const ClosingPlan plan = temporaryClosingRows(totals);
    EXPECT_TRUE(plan.anyAccount);
    // For 6101.2, 450 - 50 leaves a credit balance of 400, so it is debited 400. The debit balance
    // of 80 on 6101.2.20 becomes a credit and moves behind the debit of 7101.1; 7101.2 nets to
    // zero and gets no row.
    const std::vector<VoucherRowPlan> expected = {
        debitRow(6101, 2, 0, 0, rials(400)), debitRow(6101, 2, 10, 0, rials(1000)),
        debitRow(7101, 1, 0, 0, rials(200)), creditRow(6101, 2, 20, 0, rials(80)),
    };
    EXPECT_EQ(plan.rows, expected);
}

TEST(YearEndRows, TemporaryClosingKeepsFractions)
{
    const ClosingPlan plan = temporaryClosingRows({{{6101, 1, 0, 0}, Money::fromCents(0), Money::fromCents(12345)}});
    ASSERT_EQ(plan.rows.size(), 1u);
    // 123.45 stays 123.45: unlike closingRows(), this planner does not round.
    EXPECT_EQ(plan.rows.front().debit, Money::fromCents(12345));
}

TEST(YearEndRows, NoAccountsAndZeroBalancesAreToldApart)
{
    // Neither case has rows, so anyAccount is what lets a caller tell "no accounts" from "all
    // balances zero".
    EXPECT_FALSE(temporaryClosingRows({}).anyAccount);
    const ClosingPlan zero = temporaryClosingRows({total(6101, 1, 0, 0, 90, 90)});
    EXPECT_TRUE(zero.anyAccount);
    EXPECT_TRUE(zero.rows.empty());
    EXPECT_TRUE(closingRows({total(1101, 1, 0, 0, 5, 5)}).rows.empty());
}

TEST(YearEndRows, ClosingPerDetailAccountOrWholeAccount)
{
    // Detail A: debit 500; detail B: credit 200.
    const ClosingPlan perDetail = closingRows({total(1103, 1, 0, 500, 500, 0), total(1103, 1, 0, 501, 0, 200)});
    // The credit comes first because neither row has a sub-subsidiary: both are in the same group,
    // which keeps the input order.
    EXPECT_EQ(perDetail.rows,
              (std::vector<VoucherRowPlan>{creditRow(1103, 1, 0, 500, rials(500)), debitRow(1103, 1, 0, 501, rials(200))}));
    // The details are already summed under bcod 0 in the input: 500 - 200 leaves 300 to credit.
    const ClosingPlan whole = closingRows({total(1103, 1, 0, 0, 500, 200)});
    EXPECT_EQ(whole.rows, std::vector<VoucherRowPlan>{creditRow(1103, 1, 0, 0, rials(300))});
}

TEST(YearEndRows, ClosingOrderSubsidiaryRowsAndDebitsBeforeSubSubsidiaryCredits)
{
    const ClosingPlan plan = closingRows({
        total(1101, 1, 0, 0, 900, 0),   // credit row, group 1 (no sub-subsidiary)
        total(1102, 1, 10, 0, 300, 0),  // credit row on a sub-subsidiary: group 2
        total(1102, 1, 20, 0, 0, 400),  // debit row: group 1
        total(3101, 1, 0, 0, 0, 800),   // debit row: group 1
    });
    // Only the credit on 1102.1.10 moves, from second place to last; the others keep their input
    // order. Debits and credits are both 1,200.
    EXPECT_EQ(plan.rows, (std::vector<VoucherRowPlan>{
                             creditRow(1101, 1, 0, 0, rials(900)), debitRow(1102, 1, 20, 0, rials(400)),
                             debitRow(3101, 1, 0, 0, rials(800)), creditRow(1102, 1, 10, 0, rials(300))}));
}

TEST(YearEndRows, ClosingRoundsToWholeUnitsHalfToEven)
{
    struct Case {
        qint64 cents;
        qint64 rounded;
    };
    // A tie goes to the even unit: 123.50 and 124.50 both give 124, and 0.50 gives 0. 124.51 is
    // past the half and gives 125. Negative amounts mirror the positive ones.
    for (const Case c : {Case{12349, 12300}, Case{12350, 12400}, Case{12450, 12400}, Case{12451, 12500},
                         Case{50, 0}, Case{150, 200}, Case{-12350, -12400}, Case{-12450, -12400}}) {
        SCOPED_TRACE(c.cents);
        EXPECT_EQ(roundedToWholeUnits(Money::fromCents(c.cents)), Money::fromCents(c.rounded));
    }
    // A balance that rounds to nothing gives no row (and no empty row for the row check to refuse).
    const ClosingPlan plan = closingRows({{{1101, 1, 0, 0}, Money::fromCents(40), Money()},
                                          {{1102, 1, 0, 0}, Money::fromCents(25050), Money()}});
    // 0.40 rounds to zero and is left out; 250.50 is a tie and goes down to the even 250.
    EXPECT_EQ(plan.rows, std::vector<VoucherRowPlan>{creditRow(1102, 1, 0, 0, rials(250))});
}

TEST(YearEndRows, OpeningReversesTheClosingRowsDebitsFirst)
{
    StoredRow cash{{1101, 1, 0, 0}, Money(), rials(900), 0, Money(), Money()};
    // The currency amount is on the debit side although the rial amount is a credit, so the test
    // shows that both pairs are swapped independently.
    StoredRow foreign{{1102, 1, 10, 0}, Money(), rials(4000), 2, Money::fromCents(1000), Money()};
    StoredRow capital{{3101, 1, 0, 0}, rials(4900), Money(), 0, Money(), Money()};
    // Equal sides net to zero, so this row must not appear in the opening voucher.
    StoredRow even{{3201, 1, 0, 0}, rials(5), rials(5), 0, Money(), Money()};
    // The capital row is passed first so that the debits have to be moved ahead of it.
    const std::vector<VoucherRowPlan> rows = openingRows({capital, cash, even, foreign});
    VoucherRowPlan foreignDebit = debitRow(1102, 1, 10, 0, rials(4000));
    foreignDebit.currency = 2;
    foreignDebit.currencyCredit = Money::fromCents(1000); // currency debit 10 becomes a currency credit
    EXPECT_EQ(rows, (std::vector<VoucherRowPlan>{debitRow(1101, 1, 0, 0, rials(900)), foreignDebit,
                                                 creditRow(3101, 1, 0, 0, rials(4900))}));
    const RowSums sums = sumsOf(rows);
    // 900 + 4,000 on the debit side meets the 4,900 of capital.
    EXPECT_EQ(sums.debit, rials(4900));
    EXPECT_EQ(sums.credit, rials(4900));
}
