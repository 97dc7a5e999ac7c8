// The comprehensive accounts report on a real company: where each voucher
// row's amounts land, the column modes against each other, the age columns,
// the account filter and the refusals.
#include "ReportsFixture.h"

#include "reports/ComprehensiveClosingVoucher.h"
#include "reports/ComprehensiveReport.h"

#include <map>

using namespace Qt::StringLiterals;
using namespace reportstest;
using L = ComprehensiveLevel;
using C = ComprehensiveColumns;

namespace {

// Fixture for the report tests: googletest makes a fresh instance per test, so each body starts
// with its own company `c`, already filled with the standard vouchers, and nothing a test changes
// reaches the next one.
class ComprehensiveReportTest : public ::testing::Test {
protected:
    void SetUp() override { addStandardVouchers(c); }
    // Builds a report that is expected to succeed. `choice` comes by value, so filling in its
    // dates leaves the caller's copy alone. The check is an EXPECT because ASSERT cannot be used
    // in a function that returns a value; a failed build is therefore reported with its refusal
    // text and the report is still returned.
    ComprehensiveReport build(ComprehensiveChoice choice, ReportChoice frame = standardPeriod())
    {
        // The choice has dates of its own, apart from the period passed as the third argument. A
        // missing start date makes both of them follow `frame`; a test that sets `fromDate` keeps
        // its own pair.
        if (!choice.fromDate) {
            choice.fromDate = frame.fromDate;
            choice.toDate = frame.toDate;
        }
        ComprehensiveReport r;
        EXPECT_EQ(r.build(c.dm->DB, choice, reportframe::build(frame).period), ComprehensiveReport::Outcome::Done)
            << r.refusal().toStdString();
        return r;
    }
    // The order of `levels` matters: position i of a row's key holds the value of level i, and the
    // depth of a row counts along the same list.
    static ComprehensiveChoice choice(std::vector<L> levels, C columns)
    {
        ComprehensiveChoice ch;
        ch.levels = std::move(levels);
        ch.columns = columns;
        return ch;
    }
    // Each row's key and its amounts summed into one signed figure by `sum`.
    template <typename F> static std::map<std::vector<qint64>, Money> byKey(const ComprehensiveReport &r, F sum)
    {
        std::map<std::vector<qint64>, Money> m;
        for (const ComprehensiveRow &row : r.rows())
            m[row.key] = sum(row);
        return m;
    }
    ReportsCompany c;
};

// Debit turnover less credit turnover of a four-column row, positive for a debit balance. It reads
// the first two amounts unchecked, so the row must come from a mode that has them in that order.
Money net(const ComprehensiveRow &r) { return r.amounts[0] - r.amounts[1]; }
// Adds up all the columns of a row. The pivots keep one signed figure per column, which makes this
// sum comparable with `net` of the four-column report.
Money sumAll(const ComprehensiveRow &r)
{
    Money s;
    for (Money m : r.amounts)
        s += m;
    return s;
}

TEST_F(ComprehensiveReportTest, AmountsLandAtTheDeepestLevelWithAValue)
{
    const ComprehensiveReport r = build(choice({L::General, L::Subsidiary, L::Detail}, C::FourColumns));
    // The map points into the rows of `r`, which is const and outlives it, so the pointers stay
    // valid through the test.
    std::map<std::vector<qint64>, const ComprehensiveRow *> rows;
    for (const ComprehensiveRow &row : r.rows())
        rows[row.key] = &row;
    // Fills the key positions for which a row has no value: the levels below a heading, or a
    // detail account that the voucher rows do not have.
    const qint64 N = ComprehensiveReport::NoValue;
    // `map::at` throws when the key is absent, so a missing row fails the test instead of yielding
    // a null pointer.
    const auto at = [&](qint64 a, qint64 b, qint64 d) { return rows.at(std::vector<qint64>{a, b, d}); };
    // 2101/1 has rows of detail accounts only: the subsidiary and general rows carry nothing.
    ASSERT_TRUE(rows.count(std::vector<qint64>{2101, 1, N}));
    EXPECT_EQ(at(2101, 1, N)->amounts[0], Money());
    EXPECT_EQ(at(2101, N, N)->amounts[0], Money());
    EXPECT_EQ(at(2101, 1, 1002)->amounts[1], rials(300));
    EXPECT_EQ(at(2101, 1, 1001)->amounts[0], rials(1000));
    // 1101/1 rows have no detail account: the subsidiary row carries them.
    EXPECT_EQ(at(1101, 1, N)->amounts[1], rials(1200));
    EXPECT_EQ(at(1101, 1, N)->amounts[3], rials(1200)); // the credit balance
    EXPECT_EQ(at(1101, N, N)->name, u"صندوق"_s);
    // The name of a second-level row is indented with ten spaces, so a comparison by plain name
    // has to trim it first.
    EXPECT_EQ(at(1101, 1, N)->name, QString(10, u' ') + u"صندوق ریالی"_s);
    // Tree order: a heading before its subtree.
    EXPECT_EQ(r.rows().front().key, (std::vector<qint64>{1101, N, N}));
    EXPECT_EQ(r.rows().front().depth, 1);
}

TEST_F(ComprehensiveReportTest, FoldCarriesTheSubtreeAndUnfoldGivesItBack)
{
    ComprehensiveReport r = build(choice({L::General, L::Subsidiary, L::SubSubsidiary}, C::FourColumns));
    // Finds a row's index by its full key, or -1. The ASSERTs below must come before the `size_t`
    // casts, where -1 would turn into a huge index.
    const auto rowOf = [&r](std::vector<qint64> key) {
        for (size_t i = 0; i < r.rows().size(); ++i)
            if (r.rows()[i].key == key)
                return int(i);
        return -1;
    };
    const qint64 N = ComprehensiveReport::NoValue;
    const int general = rowOf({1102, N, N}), sub = rowOf({1102, 1, N});
    ASSERT_GE(general, 0);
    ASSERT_GE(sub, 0);
    // 1102/2 debit 300 and 1102/1/2 debit 200 in the period.
    ASSERT_TRUE(r.fold(sub));
    EXPECT_EQ(r.rows()[size_t(sub)].amounts[0], rials(200));
    ASSERT_TRUE(r.fold(general));
    // 300 of 1102/2 plus 200 of 1102/1. The subsidiary is already folded and carries the 200 of
    // its own sub-row, so the sum shows that a folded subtree is counted once, not at both levels.
    EXPECT_EQ(r.rows()[size_t(general)].amounts[0], rials(500));
    EXPECT_EQ(r.rows()[size_t(general)].amounts[2], rials(500)); // the debit balance follows
    // Hidden follows from a folded heading above, while the row's own mark tells whether it is
    // folded itself; the two are checked separately.
    EXPECT_TRUE(r.isHidden(sub));
    ASSERT_TRUE(r.unfold(general));
    // The subsidiary shows again, still folded with its own total; its row below stays hidden.
    EXPECT_EQ(r.rows()[size_t(general)].amounts[0], Money());
    EXPECT_EQ(r.rows()[size_t(sub)].noShow, ComprehensiveReport::FoldedMark);
    EXPECT_EQ(r.rows()[size_t(sub)].amounts[0], rials(200));
    EXPECT_TRUE(r.isHidden(sub + 1));
    // Taken while the subsidiary is still folded. The same totals after folding and unfolding
    // everything show that they do not depend on the fold state, and that `foldAll` copes with a
    // row folded beforehand.
    const std::vector<Money> before = r.totals();
    r.foldAll();
    r.unfoldAll();
    for (const ComprehensiveRow &row : r.rows())
        EXPECT_TRUE(row.noShow.isEmpty());
    EXPECT_EQ(r.totals(), before);
}

TEST_F(ComprehensiveReportTest, EveryPivotsRowTotalEqualsTheFourColumnBalance)
{
    const std::vector<L> levels = {L::General, L::Subsidiary};
    // The reference figures, keyed by row. Comparing whole maps makes a pivot fail for a missing
    // or additional row as well as for a wrong amount.
    const auto four = byKey(build(choice(levels, C::FourColumns)), net);
    for (C pivot : {C::ByYear, C::ByQuarter, C::ByMonth, C::ByDay, C::ByType, C::ByGroup, C::ByGeneral, C::BySubsidiary}) {
        // `build` puts the standard dates into the choice here, which the date pivots need to lay
        // out their columns.
        const ComprehensiveReport r = build(choice(levels, pivot));
        EXPECT_EQ(byKey(r, sumAll), four) << int(pivot);
    }
    // The monthly pivot's columns run over the period's months.
    const ComprehensiveReport months = build(choice(levels, C::ByMonth));
    // Months 4 to 12 of 1403 make nine columns. The field name is built from year and month, with
    // no leading zero in the month.
    ASSERT_EQ(months.columns().size(), 9u);
    EXPECT_EQ(months.columns().front().field, u"M_1403_4"_s);
    EXPECT_EQ(months.columns().back().field, u"M_1403_12"_s);
}

TEST_F(ComprehensiveReportTest, LevelsInAnotherOrderGiveTheSameLeafSums)
{
    // Collects the net amount of each leaf row, which is depth 2 as the callers pass two levels.
    // `swap` turns the key round for the reversed order, so that both maps are keyed by the same
    // level first and can be compared directly.
    const auto leaves = [this](std::vector<L> levels, bool swap) {
        std::map<std::pair<qint64, qint64>, Money> m;
        const ComprehensiveReport r = build(choice(levels, C::FourColumns));
        for (const ComprehensiveRow &row : r.rows())
            if (row.depth == 2)
                m[swap ? std::pair{row.key[1], row.key[0]} : std::pair{row.key[0], row.key[1]}] = net(row);
        return m;
    };
    const auto a = leaves({L::General, L::Month}, false);
    EXPECT_EQ(a, leaves({L::Month, L::General}, true));
    // Guards against two empty maps passing as equal: six pairs of general account and month are
    // expected.
    EXPECT_EQ(a.size(), 6u);
    const auto b = leaves({L::Subsidiary, L::Voucher}, false);
    EXPECT_EQ(b, leaves({L::Voucher, L::Subsidiary}, true));
}

// A plain TEST, because the two age functions are static and need neither a company nor a built
// report.
TEST(ComprehensiveAges, BucketsAndOffsets)
{
    struct Case {
        qint64 age;
        // Expected period counted from 1; 0 means that the age belongs to no period, as for a
        // negative age or one above 300000. With 30 days, period 2 starts at 31, and 130 lies past
        // the fourth period's end at 120, so it falls in the last one.
        int period;
    };
    // 30 days, 5 periods: age 0 is the first period, above 120 days the fifth.
    for (const Case c : {Case{-4, 0}, Case{0, 1}, Case{30, 1}, Case{31, 2}, Case{120, 4}, Case{130, 5},
                         Case{300000, 5}, Case{300001, 0}})
        EXPECT_EQ(ComprehensiveReport::agePeriod(c.age, 30, 5), c.period) << c.age;
    // Opposite signs cancel from the last period backwards: the -120 first uses up the 100, then
    // 20 of the 50, which leaves 30 in the middle. Starting at the front would leave the 30 at the
    // end instead.
    std::vector<Money> d = {rials(-120), rials(50), rials(100)};
    ComprehensiveReport::offsetAges(d);
    EXPECT_EQ(d, (std::vector<Money>{Money(), rials(30), Money()}));
    // With no opposite sign there is nothing to offset, and the zero in between stays where it is.
    std::vector<Money> same = {rials(10), Money(), rials(5)};
    ComprehensiveReport::offsetAges(same);
    EXPECT_EQ(same, (std::vector<Money>{rials(10), Money(), rials(5)}));
}

TEST_F(ComprehensiveReportTest, AgeColumnsFromTheReferenceDate)
{
    ComprehensiveChoice ch = choice({L::General}, C::Ages);
    ch.referenceDate = 14030601;
    ch.ageDays = 30;
    ch.agePeriods = 5;
    const ComprehensiveReport r = build(ch);
    // Two leading columns, one for amounts not yet due, and the five periods. The age columns thus
    // start at index 2 and the last period is at 7.
    ASSERT_EQ(r.columns().size(), 8u);
    EXPECT_EQ(r.columns()[2].caption, u"مبلغ سررسيد نشده"_s);
    EXPECT_EQ(r.columns()[3].caption, u"زير 30 روز"_s);
    EXPECT_EQ(r.columns()[4].caption, u"31 الي 60 روز"_s);
    // The last period is open ended: its caption names the end of the fourth, 4 x 30 = 120 days.
    EXPECT_EQ(r.columns()[7].caption, u"بالاي 120 روز"_s);
    for (const ComprehensiveRow &row : r.rows()) {
        if (row.key[0] == 1102) {
            // 300 dated 1403/05/10 (22 days) and 200 on the reference date.
            EXPECT_EQ(row.amounts[3], rials(500));
        }
        if (row.key[0] == 2101) {
            // 300 credit 22 days old; 1000 debit on 1403/12/29, not yet due.
            EXPECT_EQ(row.amounts[2], rials(1000));
            // Age columns are signed, so a credit shows as a negative amount.
            EXPECT_EQ(row.amounts[3], rials(-300));
        }
    }
}

TEST_F(ComprehensiveReportTest, AccountFilterKeepsHeadingsOfKeptRows)
{
    ComprehensiveChoice ch = choice({L::General, L::Subsidiary}, C::TwoColumns);
    ch.show = ComprehensiveShow::DebitBalance;
    const ComprehensiveReport r = build(ch);
    // A vector instead of a set, so that the order of the kept rows is checked along with their
    // presence.
    std::vector<std::pair<qint64, qint64>> keys;
    for (const ComprehensiveRow &row : r.rows())
        keys.emplace_back(row.key[0], row.key[1]);
    const qint64 N = ComprehensiveReport::NoValue;
    // 1101/1 has a credit balance and goes with its heading; 2101/1 is debit 700.
    const std::vector<std::pair<qint64, qint64>> expected = {{1102, N}, {1102, 1}, {1102, 2}, {2101, N}, {2101, 1}};
    EXPECT_EQ(keys, expected);
}

TEST_F(ComprehensiveReportTest, BadChoicesAreRefusedAndACancelLeavesNothing)
{
    struct Case {
        ComprehensiveChoice choice;
        QString message;
    };
    ComprehensiveChoice noLevel;
    ComprehensiveChoice reversed = choice({L::General}, C::ByMonth);
    reversed.fromDate = 14030901;
    reversed.toDate = 14030301;
    // The reference date is valid here, which leaves the zero day count as the reason for the
    // refusal.
    ComprehensiveChoice noDays = choice({L::General}, C::Ages);
    noDays.ageDays = 0;
    noDays.referenceDate = 14030601;
    for (const Case &k : {Case{noLevel, u"سطوح مورد نظر جهت تهيه گزارش انتخاب نشده است"_s},
                          Case{reversed, u"تاريخ شروع و پايان دوره جهت ستون بندي بدرستي تعريف نشده است"_s},
                          Case{noDays, u"تعداد روز بدرستي تعريف نشده است"_s}}) {
        ComprehensiveReport r;
        // Calls the report directly, since the fixture's `build` expects success and would fill in
        // missing dates.
        EXPECT_EQ(r.build(c.dm->DB, k.choice, reportframe::build(standardPeriod()).period),
                  ComprehensiveReport::Outcome::Refused);
        EXPECT_EQ(r.refusal(), k.message);
        EXPECT_TRUE(r.rows().empty());
        EXPECT_FALSE(r.isBuilt());
    }
    ComprehensiveReport r;
    // The callback returns true to go on. The first question gets 1 < 2 and continues, the second
    // gets 2 < 2 and cancels, so the build stops after it has begun.
    int asked = 0;
    EXPECT_EQ(r.build(c.dm->DB, choice({L::General, L::Voucher}, C::TwoColumns),
                      reportframe::build(standardPeriod()).period, [&] { return ++asked < 2; }),
              ComprehensiveReport::Outcome::Cancelled);
    EXPECT_TRUE(r.rows().empty());
    EXPECT_FALSE(r.isBuilt());
    // A period without vouchers builds an empty report.
    ReportChoice empty = standardPeriod();
    // Ten days before the standard period. The helper expects the outcome Done, so an empty period
    // counts as a success and not as a refusal.
    empty.fromDate = 14030301;
    empty.toDate = 14030310;
    const ComprehensiveReport none = build(choice({L::General}, C::FourColumns), empty);
    EXPECT_TRUE(none.rows().empty());
}

} // namespace

namespace {

TEST_F(ComprehensiveReportTest, ClosingVoucherReversesTheShownBalances)
{
    ComprehensiveReport r = build(choice({L::General, L::Subsidiary}, C::TwoColumns));
    QString refusal;
    const std::vector<ClosingVoucherRow> rows = comprehensiveclosing::plan(c.dm->DB, r, &refusal);
    ASSERT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    std::map<std::pair<int, int>, std::pair<Money, Money>> got;
    // Headings without amounts give no voucher row, which is why four entries are expected from a
    // report that also has general rows.
    for (const ClosingVoucherRow &v : rows)
        got[{v.kcod, v.mcod}] = {v.debit, v.credit};
    // 1101/1 a credit balance of 1200 becomes a debit; 1102/1 and 1102/2 debit balances become credits;
    // 2101/1: debit 1000, credit 300 in the period: a debit balance of 700.
    const std::map<std::pair<int, int>, std::pair<Money, Money>> expected = {
        {{1101, 1}, {rials(1200), Money()}},
        {{1102, 1}, {Money(), rials(200)}},
        {{1102, 2}, {Money(), rials(300)}},
        {{2101, 1}, {Money(), rials(700)}},
    };
    EXPECT_EQ(got, expected);
    // A folded general account carries amounts without a subsidiary code.
    for (int i = 0; i < int(r.rows().size()); ++i)
        if (r.rows()[size_t(i)].key[0] == 1102 && r.rows()[size_t(i)].depth == 1)
            ASSERT_TRUE(r.fold(i));
    // One unusable row empties the whole plan; the voucher is not issued with that row left out.
    EXPECT_TRUE(comprehensiveclosing::plan(c.dm->DB, r, &refusal).empty());
    EXPECT_EQ(refusal, u"رديف 2كد حساب معين وارد نشده است"_s);
    // Other modes and levels are refused.
    EXPECT_TRUE(comprehensiveclosing::plan(c.dm->DB, build(choice({L::General, L::Subsidiary}, C::ByYear)), &refusal).empty());
    // The same string receives the reason of each call, so it is checked before the next `plan`
    // replaces it.
    EXPECT_EQ(refusal, u"نوع گزارش بايد بصورت دو ستوني يا چهار ستوني باشد"_s);
    EXPECT_TRUE(comprehensiveclosing::plan(c.dm->DB, build(choice({L::Subsidiary}, C::TwoColumns)), &refusal).empty());
    EXPECT_EQ(refusal, u"سطح كل انتخاب نشده است، براي صدور سند حسابداري انتخاب سطح کل اجباري است"_s);
}

} // namespace

namespace {

TEST_F(ComprehensiveReportTest, TotalRowsSumTheShownRowsAndStayOutOfFoldsAndTheVoucher)
{
    ComprehensiveReport r = build(choice({L::General, L::Subsidiary}, C::FourColumns));
    // Total rows are appended behind the report rows, so this count is also the index of the first
    // blank row.
    const size_t reportRows = r.rows().size();
    int bank = -1;
    for (int i = 0; i < int(r.rows().size()); ++i)
        if (r.rows()[size_t(i)].key[0] == 1102 && r.rows()[size_t(i)].depth == 1)
            bank = i;
    ASSERT_GE(bank, 0);
    ASSERT_TRUE(r.fold(bank));
    const std::vector<Money> before = r.totals();
    // Each call appends a blank row and a total row. The second call is given row numbers that
    // include the first pair.
    r.appendTotalRows(r.shownRows());
    r.appendTotalRows(r.shownRows());
    ASSERT_EQ(r.rows().size(), reportRows + 4);
    for (size_t pair : {reportRows, reportRows + 2}) {
        const ComprehensiveRow &blank = r.rows()[pair], &total = r.rows()[pair + 1];
        EXPECT_TRUE(blank.totalRow && total.totalRow);
        EXPECT_EQ(blank.noShow, ComprehensiveReport::TotalMark);
        EXPECT_TRUE(blank.name.isEmpty());
        EXPECT_EQ(total.name, u"جمع كل"_s);
        // The folded heading carries its subsidiaries; the first pair is not counted again.
        EXPECT_EQ(total.amounts, before);
    }
    EXPECT_EQ(r.totals(), before);
    EXPECT_EQ(before[0], rials(1500)); // debit turnover of the period: 1000 + 300 + 200
    // Only the given rows count: the bank's folded row alone.
    EXPECT_EQ(r.totalsOf({bank})[0], rials(500));
    // Total rows neither fold nor stop the folding of the rows above them.
    EXPECT_FALSE(r.fold(int(reportRows) + 1));
    ASSERT_TRUE(r.unfold(bank));
    r.foldAll();
    r.unfoldAll();
    EXPECT_EQ(r.totals(), before);
    // `unfoldAll` clears the fold marks but has to leave this one, which is what identifies a
    // total row.
    EXPECT_EQ(r.rows()[reportRows + 1].noShow, ComprehensiveReport::TotalMark);
    // The closing voucher takes the given rows in their order and never a total row.
    QString refusal;
    // Without a list of rows the plan covers the report's own rows: the four subsidiaries, in
    // spite of the four rows appended behind them.
    const std::vector<ClosingVoucherRow> all = comprehensiveclosing::plan(c.dm->DB, r, &refusal);
    ASSERT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    EXPECT_EQ(all.size(), 4u);
    std::vector<int> reversed = r.shownRows();
    std::reverse(reversed.begin(), reversed.end());
    std::vector<int> subsidiaryRows;
    for (int i : reversed)
        if (r.rows()[size_t(i)].depth == 2 && r.rows()[size_t(i)].key[0] != 1102)
            subsidiaryRows.push_back(i);
    // A total row is put into the list on purpose; the plan must skip it, leaving two rows of the
    // three given.
    subsidiaryRows.push_back(int(reportRows) + 1);
    const std::vector<ClosingVoucherRow> some = comprehensiveclosing::plan(c.dm->DB, r, subsidiaryRows, &refusal);
    ASSERT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    ASSERT_EQ(some.size(), 2u);
    // The list was reversed, so 2101 comes before 1101: the plan follows the given order and does
    // not sort.
    EXPECT_EQ(some[0].kcod, 2101);
    EXPECT_EQ(some[1].kcod, 1101);
}

} // namespace
