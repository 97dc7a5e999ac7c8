/*
 * Builds trial balances from a company database filled with a standard set of vouchers and
 * compares rows, names and totals with amounts worked out by hand. A report choice is checked,
 * turned into the conditions of the prior and period passes, and read through a TrialBalanceSource
 * into a TrialBalance; most tests then vary one choice and look at one account. The tree tests
 * keep one built balance and fold and unfold it in place, so there the order of the calls matters.
 * The last test leaves the balance aside and checks the first and last serials and dates of
 * voucher ranges.
 */
#include "ReportsFixture.h"

using namespace Qt::StringLiterals;
using namespace reportstest;

namespace {

// googletest makes a new fixture for each test, so a test may add vouchers to its company or
// change a choice without touching the next one.
class TrialBalanceTest : public ::testing::Test {
protected:
    void SetUp() override { addStandardVouchers(company); }

    // The checks in here are EXPECTs because ASSERT needs a function returning void. After a
    // failed build the balance is still returned, and the caller has to cope with missing rows.
    // The frame is taken by value, so a test can alter its own choice and build again.
    TrialBalance build(const TrialBalanceChoice &choice, ReportChoice frame = standardPeriod())
    {
        EXPECT_TRUE(reportframe::checkChoice(frame).isEmpty());
        ReportYears years;
        // The years are read from the database only for a choice that needs them; otherwise the
        // conditions are made from an empty ReportYears.
        if (reportframe::needsYears(frame))
            years = reportframe::readYears(company.dm->DB, frame);
        TrialBalanceSource source(company.dm->DB);
        TrialBalance tb;
        EXPECT_EQ(tb.build(source, choice, reportframe::build(frame, years)), TrialBalance::Outcome::Done);
        return tb;
    }

    static TrialBalanceChoice at(TrialLevel level, bool tree = false)
    {
        TrialBalanceChoice c;
        c.level = level;
        c.tree = tree;
        return c;
    }

    // The leaf row of one account (parents left aside).
    static const TrialBalanceRow *find(const TrialBalance &tb, int kcod, int mcod, qint64 tcod = 0, int currency = 0)
    {
        // Parents are skipped because they can bear the same codes as a leaf: with the tree at the
        // sub-subsidiary level, 1102/1 is a parent whose tcod is 0. The defaults ask for the row
        // without a sub-subsidiary and with currency 0. The pointer leads into tb's own rows and
        // is good only while tb lives and is not rebuilt.
        for (const TrialBalanceRow &r : tb.rows())
            if (!r.parent && r.kcod == kcod && r.mcod == mcod && r.tcod == tcod && r.currency == currency)
                return &r;
        return nullptr;
    }

    ReportsCompany company;
};

TEST_F(TrialBalanceTest, SubsidiaryLevelWithTheTreeOfParentsNamedFromTheChart)
{
    const TrialBalance tb = build(at(TrialLevel::Subsidiary, true));
    struct Expected {
        int grup, kcod, mcod;
        bool parent;
        QString name;
        qint64 ggdd, ggdc, gtdd, gtdc;
    };
    // The leaves balance in both passes: 1000 + 500 against 500 + 1000 before the period, 200 +
    // 300 + 1000 against 1200 + 300 inside it, 1500 on each side. Parents are open here and show
    // zeros, so no amount appears twice.
    const std::vector<Expected> expected = {
        {11, 0, 0, true, u"دارایی جاری"_s, 0, 0, 0, 0},
        {11, 1101, 0, true, u"     صندوق"_s, 0, 0, 0, 0},
        {11, 1101, 1, false, u"          صندوق ریالی"_s, 1000, 500, 0, 1200},
        {11, 1102, 0, true, u"     بانک"_s, 0, 0, 0, 0},
        {11, 1102, 1, false, u"          بانک ملت"_s, 500, 0, 200, 0},   // before and inside the period
        {11, 1102, 2, false, u"          بانک صادرات"_s, 0, 0, 300, 0},  // only inside the period
        {21, 0, 0, true, u"بدهی جاری"_s, 0, 0, 0, 0},
        {21, 2101, 0, true, u"     حسابهای پرداختنی"_s, 0, 0, 0, 0},
        {21, 2101, 1, false, u"          اشخاص"_s, 0, 1000, 1000, 300},
    };
    // Fatal on purpose: the loop indexes both lists by the same i.
    ASSERT_EQ(tb.rows().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const TrialBalanceRow &r = tb.rows()[i];
        const Expected &e = expected[i];
        EXPECT_EQ(std::tuple(r.grup, r.kcod, r.mcod, r.parent), std::tuple(e.grup, e.kcod, e.mcod, e.parent)) << i;
        EXPECT_EQ(r.name, e.name) << i;
        EXPECT_EQ(r.ggdd, rials(e.ggdd)) << i;
        EXPECT_EQ(r.ggdc, rials(e.ggdc)) << i;
        EXPECT_EQ(r.gtdd, rials(e.gtdd)) << i;
        EXPECT_EQ(r.gtdc, rials(e.gtdc)) << i;
    }
    // Balances of the cash account: 1000 - 500 before, 1200 credit inside, 700 credit at the end.
    const TrialBalanceRow &cash = tb.rows()[2];
    // A net amount fills one side and leaves the other at zero.
    EXPECT_EQ(cash.mgdd, rials(500));
    EXPECT_EQ(cash.mgdc, Money());
    EXPECT_EQ(cash.mtdc, rials(1200));
    // These are gross sums of both passes, 1000 + 0 debit and 500 + 1200 credit; the end balance
    // below is their difference, 700 on the credit side.
    EXPECT_EQ(cash.gpdd, rials(1000));
    EXPECT_EQ(cash.gpdc, rials(1700));
    EXPECT_EQ(cash.mpdd, Money());
    EXPECT_EQ(cash.mpdc, rials(700));
}

TEST_F(TrialBalanceTest, EveryLevelBalancesAndCarriesTheSameTotals)
{
    std::optional<TrialBalanceTotals> first;
    for (int level = 0; level <= 5; ++level)
        for (bool reversed : {false, true}) {
            // The reversed order is tried at level 5 alone, which makes seven balances in all.
            if (reversed && level != 5)
                continue;
            TrialBalanceChoice c = at(TrialLevel(level), true);
            c.reversed = reversed;
            const TrialBalance tb = build(c);
            const TrialBalanceTotals t = tb.totals();
            // Balanced vouchers must give equal sides however the rows are grouped, so a row lost
            // or counted twice at one level shows up here.
            EXPECT_EQ(t.mpdd, t.mpdc) << level;
            EXPECT_EQ(t.gtdd, t.gtdc) << level;
            EXPECT_EQ(t.ggdd, t.ggdc) << level;
            EXPECT_EQ(t.mgdd, t.mgdc) << level;
            // The first level built becomes the yardstick, and its own total is pinned to a known
            // amount so that the levels cannot agree on a wrong one.
            if (!first) {
                first = t;
                EXPECT_EQ(t.gpdd, rials(3000)); // 1500 before, 1500 inside
                continue;
            }
            // Gross columns do not depend on the level, but netted ones do: cash at 700 credit and
            // bank at 1000 debit are two general rows, yet one debit of 300 in group 11. So mpdd
            // and mgdd are not compared between levels.
            EXPECT_EQ(t.gpdd, first->gpdd) << level;
            EXPECT_EQ(t.gtdd, first->gtdd) << level;
            EXPECT_EQ(t.ggdd, first->ggdd) << level;
        }
}

TEST_F(TrialBalanceTest, AGeneratedYearBalancesAtEveryLevelToTheRial)
{
    // The generated vouchers come on top of the standard ones from SetUp.
    VoucherMaker maker(company.dm->DB, 100);
    addGeneratedYear(maker, 300);
    std::optional<TrialBalanceTotals> first;
    for (int level = 0; level <= 5; ++level) {
        TrialBalanceChoice c = at(TrialLevel(level), true);
        c.columns = TrialColumns::Twelve;
        const TrialBalanceTotals t = build(c).totals();
        EXPECT_EQ(t.mpdd, t.mpdc) << level;
        EXPECT_EQ(t.mgdd, t.mgdc) << level;
        EXPECT_EQ(t.mtdd, t.mtdc) << level;
        EXPECT_EQ(t.gpdd, t.gpdc) << level;
        if (first) {
            EXPECT_EQ(t.ggdd, first->ggdd) << level;
            EXPECT_EQ(t.gtdd, first->gtdd) << level;
            EXPECT_EQ(t.gtdc, first->gtdc) << level;
        } else {
            first = t;
            // Without this an empty balance would pass, as zero equals zero in every comparison
            // above.
            EXPECT_GT(t.gtdd, Money());
        }
    }
}

TEST_F(TrialBalanceTest, LevelsKeyAndNameTheirRows)
{
    const TrialBalance sub = build(at(TrialLevel::SubSubsidiary, true));
    // A subsidiary without sub-subsidiaries is its own row; one with them gets a parent from the chart.
    const TrialBalanceRow *cash = find(sub, 1101, 1);
    ASSERT_TRUE(cash);
    EXPECT_EQ(cash->name, u"           صندوق ریالی"_s); // 11 blanks
    // 1102/1 is split here, so its amounts sit on rows with a tcod of their own.
    const TrialBalanceRow *current = find(sub, 1102, 1, 2);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->name, u"               جاری دو"_s); // 15 blanks
    EXPECT_EQ(current->gtdd, rials(200)); // the temporary voucher stays out
    // find() leaves parents aside, so this one is looked up by hand.
    const auto parentOf = std::find_if(sub.rows().begin(), sub.rows().end(), [](const TrialBalanceRow &r) {
        return r.parent && r.kcod == 1102 && r.mcod == 1;
    });
    ASSERT_NE(parentOf, sub.rows().end());
    EXPECT_EQ(parentOf->name, u"          بانک ملت"_s);

    const TrialBalance detail = build(at(TrialLevel::Detail, true)); // never parents
    ASSERT_EQ(detail.rows().size(), 3u);
    // Amounts posted without a detail account are gathered in one row under code 0, which sorts
    // first.
    EXPECT_EQ(detail.rows()[0].bcod, 0);
    EXPECT_EQ(detail.rows()[1].bcod, 1001);
    EXPECT_EQ(detail.rows()[1].name, u"علی رضایی"_s);
    EXPECT_EQ(detail.rows()[1].ggdc, rials(1000));
    EXPECT_EQ(detail.rows()[1].gtdd, rials(1000));
    EXPECT_EQ(detail.rows()[2].gtdc, rials(300));

    // The tree is asked for here too, but this level gives none; the depth shows only in the 20
    // blanks before the detail account's name.
    const TrialBalance both = build(at(TrialLevel::AccountDetail, true));
    const auto ali = std::find_if(both.rows().begin(), both.rows().end(),
                                  [](const TrialBalanceRow &r) { return r.bcod == 1001; });
    ASSERT_NE(ali, both.rows().end());
    EXPECT_EQ(ali->name, QString(20, u' ') + u"علی رضایی"_s);
    EXPECT_FALSE(std::any_of(both.rows().begin(), both.rows().end(), [](const auto &r) { return r.parent; }));

    TrialBalanceChoice rev = at(TrialLevel::AccountDetail);
    rev.reversed = true;
    const TrialBalance reversed = build(rev);
    ASSERT_FALSE(reversed.rows().empty());
    EXPECT_EQ(reversed.rows().front().bcod, 0); // keyed by the detail account first
    EXPECT_EQ(reversed.rows().back().bcod, 1002);
    // With the order reversed the subsidiary becomes the inner part of the key, so the row bears
    // its name, with 8 blanks.
    EXPECT_EQ(reversed.rows().back().name, QString(8, u' ') + u"اشخاص"_s);

    TrialBalanceChoice latin = at(TrialLevel::General, true);
    latin.names = TrialNames::Latin;
    const TrialBalance named = build(latin);
    // The tree is on, so the first row is the group's parent and not a general account.
    EXPECT_EQ(named.rows().front().name, u"Current assets"_s); // the group parent from the chart's Latin name
}

TEST_F(TrialBalanceTest, StatesAndOpeningAndClosingVouchers)
{
    ReportChoice onlyFinal = standardPeriod();
    onlyFinal.confirmedVouchers = false;
    onlyFinal.draftVouchers = false;
    const TrialBalance f = build(at(TrialLevel::Subsidiary), onlyFinal);
    const TrialBalanceRow *cash = find(f, 1101, 1);
    ASSERT_TRUE(cash);
    // The opening voucher's 1000 debit is not final and drops out, and the period's credit falls
    // from 1200 to 1000.
    EXPECT_EQ(std::tuple(cash->ggdd, cash->ggdc, cash->gtdc), std::tuple(Money(), rials(500), rials(1000)));
    EXPECT_FALSE(find(f, 1102, 2)); // its only voucher is a draft

    ReportChoice none = standardPeriod();
    none.finalVouchers = none.confirmedVouchers = none.draftVouchers = false;
    // The tree is on as well: with no leaf rows there must be no parents either.
    EXPECT_TRUE(build(at(TrialLevel::Subsidiary, true), none).rows().empty());

    ReportChoice noOpening = standardPeriod();
    noOpening.openingVoucher = false;
    // Cash has no debit before the period but the opening voucher's 1000, so nothing is left.
    EXPECT_EQ(find(build(at(TrialLevel::Subsidiary), noOpening), 1101, 1)->ggdd, Money());

    ReportChoice noClosing = standardPeriod();
    noClosing.closingVoucher = false;
    // The closing voucher credits cash with 1000 of the period's 1200.
    EXPECT_EQ(find(build(at(TrialLevel::Subsidiary), noClosing), 1101, 1)->gtdc, rials(200));

    // From the first day the opening voucher is period turnover, unless it is counted before the period.
    ReportChoice fromStart = standardPeriod();
    // Dates are whole numbers in year, month, day order, so this is 1403/01/01 and no day of the
    // year lies before the period.
    fromStart.fromDate = 14030101;
    EXPECT_EQ(find(build(at(TrialLevel::Subsidiary), fromStart), 1101, 1)->gtdd, rials(1000));
    fromStart.openingBeforePeriod = true;
    // The same 1000 must move from gtdd to ggdd, not be counted in both.
    const TrialBalance moved = build(at(TrialLevel::Subsidiary), fromStart);
    EXPECT_EQ(find(moved, 1101, 1)->gtdd, Money());
    EXPECT_EQ(find(moved, 1101, 1)->ggdd, rials(1000));

    // All years: only the first year's opening voucher counts (there is none in 1402).
    ReportChoice allYears = standardPeriod();
    allYears.range = ReportRangeKind::All;
    allYears.allYears = true;
    const TrialBalanceRow *all = find(build(at(TrialLevel::Subsidiary), allYears), 1101, 1);
    EXPECT_EQ(all->gtdd, rials(40)); // 1402's voucher; the 1403 opening voucher is left out
}

TEST_F(TrialBalanceTest, RialCurrencyKindGivesARowPerCurrency)
{
    TrialBalanceChoice c = at(TrialLevel::Subsidiary, true);
    c.columns = TrialColumns::RialCurrency;
    const TrialBalance tb = build(c);
    // The single cash row of the other column kinds splits by currency: 120 in dollars, 80 in
    // euros and 1000 in rials add up to the same 1200 credit.
    const TrialBalanceRow *dollar = find(tb, 1101, 1, 0, 1);
    const TrialBalanceRow *euro = find(tb, 1101, 1, 0, 2);
    const TrialBalanceRow *rial = find(tb, 1101, 1, 0, 0);
    ASSERT_TRUE(dollar && euro && rial);
    EXPECT_EQ(dollar->currencyName, u"دلار"_s);
    EXPECT_EQ(euro->currencyName, u"یورو"_s);
    EXPECT_EQ(dollar->ggdc, rials(7)); // the period's currency turnover
    EXPECT_EQ(dollar->gtdc, rials(120));
    EXPECT_EQ(euro->ggdc, rials(3));
    EXPECT_EQ(euro->gtdc, rials(80));
    EXPECT_EQ(rial->gtdc, rials(1000));
    // A rial row has no foreign amount, so the currency column stays zero. The filter below goes
    // by this: 1101/1 without a currency disappears, while its dollar row stays.
    EXPECT_EQ(rial->ggdc, Money());

    c.show = TrialShow::CurrencyTurnover;
    const TrialBalance only = build(c);
    EXPECT_FALSE(find(only, 1101, 1, 0, 0));
    EXPECT_TRUE(find(only, 1101, 1, 0, 1));
    EXPECT_TRUE(find(only, 1102, 1, 0, 2));
    EXPECT_FALSE(find(only, 2101, 1, 0, 0));
}

TEST_F(TrialBalanceTest, DisplayFilterKeepsTheRowsItNames)
{
    struct Case {
        TrialShow show;
        std::vector<std::pair<int, int>> kept;
    };
    // The debit and credit filters compare turnover inside the period. 2101/1 has 1000 debit
    // against 300 credit and counts as debit, although its balance at the end is 300 credit.
    const std::vector<Case> cases = {
        {TrialShow::All, {{1101, 1}, {1102, 1}, {1102, 2}, {2101, 1}}},
        {TrialShow::BalanceInPeriod, {{1101, 1}, {1102, 1}, {1102, 2}, {2101, 1}}},
        // Debit turnover inside the period, whatever the balance before it.
        {TrialShow::DebitBalance, {{1102, 1}, {1102, 2}, {2101, 1}}},
        {TrialShow::CreditBalance, {{1101, 1}}},
    };
    for (const Case &c : cases) {
        TrialBalanceChoice choice = at(TrialLevel::Subsidiary);
        choice.show = c.show;
        const TrialBalance tb = build(choice);
        std::vector<std::pair<int, int>> kept;
        for (const TrialBalanceRow &r : tb.rows())
            kept.emplace_back(r.kcod, r.mcod);
        // Whole lists are compared, so the order of the rows is checked along with their choice.
        EXPECT_EQ(kept, c.kept) << int(c.show);
    }
    // The exact comparisons on rows of their own.
    TrialBalanceRow settled;
    // 100 debit before and 100 credit inside cancel out at the end, but the period by itself is
    // out of balance by 100, so the two filters disagree on this row.
    settled.ggdd = rials(100);
    settled.gtdc = rials(100);
    EXPECT_FALSE(trialbalance::keepsRow(TrialShow::BalanceAtEnd, settled));
    EXPECT_TRUE(trialbalance::keepsRow(TrialShow::BalanceInPeriod, settled));
    // One hundredth more than 100 rials: the smallest remainder already counts as a balance.
    settled.gtdc = Money::fromCents(10001);
    EXPECT_TRUE(trialbalance::keepsRow(TrialShow::BalanceAtEnd, settled));
    TrialBalanceRow balanced;
    // With equal turnover neither side is larger, so the row is neither debit nor credit.
    balanced.gtdd = balanced.gtdc = rials(5);
    EXPECT_FALSE(trialbalance::keepsRow(TrialShow::BalanceInPeriod, balanced));
    EXPECT_FALSE(trialbalance::keepsRow(TrialShow::DebitBalance, balanced));
    EXPECT_FALSE(trialbalance::keepsRow(TrialShow::CreditBalance, balanced));
}

TEST_F(TrialBalanceTest, BuildingTwiceGivesTheSameRows)
{
    TrialBalanceSource source(company.dm->DB);
    const ReportConditions cond = reportframe::build(standardPeriod());
    TrialBalance tb;
    ASSERT_EQ(tb.build(source, at(TrialLevel::SubSubsidiary, true), cond), TrialBalance::Outcome::Done);
    // A copy, since the second build replaces the rows inside tb.
    const auto first = tb.rows();
    ASSERT_EQ(tb.build(source, at(TrialLevel::SubSubsidiary, true), cond), TrialBalance::Outcome::Done);
    ASSERT_EQ(tb.rows().size(), first.size());
    // Serials must start at 1 again in the second build instead of running on. The minimum is
    // taken so that the test need not know which row bears the first one.
    int smallest = INT_MAX;
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(tb.rows()[i].name, first[i].name);
        EXPECT_EQ(tb.rows()[i].serial, first[i].serial);
        EXPECT_EQ(tb.rows()[i].mpdc, first[i].mpdc);
        smallest = std::min(smallest, tb.rows()[i].serial);
    }
    EXPECT_EQ(smallest, 1);
}

TEST_F(TrialBalanceTest, CancelledBuildLeavesNoRows)
{
    TrialBalanceSource source(company.dm->DB);
    TrialBalance tb;
    // Two polls let the build go on and the third stops it.
    int polls = 0;
    const auto outcome = tb.build(source, at(TrialLevel::Subsidiary, true), reportframe::build(standardPeriod()),
                                  [&] { return ++polls < 3; });
    EXPECT_EQ(outcome, TrialBalance::Outcome::Cancelled);
    EXPECT_TRUE(tb.rows().empty());
    EXPECT_FALSE(tb.isBuilt());
}

// Rows at the sub-subsidiary level with the tree (see the vouchers):
//  0 group 11, 1 general 1101, 2 cash 1101/1, 3 general 1102, 4 subsidiary 1102/1 (parent),
//  5 1102/1/1, 6 1102/1/2, 7 1102/2, 8 group 21, 9 general 2101, 10 2101/1
class TrialBalanceTreeTest : public TrialBalanceTest {
protected:
    // The base class must run first, because the build reads the vouchers it adds. The tests below
    // address rows by number, so their places are asserted here; a fatal failure in SetUp keeps
    // the test body from running on wrong rows.
    void SetUp() override
    {
        TrialBalanceTest::SetUp();
        tb = build(at(TrialLevel::SubSubsidiary, true));
        ASSERT_EQ(tb.rows().size(), 11u);
        ASSERT_EQ(std::tuple(tb.rows()[3].kcod, tb.rows()[3].mcod), std::tuple(1102, 0));
        ASSERT_EQ(std::tuple(tb.rows()[4].kcod, tb.rows()[4].mcod, tb.rows()[4].parent), std::tuple(1102, 1, true));
    }
    // One character a row, in row order: "+" for a folded parent, "-" for one opened again, "1"
    // for a hidden row, and "." where no mark was set, which includes parents never touched.
    QString marks() const
    {
        QString s;
        for (const TrialBalanceRow &r : tb.rows())
            s += r.noshow.isEmpty() ? u"."_s : r.noshow;
        return s;
    }
    TrialBalance tb;
};

TEST_F(TrialBalanceTreeTest, FoldingAGeneralAccountCarriesItsRowsAndUnfoldingGivesThemBack)
{
    // Row 3 is the bank, 1102, and rows 4 to 7 are below it. It takes over their sums, 500 before
    // the period and 200 + 300 inside, while the totals keep counting the hidden leaves and must
    // not add the carried amounts.
    ASSERT_TRUE(tb.toggle(3));
    EXPECT_EQ(marks(), u"...+1111..."_s);
    const TrialBalanceRow &bank = tb.rows()[3];
    EXPECT_EQ(bank.ggdd, rials(500));
    EXPECT_EQ(bank.gtdd, rials(500));
    EXPECT_EQ(bank.mpdd, rials(1000));
    EXPECT_EQ(tb.totals().gpdd, rials(3000)); // hidden rows leave the totals as they were

    // Once its rows are visible again the parent must go back to zero, or its amounts would be
    // shown twice.
    ASSERT_TRUE(tb.toggle(3));
    EXPECT_EQ(marks(), u"...-......."_s);
    EXPECT_EQ(tb.rows()[3].gtdd, Money());
    EXPECT_EQ(tb.rows()[3].mpdd, Money());
}

TEST_F(TrialBalanceTreeTest, AnInnerFoldSurvivesUnfoldingTheOuterParent)
{
    ASSERT_TRUE(tb.toggle(6)); // a leaf folds its parent, the subsidiary
    EXPECT_EQ(marks(), u"....+11...."_s);
    EXPECT_EQ(tb.rows()[4].gtdd, rials(200));
    // Row 4 is folded and carries 200 of its own. The outer sum is still 200 + 300 = 500, so a
    // folded parent is not added on top of its leaves. Its collapse flag keeps the inner fold
    // while it is hidden itself.
    ASSERT_TRUE(tb.toggle(3));
    EXPECT_EQ(tb.rows()[4].collapse, u"Y"_s);
    EXPECT_EQ(tb.rows()[3].gtdd, rials(500));
    // Opening the bank shows rows 4 and 7 but leaves 5 and 6 hidden; row 4 keeps its carried sums
    // and only row 3 is cleared.
    ASSERT_TRUE(tb.toggle(3));
    EXPECT_EQ(marks(), u"...-+11...."_s);
    EXPECT_EQ(tb.rows()[4].ggdd, rials(500));
    EXPECT_EQ(tb.rows()[4].gtdd, rials(200));
    EXPECT_EQ(tb.rows()[3].gtdd, Money());
}

TEST_F(TrialBalanceTreeTest, FoldAllThenUnfoldAllRestoresEveryRow)
{
    // A copy again, to compare with after tb was changed in place.
    const auto before = tb.rows();
    tb.foldAll();
    // Only the two groups stay visible. Group 11 carries cash 1000 plus bank 500 + 500, and group
    // 21 the other 1000 of the 3000.
    EXPECT_EQ(marks(), u"+1111111+11"_s);
    EXPECT_EQ(tb.rows()[0].gpdd, rials(2000));
    EXPECT_EQ(tb.totals().gpdd, rials(3000));
    tb.unfoldAll();
    for (size_t i = 0; i < before.size(); ++i) {
        // The marks are not compared with the first state, since an opened parent may now bear "-"
        // where it had none.
        EXPECT_NE(tb.rows()[i].noshow, treemark::Hidden) << i;
        EXPECT_EQ(tb.rows()[i].gtdd, before[i].gtdd) << i;
        EXPECT_EQ(tb.rows()[i].ggdc, before[i].ggdc) << i;
    }
    tb.foldToGeneral();
    // Groups are open, general accounts folded, and everything below them is hidden, the
    // subsidiary parent in row 4 included.
    EXPECT_EQ(marks(), u"-+1+1111-+1"_s);
}

TEST_F(TrialBalanceTest, TreeCommandsNeedTheTreeAtLevelsOneToThree)
{
    // toggle() answers false where there is nothing to fold: detail rows have no parents, a flat
    // list has none either, and at the group level the groups are the rows themselves.
    TrialBalance detail = build(at(TrialLevel::Detail, true));
    EXPECT_FALSE(detail.toggle(0));
    TrialBalance flat = build(at(TrialLevel::Subsidiary, false));
    EXPECT_FALSE(flat.toggle(0));
    TrialBalance groups = build(at(TrialLevel::Groups, true));
    EXPECT_FALSE(groups.toggle(0));
}

} // namespace

namespace {

// The page header's range: the year's first and last serials and dates.
TEST_F(TrialBalanceTest, VoucherSpansOfTheYearByDateAndBySerial)
{
    // Sorted by date, so an index below means the voucher's place in time. Serials need not follow
    // the dates, which is why the lowest and highest are searched for and not taken from the ends.
    const std::vector<QVariantList> serials = fb::queryRows(
        company.dm->DB, u"Select SHOM, DAT From SANAD_M Where FYEAR = 1403 Order By DAT"_s);
    ASSERT_EQ(serials.size(), 6u);
    qint64 low = LLONG_MAX, high = 0;
    for (const QVariantList &r : serials) {
        low = std::min(low, r.value(0).toLongLong());
        high = std::max(high, r.value(0).toLongLong());
    }

    const VoucherSpan year = reportframe::yearSpan(company.dm->DB, 1403);
    EXPECT_EQ(year.firstNumber, low);
    EXPECT_EQ(year.lastNumber, high);
    EXPECT_EQ(year.firstDate, 14030101);
    EXPECT_EQ(year.lastDate, 14031229);

    const VoucherSpan summer = reportframe::spanBetweenDates(company.dm->DB, 1403, 14030501, 14030631);
    // 1403/05/10, 05/20 and 06/01, whatever their state.
    const auto serial = [&](size_t i) { return serials[i].value(0).toLongLong(); };
    // Places 2 to 4 are the three vouchers inside the range, again with their serials in any
    // order.
    EXPECT_EQ(summer.firstNumber, std::min({serial(2), serial(3), serial(4)}));
    EXPECT_EQ(summer.lastNumber, std::max({serial(2), serial(3), serial(4)}));

    const qint64 second = serials[1].value(0).toLongLong();
    // Both ends are included: a range from one serial to itself still finds that voucher, dated
    // 1403/02/10.
    const VoucherSpan one = reportframe::spanBetweenNumbers(company.dm->DB, 1403, second, second);
    EXPECT_EQ(one.firstDate, 14030210);
    EXPECT_EQ(one.lastDate, 14030210);

    // A year without vouchers leaves the serials empty and the dates 0.
    const VoucherSpan empty = reportframe::yearSpan(company.dm->DB, 1399);
    EXPECT_FALSE(empty.firstNumber);
    EXPECT_FALSE(empty.lastNumber);
    EXPECT_EQ(empty.firstDate, 0);
    // The year and the dates must both fit; days of 1404 asked for in 1403 find nothing, and the
    // serial is then absent, not 0.
    EXPECT_EQ(reportframe::spanBetweenDates(company.dm->DB, 1403, 14040101, 14040201).firstNumber, std::nullopt);
}

} // namespace
