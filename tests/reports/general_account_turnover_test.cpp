// The statements' turnover by general account: the rows of a span of
// vouchers less the left-out ones, or the joined rows, always equal to the
// plain sum over the voucher view.
#include "ReportsFixture.h"

#include "data/fb/Queries.h"
#include "reports/GeneralAccountTurnover.h"
#include "reports/ReportConditions.h"

#include <gtest/gtest.h>
#include <map>

using namespace Qt::StringLiterals;
using namespace reportstest;
using generalturnover::Plan;

namespace {

// Wanted codes are gathered into runs of a first and a last code. A run may reach over a gap in
// the wanted codes only if the chart has no unwanted code there; otherwise a range condition on
// the run would add in the rows of an account nobody asked for.
TEST(GeneralAccountTurnover, CodeRunsSkipOtherChartAccounts)
{
    struct Case {
        std::vector<int> wanted, chart;
        std::vector<AccountCodeRun> runs;
    };
    // In the first case 4101 lies beyond the last wanted code, so 1101 to 2101 stays one run; in
    // the second the unwanted 1102 lies between the two and splits them. The third gives its codes
    // unsorted and expects ascending runs. A wanted code the chart lacks, 7, still gets its run,
    // and an empty request gives none.
    const std::vector<Case> cases = {
        {{1101, 1102, 2101}, {1101, 1102, 2101, 4101}, {{1101, 2101}}},
        {{1101, 2101}, {1101, 1102, 2101}, {{1101, 1101}, {2101, 2101}}},
        {{4101, 1101}, {4101, 1101, 3101, 5101}, {{1101, 1101}, {4101, 4101}}},
        {{7}, {}, {{7, 7}}},
        {{}, {1101}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(generalturnover::codeRuns(c.wanted, c.chart), c.runs) << c.wanted.size();
}

TEST(GeneralAccountTurnover, HeaderOnlySelections)
{
    EXPECT_TRUE(generalturnover::asksHeadersOnly(u"(vs.DAT Between ? And ?) And vs.ATTR In (?, ?) And vs.FYEAR = ?"_s));
    EXPECT_TRUE(generalturnover::asksHeadersOnly(u"(vs.SHOM >= ?) And vs.FTYPE <> ? And vs.GSND = ?"_s));
    // vs.FYEAR was accepted above, so it is the vs.PERSON_SCUR part that turns the answer: one
    // condition outside the header columns is enough to refuse the whole selection.
    EXPECT_FALSE(generalturnover::asksHeadersOnly(u"vs.FYEAR = ? And (vs.PERSON_SCUR Is Null Or vs.PERSON_SCUR <= ?)"_s));
    EXPECT_FALSE(generalturnover::asksHeadersOnly(u"vs.KCOD >= ?"_s));
    EXPECT_FALSE(generalturnover::asksHeadersOnly(u"vs.GRUP In (Select CODE From GRUP Where FTYPE = ?)"_s));
}

TEST(GeneralAccountTurnover, PlanFollowsTheLeftOutVouchers)
{
    // Equal counts, and 1000 against 1200, still read the rows of the span; 100 against 1000 goes
    // over to the joined rows. The switch lies somewhere between these ratios and is not pinned
    // here. A false third argument forces the joined rows even when the counts are equal.
    EXPECT_EQ(generalturnover::choosePlan(1000, 1000, true), Plan::RowsOfTheSpan);
    EXPECT_EQ(generalturnover::choosePlan(1000, 1200, true), Plan::RowsOfTheSpan);
    EXPECT_EQ(generalturnover::choosePlan(100, 1000, true), Plan::JoinedRows);
    EXPECT_EQ(generalturnover::choosePlan(1000, 1000, false), Plan::JoinedRows);
}

// Fills a company with vouchers that a span of codes would wrongly take in, and holds the
// reference the results are compared with: plainSum asks the voucher view directly, with the same
// selection and accounts that are given to generalturnover::sum.
class GeneralAccountTurnoverSums : public ::testing::Test {
protected:
    void SetUp() override
    {
        addStandardVouchers(c);
        addGeneratedYear(*c.maker, 40);
        // Inside the span of the year's codes: a voucher of the year before,
        // a temporary one, and vouchers of a voucher group.
        c.voucher(14020910, Final, {{1101, 1, 0, 0, 55, 0}, {2101, 1, 0, 1002, 0, 55}}, Ordinary, 1402);
        c.voucher(14030915, Temporary, {{1102, 2, 0, 0, 33, 0}, {1101, 1, 0, 0, 0, 33}});
        const int grouped = c.voucher(14031010, Draft, {{2101, 1, 0, 1001, 77, 0}, {1102, 1, 1, 0, 0, 77}});
        // More vouchers of the year follow the odd ones, so those end up in the middle of the span
        // and not at its edge, where a narrower span could miss them by luck.
        addGeneratedYear(*c.maker, 10);
        c.company.execute(u"INSERT INTO GSND (CODE, NAME) VALUES (7, 'فروش')"_s);
        // Group 7 gets the voucher made above and voucher 3, two codes far apart, so a selection
        // by this group has many vouchers to leave out between them.
        c.company.execute(u"UPDATE SANAD_M SET GSND = 7 WHERE CODE = %1 OR CODE = 3"_s.arg(grouped));
    }
    // The plain sum over the voucher view, by account.
    std::map<int, std::tuple<Money, Money, qint64>> plainSum(const BoundCondition &selection, const std::vector<int> &accounts)
    {
        std::map<int, std::tuple<Money, Money, qint64>> sums;
        QStringList marks;
        // The marks are filled by position: the selection's own values come first because its text
        // stands first in the statement, then one value per account. The account list must not be
        // empty, as that would leave an invalid In ().
        QVariantList params = selection.params;
        for (int a : accounts) {
            marks << u"?"_s;
            params << a;
        }
        for (const QVariantList &r :
             fb::queryRows(c.dm->DB,
                           u"Select vs.KCOD, Sum(vs.BEDH), Sum(vs.BEST), Count(*) From V_SANAD vs Where ("_s
                               + selection.text + u") And vs.KCOD In ("_s + marks.join(u","_s) + u") Group By vs.KCOD"_s,
                           params)) {
            // A sum that comes back Null counts as zero. The value is taken over together with its
            // scale, so the comparison stays exact and never passes through floating point.
            const auto money = [](const QVariant &v) {
                const fb::Decimal d = v.isNull() ? fb::Decimal() : v.value<fb::Decimal>();
                return Money::fromScaled(d.value, d.scale);
            };
            sums[r.value(0).toInt()] = {money(r.value(1)), money(r.value(2)), r.value(3).toLongLong()};
        }
        return sums;
    }
    ReportsCompany c;
};

TEST_F(GeneralAccountTurnoverSums, EqualThePlainSumOfTheView)
{
    struct Case {
        const char *what;
        std::function<void(ReportChoice &)> shape;
        int voucherGroup = 0;
    };
    const std::vector<Case> cases = {
        {"whole year, every state", [](ReportChoice &) {}},
        {"final vouchers only", [](ReportChoice &ch) { ch.confirmedVouchers = ch.draftVouchers = false; }},
        {"by date", [](ReportChoice &ch) {
             ch.range = ReportRangeKind::ByDate;
             ch.fromDate = 14030401;
             ch.toDate = 14031229;
         }},
        {"by number", [](ReportChoice &ch) {
             ch.range = ReportRangeKind::ByNumber;
             ch.fromNumber = u"5"_s;
             ch.toNumber = u"30"_s;
         }},
        {"voucher group", [](ReportChoice &) {}, 7},
        {"without the closing voucher", [](ReportChoice &ch) { ch.closingVoucher = false; }},
        {"detail accounts the user may see", [](ReportChoice &ch) {
             ch.detailAccess.on = true;
             ch.detailAccess.level = 1;
         }},
        {"a period without vouchers", [](ReportChoice &ch) {
             ch.range = ReportRangeKind::ByDate;
             ch.fromDate = ch.toDate = 14031201;
         }},
    };
    // The second list leaves out 1102, which has rows and lies between 1101 and 2101, so a sum
    // over one plain code range would show it as a surplus account.
    for (const std::vector<int> &accounts : {std::vector<int>{1101, 1102, 2101}, std::vector<int>{1101, 2101}}) {
        for (const Case &k : cases) {
            ReportChoice choice;
            choice.loginYear = 1403;
            k.shape(choice);
            const BoundCondition selection = reportframe::withVoucherGroup(reportframe::build(choice).period, k.voucherGroup);
            std::map<int, std::tuple<Money, Money, qint64>> got;
            for (const GeneralAccountSum &s : generalturnover::sum(c.dm->DB, selection, accounts))
                got[s.kcod] = {s.debit, s.credit, s.rows};
            EXPECT_EQ(got, plainSum(selection, accounts)) << k.what << ", " << accounts.size() << " accounts";
        }
    }
}

TEST_F(GeneralAccountTurnoverSums, AnAccountWhoseRowsAreAllLeftOutIsNotListed)
{
    // 1103 has rows only in a temporary voucher inside the span.
    c.company.execute(u"INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (1103, 11, 'تنخواه', 'دائم')"_s);
    c.company.execute(u"INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (1103, 1, 'تنخواه')"_s);
    c.voucher(14030920, Temporary, {{1103, 1, 0, 0, 25, 0}, {1101, 1, 0, 0, 0, 25}});
    // Later vouchers of the year put the temporary one inside the span, where its rows have to be
    // taken off again.
    addGeneratedYear(*c.maker, 5);
    ReportChoice choice;
    choice.loginYear = 1403;
    const BoundCondition selection = reportframe::build(choice).period;
    const std::vector<GeneralAccountSum> sums = generalturnover::sum(c.dm->DB, selection, {1101, 1103});
    // This stops the test on a wrong count, since front() of an empty vector is undefined. An
    // entry for 1103 with zero sums would fail here too.
    ASSERT_EQ(sums.size(), 1u);
    EXPECT_EQ(sums.front().kcod, 1101);
    EXPECT_EQ(std::make_tuple(sums.front().debit, sums.front().credit, sums.front().rows), plainSum(selection, {1101})[1101]);
}

TEST_F(GeneralAccountTurnoverSums, RowsOfNoVoucherNeverCount)
{
    // An old company file without the rows' key to their headers.
    fb::executeSql(c.dm->DB, u"ALTER TABLE SANAD_D DROP CONSTRAINT FK_SANAD_D_SANAD_M"_s);
    c.company.execute(u"INSERT INTO SANAD_D (SHOM, SRT, RADF, KCOD, MCOD, BEDH, USR, SYST, SYSC, SHRH) "
                      "VALUES (20, 9, 9, 1101, 1, 5000, 1, 0, 0, 'ردیف')"_s);
    // With the key dropped the header can go while its rows stay, so the 5000 added above now
    // belongs to no voucher. Both ways of summing must pass over it, although code 20 may still
    // lie inside the span.
    c.company.execute(u"DELETE FROM SANAD_M WHERE CODE = 20"_s);
    ReportChoice choice;
    choice.loginYear = 1403;
    const BoundCondition selection = reportframe::build(choice).period;
    std::map<int, std::tuple<Money, Money, qint64>> got;
    for (const GeneralAccountSum &s : generalturnover::sum(c.dm->DB, selection, {1101, 1102, 2101}))
        got[s.kcod] = {s.debit, s.credit, s.rows};
    EXPECT_EQ(got, plainSum(selection, {1101, 1102, 2101}));
}

} // namespace
