// The account detail view's reading: one account's rows found by the account
// index (not by walking the year's headers), its lines and sums against plain
// SQL over the rows, and a cancel while reading.
#include "ReportsFixture.h"

#include "data/company/IndexStatistics.h"
#include "data/fb/QueryPlan.h"
#include "data/results/VoucherRowSource.h"
#include "reports/AccountDetail.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace reportstest;

namespace {

// Checks how one account's voucher rows are found, listed, summed, cancelled and removed in the
// account detail view. The tests on the fixture share a pattern: SetUp fills a company, a request
// carries an SQL condition with its parameters, fill() runs it, and the lines and totals are
// compared with plain SQL or with known vouchers. Other tests look at the choice before the
// reading: the query plan, and the order picked from the condition, the dates and the data. The
// company is built anew for each test, so a test may change what it likes.
class AccountDetailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        addStandardVouchers(c);
        // The standard vouchers take codes 1 to 7 and these 400 follow from 8. Debit and credit
        // accounts of a generated voucher always differ, so each of the four accounts gets roughly
        // a quarter of the 800 rows, enough for index choices to matter.
        addGeneratedYear(*c.maker, 400);
        // Must come after the vouchers: statistics taken earlier would describe tables without
        // these rows.
        IndexStatistics::refresh(c.dm->DB);
    }

    // Only prepares the statement and never runs it, so a request needs its condition text but no
    // parameter values.
    QString planOf(const AccountDetailRequest &request)
    {
        fb::Transaction tr(c.dm->DB, fb::TransactionOptions::readOnlyCommitted());
        return fb::queryPlan(c.dm->DB, tr, AccountDetail::selectSql(request, std::nullopt, nullptr));
    }

    ReportsCompany c;
};

AccountDetailRequest accountInYear(int kcod, int year)
{
    AccountDetailRequest r;
    // Parameters are bound by position, so the account must stay before the year, as in the text.
    r.selection = {u"vs.KCOD = ? And vs.FYEAR = ?"_s, {kcod, year}};
    return r;
}

TEST_F(AccountDetailTest, OneAccountsRowsComeByTheAccountIndexAndTheirHeadersByKey)
{
    // The rows first, by an index on the account (KCOD, or KCOD and MCOD),
    // then each row's header by its key.
    const QRegularExpression rowsFirst(
        u"JOIN \\(VS D INDEX \\((SANAD_HESAB|FK_SANAD_D_KOLL|FK_SANAD_D_MOIN)\\), VS M INDEX \\(PK_SANAD_M\\)\\)"_s);
    // The third condition puts the year first and adds a date range; neither may draw the plan
    // away from the account.
    for (const QString &condition : {u"vs.KCOD = ? And vs.FYEAR = ?"_s, u"vs.KCOD = ? And vs.MCOD = ?"_s,
                                     u"vs.FYEAR = ? And vs.KCOD = ? And vs.DAT Between ? And ?"_s}) {
        AccountDetailRequest r;
        r.selection.text = condition;
        const QString plan = planOf(r);
        EXPECT_TRUE(rowsFirst.match(plan).hasMatch()) << plan.toStdString();
        EXPECT_FALSE(plan.contains(u"SNDM_"_s)) << plan.toStdString();
    }
    // A selection without the account keeps the engine's own choice.
    AccountDetailRequest year;
    year.selection = {u"vs.FYEAR = ?"_s, {1403}};
    EXPECT_FALSE(rowsFirst.match(planOf(year)).hasMatch()) << planOf(year).toStdString();
    // BKCOD ends in KCOD, so a mere substring search would wrongly find the account here; MCOD
    // alone does not count either.
    EXPECT_FALSE(results::conditionNamesAccount(u"vs.MCOD = ? And vs.BKCOD = ?"_s));
    // Lower case and brackets must not hide the account column.
    EXPECT_TRUE(results::conditionNamesAccount(u"(vs.kcod = ?)"_s));
}

// The year is counted as 12 months of 31 days, 372 in all. From 04/01 to 06/31 is 3 * 31 = 93
// days, and up to 02/01 is 31 + 1 = 32, the bound counted even for "<". Parameters are matched to
// question marks by position, so an account between two dates must be skipped. A literal bound or
// a null date gives no limit, hence share 1.
TEST(AccountRowOrderTest, APeriodsShareOfTheYearIsReadFromItsDateBounds)
{
    struct Case {
        QString condition;
        QVariantList params;
        double share;
    };
    const std::vector<Case> cases = {
        {QString(), {}, 1.0},
        {u"vs.KCOD = ?"_s, {1101}, 1.0},
        {u"vs.DAT Between ? And ?"_s, {14030101, 14031231}, 1.0},
        {u"vs.KCOD = ? And vs.DAT Between ? And ?"_s, {1101, 14030401, 14030631}, 93.0 / 372},
        {u"(vs.DAT >= ?) And vs.KCOD = ? And (vs.DAT <= ?)"_s, {14030701, 1101, 14030731}, 31.0 / 372},
        {u"vs.dat < ?"_s, {14030201}, 32.0 / 372},
        {u"vs.DAT = ?"_s, {14030510}, 1.0 / 372},
        {u"vs.DAT > 0 And vs.KCOD = ?"_s, {1101}, 1.0},
        {u"vs.DAT >= ?"_s, {QVariant()}, 1.0},
    };
    for (const Case &k : cases)
        EXPECT_NEAR(results::periodShareOfYear(k.condition, k.params), k.share, 1e-9) << k.condition.toStdString();
}

// A short period of an account that holds a large share of the rows reads
// the period's headers first; a long one, or a year, the account's rows.
TEST_F(AccountDetailTest, AShortPeriodOfABusyAccountStartsFromThePeriodsHeaders)
{
    struct Case {
        QString condition;
        QVariantList params;
        results::RowSourceOrder order;
    };
    using results::RowSourceOrder;
    // By the 372-day count, 14030101 to 14031229 is 370 days and stays with the account's rows,
    // while 04/01 to 04/15 is 15 days, about 4 percent, and goes to the engine's order. Without an
    // account in the condition the answer is Engine whatever the period.
    const std::vector<Case> cases = {
        {u"vs.KCOD = ? And vs.FYEAR = ?"_s, {1101, 1403}, RowSourceOrder::RowsByAccount},
        {u"vs.KCOD = ? And vs.DAT Between ? And ?"_s, {1101, 14030101, 14031229}, RowSourceOrder::RowsByAccount},
        {u"vs.KCOD = ? And vs.DAT Between ? And ?"_s, {1101, 14030401, 14030415}, RowSourceOrder::Engine},
        {u"vs.KCOD = ? And vs.MCOD = ? And vs.DAT >= ?"_s, {1102, 1, 14031210}, RowSourceOrder::Engine},
        {u"vs.FYEAR = ?"_s, {1403}, RowSourceOrder::Engine},
    };
    for (const Case &k : cases)
        EXPECT_EQ(results::accountRowOrder(c.dm->DB, nullptr, k.condition, k.params), k.order)
            << k.condition.toStdString();

    // The detail view of such a period has the lines and sums of the rows.
    AccountDetailRequest r;
    r.selection = {u"vs.KCOD = ? And vs.DAT Between ? And ?"_s, {1101, 14030401, 14030415}};
    AccountDetail detail;
    ASSERT_EQ(detail.fill(c.dm->DB, r, [] { return true; }), AccountDetail::Outcome::Done);
    const auto sums = fb::queryRows(c.dm->DB,
                                    u"SELECT COUNT(*), SUM(D.BEDH) FROM SANAD_D D JOIN SANAD_M M ON M.CODE = D.SHOM "
                                    "WHERE D.KCOD = ? AND M.DAT BETWEEN ? AND ?"_s,
                                    {1101, 14030401, 14030415});
    EXPECT_EQ(detail.lineCount(), sums[0][0].toInt());
    // Guards against an empty match, where both counts would agree at 0 and the comparison would
    // prove nothing.
    EXPECT_GT(detail.lineCount(), 0);
    EXPECT_EQ(detail.totals().bedh.cents(), fb::toDecimal(sums[0][1])->rescaled(2).value);
}

TEST_F(AccountDetailTest, LinesAndSumsAreThoseOfThePlainRowsInSerialOrder)
{
    for (int kcod : {1101, 1102, 2101}) {
        AccountDetail detail;
        ASSERT_EQ(detail.fill(c.dm->DB, accountInYear(kcod, 1403), [] { return true; }), AccountDetail::Outcome::Done);
        const auto sums = fb::queryRows(
            c.dm->DB,
            u"SELECT COUNT(*), SUM(D.BEDH), SUM(D.BEST) FROM SANAD_D D JOIN SANAD_M M ON M.CODE = D.SHOM "
            "WHERE D.KCOD = ? AND M.FYEAR = ?"_s,
            {kcod, 1403});
        // Brings the database sum to two decimals, so its integer value is in the same hundredths
        // as Money's cents.
        const auto cents = [](const QVariant &v) { return fb::toDecimal(v)->rescaled(2).value; };
        ASSERT_EQ(detail.lineCount(), sums[0][0].toInt()) << kcod;
        EXPECT_EQ(detail.totals().bedh.cents(), cents(sums[0][1])) << kcod;
        EXPECT_EQ(detail.totals().best.cents(), cents(sums[0][2])) << kcod;
        Money running;
        qint64 lastShom = 0, lastSrt = 0;
        for (const AccountDetailLine &l : detail.lines()) {
            EXPECT_EQ(l.kcod, kcod);
            EXPECT_EQ(l.fyear, 1403);
            // Strictly increasing, so a row listed twice fails as well. Voucher 5 has two rows on
            // 1101, SRT 2 and 3, which only the second key tells apart.
            EXPECT_TRUE(l.shom > lastShom || (l.shom == lastShom && l.srt > lastSrt)) << l.shom << " " << l.srt;
            lastShom = l.shom;
            lastSrt = l.srt;
            // The balance runs on across vouchers. For 1101 the standard ones give 1000, 500, 570,
            // 450, 370 and -630, the temporary voucher's 70 included, before the generated ones
            // follow.
            running += l.bedh - l.best;
            EXPECT_EQ(l.mandeh, running);
            EXPECT_FALSE(l.kollName.isEmpty());
            EXPECT_EQ(l.grupName, kcod == 2101 ? u"بدهی جاری"_s : u"دارایی جاری"_s);
        }
    }
}

TEST_F(AccountDetailTest, TheNamesAndCodesOfALineAreThoseOfItsAccounts)
{
    AccountDetail detail;
    AccountDetailRequest r;
    // Detail account 2 exists only under 1102/1, so the subsidiary's name is settled without
    // naming MCOD.
    r.selection = {u"vs.KCOD = ? And vs.TCOD = ? And vs.FYEAR = ?"_s, {1102, 2, 1403}};
    ASSERT_EQ(detail.fill(c.dm->DB, r, [] { return true; }), AccountDetail::Outcome::Done);
    ASSERT_GT(detail.lineCount(), 0);
    const AccountDetailLine l = detail.line(0);
    EXPECT_EQ(l.kollName, u"بانک"_s);
    EXPECT_EQ(l.moinName, u"بانک ملت"_s);
    EXPECT_EQ(l.tfslName, u"جاری دو"_s);
    EXPECT_EQ(l.grpdfName, u"دارایی"_s);
    EXPECT_EQ(l.kollFtype, u"دائم"_s);
    EXPECT_EQ(l.attr.isEmpty(), false);
    EXPECT_EQ(l.shrh, u"ردیف"_s);
    EXPECT_EQ(l.mShrh, u"سند آزمایشی"_s);
    // The standard voucher 4 (temporary, 1403/05/20) credits 1102/1/2 by 70.
    bool found = false;
    for (const AccountDetailLine &x : detail.lines())
        found = found || (x.dat == 14030520 && x.best == rials(70) && x.attr == Temporary);
    EXPECT_TRUE(found);
    // The second currency line: voucher 5 debits 1102/1/2 by 200 (euro 5).
    for (const AccountDetailLine &x : detail.lines())
        if (x.dat == 14030601 && x.bedh == rials(200)) {
            EXPECT_EQ(x.typz, 2);
            EXPECT_EQ(x.arzName, u"یورو"_s);
            // Currency amounts are stored with two decimals like rials, so 5 euros compare equal
            // to rials(5).
            EXPECT_EQ(x.bedz, rials(5));
        }
}

TEST_F(AccountDetailTest, ACancelWhileReadingLeavesNoLinesAndTheTotalsAsTheyWere)
{
    AccountDetail detail;
    ASSERT_EQ(detail.fill(c.dm->DB, accountInYear(1101, 1403), [] { return true; }), AccountDetail::Outcome::Done);
    // Kept from the completed fill of 1101; the cancelled one asks for 1102, so totals touched by
    // it would show.
    const Money debit = detail.totals().bedh;
    ASSERT_GT(detail.lineCount(), 0);
    // A callback returning false stops the reading. The lines of the earlier fill go too, while
    // its totals stay.
    EXPECT_EQ(detail.fill(c.dm->DB, accountInYear(1102, 1403), [] { return false; }),
              AccountDetail::Outcome::Cancelled);
    EXPECT_EQ(detail.lineCount(), 0);
    EXPECT_EQ(detail.totals().bedh, debit);
}

TEST_F(AccountDetailTest, RemovingALineKeepsTheOthersInPlace)
{
    AccountDetail detail;
    ASSERT_EQ(detail.fill(c.dm->DB, accountInYear(1101, 1403), [] { return true; }), AccountDetail::Outcome::Done);
    const int n = detail.lineCount();
    ASSERT_GE(n, 3);
    // Copied before the removal, because afterwards index 1 holds what was the third line.
    const AccountDetailLine second = detail.line(1), third = detail.line(2);
    detail.removeLine(1);
    ASSERT_EQ(detail.lineCount(), n - 1);
    EXPECT_EQ(detail.line(1).code, third.code);
    EXPECT_EQ(detail.line(1).srt, third.srt);
    detail.removeLine(n + 5); // out of range: nothing
    EXPECT_EQ(detail.lineCount(), n - 1);
    (void)second;
}

} // namespace
