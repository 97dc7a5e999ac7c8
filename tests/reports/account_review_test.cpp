// The account review on a real company: the levels summed in the database,
// the path narrowed by the lines chosen at each step, stepping back, a level
// without lines, and the account filter on whole units.
#include "ReportsFixture.h"

#include "reports/AccountReview.h"
#include "reports/ReportConditions.h"

#include <map>

using namespace Qt::StringLiterals;
using namespace reportstest;

namespace {

// Drives an account review path against a company database holding the standard vouchers and
// checks what each level shows. A test drills to a level, compares the lines, then drills again
// with row indexes into the lines just shown, so each step depends on the one before it. The path
// keeps the steps, while the database, the period and the account filter are handed in at each
// call. Some checks turn the path's selection back into a condition and read a level from it
// directly, without moving the path.
class AccountReviewTest : public ::testing::Test {
protected:
    void SetUp() override { addStandardVouchers(c); }
    // Only the period part of the built frame is used; the path takes it anew on each drill.
    static BoundCondition period() { return reportframe::build(standardPeriod()).period; }
    // Keyed by code, so a comparison ignores line order but still fails on a missing or extra
    // account. The order matters elsewhere: chosen rows are indexes into the lines.
    static std::map<QString, std::pair<Money, Money>> sums(const std::vector<AccountReviewLine> &lines)
    {
        std::map<QString, std::pair<Money, Money>> m;
        for (const AccountReviewLine &l : lines)
            m[l.code] = {l.debit, l.credit};
        return m;
    }
    ReportsCompany c;
};

TEST_F(AccountReviewTest, ChosenLinesNarrowTheNextLevelAndBackReturnsToTheLine)
{
    AccountReviewPath path;
    // No line is shown yet, so there are no chosen rows and the current row is -1.
    ASSERT_EQ(path.drill(c.dm->DB, period(), ReviewLevel::General, {}, -1, ReviewAccountFilter::All),
              AccountReviewPath::Outcome::Shown);
    const std::map<QString, std::pair<Money, Money>> generals = {
        {u"1101"_s, {Money(), rials(1200)}},
        {u"1102"_s, {rials(500), Money()}},
        {u"2101"_s, {rials(1000), rials(300)}},
    };
    EXPECT_EQ(sums(path.lines()), generals);
    EXPECT_EQ(path.lines()[2].debitBalance(), rials(700));
    EXPECT_EQ(path.lines()[0].creditBalance(), rials(1200));

    // Two general accounts chosen: only their subsidiaries.
    ASSERT_EQ(path.drill(c.dm->DB, period(), ReviewLevel::Subsidiary, {0, 1}, 1, ReviewAccountFilter::All),
              AccountReviewPath::Outcome::Shown);
    // The 500 of 1102 splits into 200 and 300; 2101 was not chosen, so 2101.1 must be absent.
    const std::map<QString, std::pair<Money, Money>> subsidiaries = {
        {u"1101.1"_s, {Money(), rials(1200)}},
        {u"1102.1"_s, {rials(200), Money()}},
        {u"1102.2"_s, {rials(300), Money()}},
    };
    EXPECT_EQ(sums(path.lines()), subsidiaries);
    // The first step now records the choice that led on from it: the codes joined by a comma, and
    // one fixed text in place of two names.
    EXPECT_EQ(path.steps()[0].codes, u"1101,1102"_s);
    EXPECT_EQ(path.steps()[0].description, u"بيش از يک حساب"_s);

    // A level already on the path changes nothing.
    EXPECT_EQ(path.drill(c.dm->DB, period(), ReviewLevel::General, {}, 0, ReviewAccountFilter::All),
              AccountReviewPath::Outcome::AlreadyOnPath);
    EXPECT_EQ(path.depth(), 2);

    // Nothing chosen: the current line.
    ASSERT_EQ(path.drill(c.dm->DB, period(), ReviewLevel::SubSubsidiary, {}, 1, ReviewAccountFilter::All),
              AccountReviewPath::Outcome::Shown);
    // Row 1 of the subsidiaries is 1102.1, so its 200 returns under 1102.1.2 and the 300 of 1102.2
    // stays out.
    EXPECT_EQ(sums(path.lines()), (std::map<QString, std::pair<Money, Money>>{{u"1102.1.2"_s, {rials(200), Money()}}}));
    EXPECT_EQ(path.steps()[1].codes, u"1102.1"_s);
    EXPECT_EQ(path.steps()[1].description, u"بانک ملت"_s);

    // Leaves the subsidiaries shown again, which the row indexes below count on. The return row is
    // the current row given to the drill being undone, here 1.
    ASSERT_TRUE(path.back());
    EXPECT_EQ(path.depth(), 2);
    EXPECT_EQ(path.returnRow(), 1);

    // 1101/1 has no detail accounts: the level is not entered.
    EXPECT_EQ(path.drill(c.dm->DB, period(), ReviewLevel::Detail, {0}, 0, ReviewAccountFilter::All),
              AccountReviewPath::Outcome::NoLines);
    EXPECT_EQ(path.depth(), 2);

    // The rows behind a chosen line, for the detail view.
    const BoundCondition rows = path.detailSelection(period(), {2});
    // Row 2 is 1102.2. Read at the general level it gives 1102 with 300, not its full 500: the
    // selection narrows the voucher rows, not just the list of accounts.
    EXPECT_EQ(sums(accountreview::readLevel(c.dm->DB, ReviewLevel::General, rows, ReviewAccountFilter::All)),
              (std::map<QString, std::pair<Money, Money>>{{u"1102"_s, {rials(300), Money()}}}));

    path.toStart();
    EXPECT_FALSE(path.back());
}

TEST_F(AccountReviewTest, AccountFilterSkipsGroupsAndReadsWholeUnits)
{
    AccountReviewPath path;
    ASSERT_EQ(path.drill(c.dm->DB, period(), ReviewLevel::Group, {}, -1, ReviewAccountFilter::DebitBalance),
              AccountReviewPath::Outcome::Shown);
    EXPECT_EQ(path.lines().size(), 2u) << "no filter on groups";
    // A refresh reads the level in place under another filter, without adding a step.
    EXPECT_EQ(path.refresh(c.dm->DB, period(), ReviewAccountFilter::All), AccountReviewPath::Outcome::Shown);
    ASSERT_EQ(path.drill(c.dm->DB, period(), ReviewLevel::General, {0, 1}, 0, ReviewAccountFilter::DebitBalance),
              AccountReviewPath::Outcome::Shown);
    // Both groups are chosen, so only the filter can drop a line: 1101 has a credit balance of
    // 1200 and goes, while 2101 stays with 700 debit.
    EXPECT_EQ(sums(path.lines()),
              (std::map<QString, std::pair<Money, Money>>{{u"1102"_s, {rials(500), Money()}},
                                                          {u"2101"_s, {rials(1000), rials(300)}}}));

    struct Case {
        ReviewAccountFilter filter;
        bool kept;
    };
    // The sides differ by 30 cents, less than one whole unit, so the line counts as a zero balance
    // and not as a debit balance. It still has turnover.
    AccountReviewLine line;
    line.debit = Money::fromCents(100040);
    line.credit = Money::fromCents(100010);
    for (const Case &k : {Case{ReviewAccountFilter::ZeroBalance, true}, Case{ReviewAccountFilter::WithBalance, false},
                          Case{ReviewAccountFilter::DebitBalance, false}, Case{ReviewAccountFilter::WithTurnover, true},
                          Case{ReviewAccountFilter::All, true}})
        EXPECT_EQ(accountreview::passes(k.filter, line), k.kept) << int(k.filter);
}

} // namespace

namespace {

TEST_F(AccountReviewTest, AccountTypesNarrowTheGeneralAccountsAndKeepEveryType)
{
    AccountReviewPath path;
    // The account filter leaves the type level alone: the credit-balance type stays.
    ASSERT_EQ(path.drill(c.dm->DB, period(), ReviewLevel::AccountType, {}, -1, ReviewAccountFilter::DebitBalance),
              AccountReviewPath::Outcome::Shown);
    // Type 1 adds 1102's 500 debit to 1101's 1200 credit, a credit balance of 700 that a debit
    // filter would drop if it applied here.
    EXPECT_EQ(sums(path.lines()), (std::map<QString, std::pair<Money, Money>>{{u"1"_s, {rials(500), rials(1200)}},
                                                                              {u"2"_s, {rials(1000), rials(300)}}}));
    EXPECT_EQ(path.lines()[1].name, u"بدهی"_s);
    EXPECT_EQ(accountreview::levelName(ReviewLevel::AccountType), u"سرگروه"_s);

    ASSERT_EQ(path.drill(c.dm->DB, period(), ReviewLevel::General, {}, 0, ReviewAccountFilter::All),
              AccountReviewPath::Outcome::Shown);
    EXPECT_EQ(sums(path.lines()), (std::map<QString, std::pair<Money, Money>>{{u"1101"_s, {Money(), rials(1200)}},
                                                                              {u"1102"_s, {rials(500), Money()}}}));
    EXPECT_EQ(path.steps()[0].codes, u"1"_s);
    EXPECT_EQ(path.steps()[0].description, u"دارایی"_s);

    // The voucher rows of the chosen type, as the detail view asks for them.
    path.back();
    // After the step back the indexes count types again, so row 1 is type 2 and its only
    // subsidiary is 2101.1.
    const BoundCondition rows = path.detailSelection(period(), {1});
    EXPECT_EQ(sums(accountreview::readLevel(c.dm->DB, ReviewLevel::Subsidiary, rows, ReviewAccountFilter::All)),
              (std::map<QString, std::pair<Money, Money>>{{u"2101.1"_s, {rials(1000), rials(300)}}}));
}

TEST_F(AccountReviewTest, AllYearsOpeningVoucherRuleLooksFromTheWorkingPeriodForEveryRangeButAll)
{
    // 1101 has 40 debit in 1402 and the 1403 opening voucher's 1000.
    struct Case {
        ReportRangeKind range;
        Money debit;
    };
    // By number, both amounts count: 40 + 1000 = 1040. With the range kind All the opening
    // voucher's 1000 is left out and 40 remains.
    for (const Case &k : {Case{ReportRangeKind::ByNumber, rials(1040)}, Case{ReportRangeKind::All, rials(40)}}) {
        SCOPED_TRACE(int(k.range));
        ReportChoice choice = standardPeriod();
        choice.range = k.range;
        choice.fromDate = 14030101;
        choice.allYears = true;
        ASSERT_TRUE(reportframe::checkChoice(choice).isEmpty());
        const BoundCondition rows = accountreview::reviewPeriod(c.dm->DB, choice);
        std::vector<AccountReviewLine> lines =
            accountreview::readLevel(c.dm->DB, ReviewLevel::General, rows, ReviewAccountFilter::All);
        // Guards the access to the first line below.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].code, u"1101"_s);
        EXPECT_EQ(lines[0].debit, k.debit);
    }
}

} // namespace
