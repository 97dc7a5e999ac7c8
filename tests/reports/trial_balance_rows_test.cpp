// The trial balance over rows handed in from vectors: the merge of the two
// passes, the tree's parents, the display filter and a cancel, with no
// database behind them.
#include "reports/TrialAggregateRows.h"
#include "reports/TrialBalance.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

Money rials(qint64 r) { return Money::fromCents(r * 100); }

// Hands over the rows of each pass from vectors: the prior condition's, the
// period's and the currency pass's rows.
class VectorAggregateRows : public TrialAggregateRows {
public:
    std::vector<TrialAggregateRow> prior, period, currency;
    QHash<int, QString> groups, generals, currencies;
    QHash<QPair<int, int>, QString> subsidiaries;
    QHash<int, QString> subsidiaryRowNames; // by MCOD, filled into the rows

    // The level and the other choices are ignored: rows come with their full group, general and
    // subsidiary codes, and bringing them to the level's key is left to TrialBalance. The result
    // is true once the whole vector was handed over, and false as soon as take refuses a row or
    // keepGoing says stop.
    bool aggregate(const TrialBalanceChoice &, const BoundCondition &condition, TrialSums sums,
                   const std::function<bool(const TrialAggregateRow &)> &take,
                   const std::function<bool()> &keepGoing) override
    {
        // sums is looked at before the condition, so a currency pass gets its own rows whatever
        // the condition's text. In the other passes, any text but "prior" means the period.
        const auto &rows = sums == TrialSums::Currency ? currency : condition.text == u"prior"_s ? prior : period;
        // keepGoing may be empty, and it is asked after take, so a cancel comes when the receiver
        // already has that row.
        for (const TrialAggregateRow &r : rows)
            if (!take(r) || (keepGoing && !keepGoing()))
                return false;
        return true;
    }
    void fillNames(TrialAggregateRow &row) const override
    {
        row.grupName = groups.value(row.grup);
        row.kollName = generals.value(row.kcod);
        row.moinName = subsidiaries.value({row.kcod, row.mcod});
    }
    QHash<int, QString> groupNames(TrialNames) override { return groups; }
    QHash<int, QString> generalNames(TrialNames) override { return generals; }
    QHash<QPair<int, int>, QString> subsidiaryNames(TrialNames) override { return subsidiaries; }
    QHash<int, QString> currencyNames() override { return currencies; }
};

TrialAggregateRow row(int grup, int kcod, int mcod, qint64 debit, qint64 credit, int currency = 0)
{
    TrialAggregateRow r;
    r.grup = grup;
    r.kcod = kcod;
    r.mcod = mcod;
    r.currency = currency;
    r.debit = rials(debit);
    r.credit = rials(credit);
    return r;
}

// The two texts are no SQL here; aggregate() compares them to tell the passes apart.
ReportConditions passes()
{
    ReportConditions c;
    c.prior.text = u"prior"_s;
    c.period.text = u"period"_s;
    return c;
}

TrialBalanceChoice at(TrialLevel level, bool tree)
{
    TrialBalanceChoice c;
    c.level = level;
    c.tree = tree;
    return c;
}

class TrialBalanceRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rows.groups = {{11, u"دارایی جاری"_s}, {21, u"بدهی جاری"_s}};
        rows.generals = {{1101, u"صندوق"_s}, {1102, u"بانک"_s}, {2101, u"پرداختنی"_s}};
        rows.subsidiaries = {{{1101, 1}, u"صندوق ریالی"_s}, {{1102, 1}, u"بانک ملت"_s}, {{2101, 1}, u"اشخاص"_s}};
        // Rows of one key come in pieces and add up; the order is the engine's, not the chart's.
        rows.prior = {row(21, 2101, 1, 0, 400), row(11, 1101, 1, 1000, 0), row(11, 1101, 1, 0, 300)};
        // 1102/1 comes as 250 and 50, which must end as one row of 300. It has no prior row, so
        // the merge must also accept keys the first pass did not bring.
        rows.period = {row(11, 1102, 1, 250, 0), row(11, 1101, 1, 0, 900), row(21, 2101, 1, 0, 100),
                       row(11, 1102, 1, 50, 0)};
    }
    VectorAggregateRows rows;
};

TEST_F(TrialBalanceRowsTest, PassesMergeByTheLevelsKeyAndParentsComeBeforeTheirRows)
{
    TrialBalance tb;
    ASSERT_EQ(tb.build(rows, at(TrialLevel::Subsidiary, true), passes()), TrialBalance::Outcome::Done);
    struct Expected {
        int grup, kcod, mcod;
        bool parent;
        QString name;
        qint64 ggdd, ggdc, gtdd, gtdc, mpdd, mpdc;
    };
    // Leaves carry the amounts and open parents stay at zero. Cash 1101/1 has 1000 debit and 300
    // credit before, 900 credit inside, so 1000 - 300 - 900 leaves 200 on the credit side. Names
    // are indented by 5 blanks a step.
    const std::vector<Expected> expected = {
        {11, 0, 0, true, u"دارایی جاری"_s, 0, 0, 0, 0, 0, 0},
        {11, 1101, 0, true, u"     صندوق"_s, 0, 0, 0, 0, 0, 0},
        {11, 1101, 1, false, u"          صندوق ریالی"_s, 1000, 300, 0, 900, 0, 200},
        {11, 1102, 0, true, u"     بانک"_s, 0, 0, 0, 0, 0, 0},
        {11, 1102, 1, false, u"          بانک ملت"_s, 0, 0, 300, 0, 300, 0},
        {21, 0, 0, true, u"بدهی جاری"_s, 0, 0, 0, 0, 0, 0},
        {21, 2101, 0, true, u"     پرداختنی"_s, 0, 0, 0, 0, 0, 0},
        {21, 2101, 1, false, u"          اشخاص"_s, 0, 400, 0, 100, 0, 500},
    };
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
        EXPECT_EQ(r.mpdd, rials(e.mpdd)) << i;
        EXPECT_EQ(r.mpdc, rials(e.mpdc)) << i;
    }
    const TrialBalanceTotals t = tb.totals();
    // Debits are 1000 + 300, credits 300 + 900 + 400 + 100. The sides differ because these rows do
    // not come from balanced vouchers, and the merge does not need them to.
    EXPECT_EQ(t.gpdd, rials(1300));
    EXPECT_EQ(t.gpdc, rials(1700));
}

TEST_F(TrialBalanceRowsTest, GeneralLevelSumsItsSubsidiariesWithoutTheTree)
{
    // At the general level this falls on the same key as 1101/1: 70 debit and 900 credit stay side
    // by side in one row and are not netted to 830.
    rows.period.push_back(row(11, 1101, 2, 70, 0));
    TrialBalance tb;
    ASSERT_EQ(tb.build(rows, at(TrialLevel::General, false), passes()), TrialBalance::Outcome::Done);
    ASSERT_EQ(tb.rows().size(), 3u);
    EXPECT_EQ(tb.rows()[0].kcod, 1101);
    EXPECT_EQ(tb.rows()[0].mcod, 0);
    EXPECT_EQ(tb.rows()[0].name, u"     صندوق"_s);
    EXPECT_EQ(tb.rows()[0].gtdd, rials(70));
    EXPECT_EQ(tb.rows()[0].gtdc, rials(900));
    EXPECT_EQ(tb.rows()[1].kcod, 1102);
    EXPECT_EQ(tb.rows()[2].kcod, 2101);
}

TEST_F(TrialBalanceRowsTest, DisplayFilterDropsRowsBeforeTheParentsAreAdded)
{
    TrialBalanceChoice choice = at(TrialLevel::Subsidiary, true);
    choice.show = TrialShow::DebitBalance; // only the bank's period turnover is a debit
    TrialBalance tb;
    ASSERT_EQ(tb.build(rows, choice, passes()), TrialBalance::Outcome::Done);
    // Cash (0 against 900) and the payable (0 against 100) fall out, and group 21 and general 1101
    // with them. Parents added before the filter could stay behind without rows.
    ASSERT_EQ(tb.rows().size(), 3u);
    EXPECT_TRUE(tb.rows()[0].parent);
    EXPECT_TRUE(tb.rows()[1].parent);
    EXPECT_EQ(tb.rows()[1].kcod, 1102);
    EXPECT_EQ(tb.rows()[2].name, u"          بانک ملت"_s);
}

TEST_F(TrialBalanceRowsTest, RialCurrencyKindTakesTheCurrencyPassFirstAndNamesTheCurrency)
{
    rows.currencies = {{1, u"دلار"_s}};
    // The currency pass takes the place of the prior one: SetUp's prior rows are still there, yet
    // a single row is expected. Its 10 goes into ggdd and the period's 500 into gtdd.
    rows.currency = {row(11, 1102, 1, 10, 0, 1)};
    rows.period = {row(11, 1102, 1, 500, 0, 1)};
    TrialBalanceChoice choice = at(TrialLevel::Subsidiary, false);
    choice.columns = TrialColumns::RialCurrency;
    TrialBalance tb;
    ASSERT_EQ(tb.build(rows, choice, passes()), TrialBalance::Outcome::Done);
    ASSERT_EQ(tb.rows().size(), 1u);
    EXPECT_EQ(tb.rows()[0].currencyName, u"دلار"_s);
    EXPECT_EQ(tb.rows()[0].ggdd, rials(10));
    EXPECT_EQ(tb.rows()[0].gtdd, rials(500));
}

TEST_F(TrialBalanceRowsTest, CancelWhileRowsComeLeavesNoRows)
{
    TrialBalance tb;
    int polls = 0;
    // The fifth poll says stop. The two passes hold 3 + 4 rows, so the build breaks off with rows
    // already taken, and these must not remain as a half-made balance.
    const auto outcome =
        tb.build(rows, at(TrialLevel::Subsidiary, true), passes(), [&] { return ++polls < 5; });
    EXPECT_EQ(outcome, TrialBalance::Outcome::Cancelled);
    EXPECT_TRUE(tb.rows().empty());
    EXPECT_FALSE(tb.isBuilt());
}

} // namespace
