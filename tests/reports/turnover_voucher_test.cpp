// The summary turnover voucher: its two sections and the voucher layout of
// the detailed levels, and its totals on a real company.
#include "ReportWindowFixture.h"

#include "reports/AccountDetail.h"
#include "reports/ReportWindowParts.h"
#include "reports/ReportPrintHandOff.h"
#include "reports/TurnoverVoucher.h"
#include "reports/TurnoverVoucherWindow.h"
#include "shell/PelGrid.h"
#include "shell/RadioGroup.h"

#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace reportstest;

namespace {

// Names are derived from the codes, so an expected line can be read back to its row: sub(1101, 2,
// ...) yields "کل 1101" and "معین 2". The field name stays empty here; the general level test
// fills it itself because that level prints it.
TurnoverVoucherAccount sub(int kcod, int mcod, qint64 tcod, qint64 debit, qint64 credit)
{
    TurnoverVoucherAccount a;
    a.kcod = kcod;
    a.mcod = mcod;
    a.tcod = tcod;
    a.kollName = u"کل %1"_s.arg(kcod);
    a.moinName = u"معین %1"_s.arg(mcod);
    a.tfslName = u"جزء %1"_s.arg(tcod);
    a.debit = rials(debit);
    a.credit = rials(credit);
    return a;
}

// A line as "name|kcod|mcod|tcod|jozT|jozM|debit|credit|grup" with amounts in rials.
QString shape(const TurnoverVoucherLine &l)
{
    // Integer division drops any fraction of a rial. Amounts in these tests are whole rials, so
    // rials(300) comes out as "300".
    const auto r = [](Money m) { return QString::number(m.cents() / 100); };
    return QStringList{l.name, QString::number(l.kcod), QString::number(l.mcod), QString::number(l.tcod), r(l.jozT),
                       r(l.jozM), r(l.sgBedh), r(l.sgBest), QString::number(l.grup)}
        .join(u'|');
}

// Comparing the whole list of strings checks order and number of lines along with their content,
// and a failed comparison prints readable lines.
std::vector<QString> shapes(const TurnoverVoucher &v)
{
    std::vector<QString> s;
    for (const TurnoverVoucherLine &l : v.lines())
        s.push_back(shape(l));
    return s;
}

// Cash has turnover on both sides, so it appears twice: 300 as a debit line and 120 as a credit
// line indented by ten spaces. Payables has no debit and gets a credit line alone. Credits add up
// to 120 + 180 = 300, and the prior 50 brings each side of the grand total to 350.
TEST(TurnoverVoucherLayout, GeneralLevelListsDebitsThenIndentedCredits)
{
    TurnoverVoucherAccount cash = sub(1101, 0, 0, 300, 120);
    cash.name = u"صندوق"_s;
    TurnoverVoucherAccount payables = sub(2101, 0, 0, 0, 180);
    payables.name = u"پرداختنی"_s;
    TurnoverVoucher v;
    v.build(TurnoverVoucherLevel::General, {cash, payables}, rials(50), rials(50));
    const std::vector<QString> expected = {
        u"صندوق|1101|0|0|0|0|300|0|0"_s,
        u"          صندوق|1101|0|0|0|0|0|120|0"_s,
        u"          پرداختنی|2101|0|0|0|0|0|180|0"_s,
        u"--------------------|0|0|0|0|0|0|0|0"_s,
        u"جمع اين دوره|0|0|0|0|0|300|300|0"_s,
        u"جمع دوره قبل|0|0|0|0|0|50|50|0"_s,
        u"جمع كل|0|0|0|0|0|350|350|0"_s,
    };
    EXPECT_EQ(shapes(v), expected);
}

// General lines carry the debit and credit columns, subsidiary lines put their figure in jozM
// instead, so adding the debit column counts nothing twice. The last field separates the sections:
// 0 for debits, 1 from the blank line through the credits, 0 again for the closing lines.
TEST(TurnoverVoucherLayout, SubsidiaryLevelPutsFiguresInTheSubsidiaryColumn)
{
    TurnoverVoucher v;
    v.build(TurnoverVoucherLevel::Subsidiary,
            {sub(1101, 1, 0, 100, 0), sub(1101, 2, 0, 0, 40), sub(2101, 1, 0, 0, 60)}, {}, {});
    // 2101 has only credit turnover: no debit line; its credit line carries
    // the total and its subsidiary's credit line its own figure.
    const std::vector<QString> expected = {
        u"کل 1101|1101|0|0|0|0|100|0|0"_s,
        u"     معین 1|1101|1|0|0|100|0|0|0"_s,
        u"|0|0|0|0|0|0|0|1"_s,
        u"          کل 1101|1101|0|0|0|0|0|40|1"_s,
        u"               معین 2|1101|2|0|0|40|0|0|1"_s,
        u"          کل 2101|2101|0|0|0|0|0|60|1"_s,
        u"               معین 1|2101|1|0|0|60|0|0|1"_s,
        u"--------------------|0|0|0|0|0|0|0|0"_s,
        u"جمع اين دوره|0|0|0|0|0|100|100|0"_s,
        u"جمع دوره قبل|0|0|0|0|0|0|0|0"_s,
        u"جمع كل|0|0|0|0|0|100|100|0"_s,
    };
    EXPECT_EQ(shapes(v), expected);
}

// Two rows of 1102/1 are merged: 30 without a sub-subsidiary and 70 under tcod 2. The general and
// subsidiary lines show 30 + 70 = 100, while the jozT column shows just the 70.
TEST(TurnoverVoucherLayout, SubSubsidiaryLevelWithAndWithoutSubSubsidiaries)
{
    TurnoverVoucher v;
    v.build(TurnoverVoucherLevel::SubSubsidiary, {sub(1102, 1, 0, 30, 0), sub(1102, 1, 2, 70, 0), sub(2101, 1, 0, 0, 100)},
            {}, {});
    // A row without a sub-subsidiary adds to its general and subsidiary lines only.
    const std::vector<QString> expected = {
        u"کل 1102|1102|0|0|0|0|100|0|0"_s,
        u"   معین 1|1102|1|0|0|100|0|0|0"_s,
        u"      جزء 2|1102|1|2|70|0|0|0|0"_s,
        u"|0|0|0|0|0|0|0|1"_s,
        u"      کل 2101|2101|0|0|0|0|0|100|1"_s,
        u"         معین 1|2101|1|0|0|100|0|0|1"_s,
    };
    const std::vector<QString> got = shapes(v);
    // The size check has to stop the test here, because the next line takes an iterator
    // expected.size() places into got. The closing total lines are left out of the comparison.
    ASSERT_GE(got.size(), expected.size());
    EXPECT_EQ(std::vector<QString>(got.begin(), got.begin() + long(expected.size())), expected);
}

// Works on the company's data without a window: the vouchers are stored in SetUp, then each test
// reads and lays them out through build().
class TurnoverVoucherTest : public ::testing::Test {
protected:
    void SetUp() override { addStandardVouchers(c); }
    // Follows the path from the request to the finished lines. readAccounts returns the period's
    // accounts and fills the two prior sums through its pointers, so it has to run before the
    // layout, which prints those sums in its closing lines.
    TurnoverVoucher build(TurnoverVoucherLevel level, const ReportChoice &frame = standardPeriod())
    {
        TurnoverVoucherRequest r;
        r.level = level;
        r.conditions = reportframe::build(frame);
        Money priorDebit, priorCredit;
        const auto accounts = turnovervoucher::readAccounts(c.dm->DB, r, &priorDebit, &priorCredit);
        TurnoverVoucher v;
        v.build(level, accounts, priorDebit, priorCredit);
        return v;
    }
    ReportsCompany c;
};

TEST_F(TurnoverVoucherTest, EveryLevelClosesWithThePeriodThePriorAndTheGrandTotal)
{
    // The number of account lines differs from level to level, so the three closing lines are
    // found by counting back from the end.
    for (int level = 0; level <= 4; ++level) {
        const TurnoverVoucher v = build(TurnoverVoucherLevel(level));
        const auto &l = v.lines();
        // Stops before the subtractions below, which would wrap around on an unsigned size if the
        // list were too short.
        ASSERT_GE(l.size(), 4u);
        const TurnoverVoucherLine &period = l[l.size() - 3], &prior = l[l.size() - 2], &all = l.back();
        // Period: vouchers 3, 5 and the closing voucher 6 (1500 a side); before it: 1 and 2.
        EXPECT_EQ(period.sgBedh, rials(1500)) << level;
        EXPECT_EQ(period.sgBest, rials(1500)) << level;
        EXPECT_EQ(prior.sgBedh, rials(1500)) << level;
        EXPECT_EQ(all.sgBedh, prior.sgBedh + period.sgBedh);
        EXPECT_EQ(all.sgBest, prior.sgBest + period.sgBest);
    }
    // With the range set to everything, no voucher lies before the period, so the prior line has
    // to be zero.
    ReportChoice everything = standardPeriod();
    everything.range = ReportRangeKind::All;
    const TurnoverVoucher v = build(TurnoverVoucherLevel::General, everything);
    EXPECT_EQ(v.lines()[v.lines().size() - 2].sgBedh, Money());
}

// At the group level grup holds the group's code, here 11, whereas at the subsidiary levels the
// same field marks the debit or credit section.
TEST_F(TurnoverVoucherTest, TypeAndGroupLevelsSumTheirAccounts)
{
    const TurnoverVoucher types = build(TurnoverVoucherLevel::Types);
    ASSERT_FALSE(types.lines().empty());
    // Assets (type 1) are debited 500 in the period: 300 (voucher 3) + 200 (voucher 5).
    EXPECT_EQ(types.lines()[0].grupdef, 1);
    EXPECT_EQ(types.lines()[0].sgBedh, rials(500));
    const TurnoverVoucher groups = build(TurnoverVoucherLevel::Groups);
    EXPECT_EQ(groups.lines()[0].grup, 11);
    EXPECT_EQ(groups.lines()[0].name, u"دارایی جاری"_s);
}

class TurnoverVoucherWindowTest : public ReportWindowFixture {
protected:
    // The standard vouchers are the data the row counts in the drill-down test rest on.
    void addData(testsupport::TempCompany &, VoucherMaker &maker) override { addStandardVouchers(maker); }
};

TEST_F(TurnoverVoucherWindowTest, BuildsPrintsAndDrillsDown)
{
    auto *w = open<TurnoverVoucherWindow>(u"H33C"_s);
    ASSERT_TRUE(w);
    // Index 3 is the subsidiary level, as the report identifier below confirms. Its figures stand
    // in jozM, so that column is shown and the sub-subsidiary code is hidden.
    w->levelChoice->setItemIndex(3);
    w->buildButton->click();
    ASSERT_TRUE(w->voucher().isBuilt()) << messages.last().text.toStdString();
    EXPECT_EQ(w->reportId(), u"Gardesh_معين"_s);
    EXPECT_FALSE(w->rowsGrid->view()->isColumnHidden(TurnoverVoucherWindow::JozM));
    EXPECT_TRUE(w->rowsGrid->view()->isColumnHidden(TurnoverVoucherWindow::TCOD));
    w->print(false);
    EXPECT_EQ(PreparedReportId(), u"Gardesh_معين"_s);
    // The drill-down of the first line (a general account's debit) selects its debit rows of the year.
    const BoundCondition c = w->drillDownSelection(0);
    EXPECT_TRUE(c.text.contains(u"vs.KCOD = ?"_s));
    EXPECT_TRUE(c.text.contains(u"vs.BEDH > 0"_s));
    AccountDetailRequest request;
    // Passing the condition to the detail query proves that it runs against the database, which
    // the text checks above can't show.
    request.selection = c;
    AccountDetail detail;
    ASSERT_EQ(detail.fill(dm().DB, request, [] { return true; }), AccountDetail::Outcome::Done);
    // The whole year: 1101 is debited by the opening voucher only.
    ASSERT_EQ(detail.lines().size(), 1u);
    // The type level's lines select through the groups of their type.
    w->levelChoice->setItemIndex(0);
    w->buildButton->click();
    // The request and the detail object are reused. A count of 4 instead of 1 + 4 = 5 also shows
    // that a new filling replaces the earlier lines.
    request.selection = w->drillDownSelection(0);
    ASSERT_EQ(detail.fill(dm().DB, request, [] { return true; }), AccountDetail::Outcome::Done);
    // Assets are debited by vouchers 1, 2, 3 and 5.
    EXPECT_EQ(detail.lines().size(), 4u);
}

} // namespace
