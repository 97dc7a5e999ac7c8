// The balance sheet and the income and expense statement: their lines and
// totals from given accounts, and their sums on a real company against the
// trial balance of the same vouchers.
#include "ReportWindowFixture.h"

#include "printing/ColumnSpec.h"
#include "printing/ModelPrintSource.h"
#include "printing/ReportExport.h"
#include "printing/ReportLayout.h"
#include "reports/FinancialStatement.h"
#include "reports/FinancialStatementWindow.h"
#include "reports/ReportPrintHandOff.h"
#include "reports/ReportWindowParts.h"
#include "reports/StatementLinesModel.h"
#include "shell/PelGrid.h"
#include "shell/RadioGroup.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace reportstest;

namespace {

// Builds one account of the kind the statements take, with debit and credit passed on unnetted so
// that the statement has to work out the balance itself. The names come from the codes, so group
// 11 is named "گروه 11" and the expected lines can be written out by hand.
StatementAccount account(int type, int grup, int kcod, qint64 debit, qint64 credit)
{
    return {type, grup, u"گروه %1"_s.arg(grup), kcod, u"حساب %1"_s.arg(kcod), rials(debit), rials(credit)};
}

// Income, expense and capital accounts beside the report tests' chart.
void addStatementChart(const testsupport::TempCompany &company)
{
    // Rows go in from the top level down: type, group, general account, subsidiary, so each row
    // refers to a code that already exists. FTYPE differs by table: in GRUP it is the type number
    // (3 to 5 here), in KOLL a word for permanent or temporary.
    for (const char *s : {"INSERT INTO GRUPDEF (CODE, NAME) VALUES (3, 'سرمایه')",
                          "INSERT INTO GRUPDEF (CODE, NAME) VALUES (4, 'درآمد')",
                          "INSERT INTO GRUPDEF (CODE, NAME) VALUES (5, 'هزینه')",
                          "INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (31, 'سرمایه', 3)",
                          "INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (41, 'درآمد عملیاتی', 4)",
                          "INSERT INTO GRUP (CODE, NAME, FTYPE) VALUES (51, 'هزینه اداری', 5)",
                          "INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (3101, 31, 'سرمایه ثبت شده', 'دائم')",
                          "INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (4101, 41, 'فروش', 'موقت')",
                          "INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (4102, 41, 'درآمد خدمات', 'موقت')",
                          "INSERT INTO KOLL (KCOD, GCOD, NAME, FTYPE) VALUES (5101, 51, 'حقوق', 'موقت')",
                          "INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (3101, 1, 'سهامداران')",
                          "INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (4101, 1, 'فروش کالا')",
                          "INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (4102, 1, 'خدمات')",
                          "INSERT INTO MOIN (KCOD, MCOD, NAME) VALUES (5101, 1, 'حقوق کارکنان')"})
        company.execute(QString::fromUtf8(s));
}

// A year: capital 1000 in cash, sales 600 to the bank, services 50 in cash,
// salaries 250 paid in cash, a purchase of 300 on credit into the bank.
template <typename Company> void addStatementYear(Company &c)
{
    // The last two numbers of a line are its debit and credit, and each voucher has equal sides.
    // Cash (1101) ends at 1000 + 50 - 250 = 800 and the bank (1102) at 600 + 300 = 900, which
    // gives the assets of 1,700 expected below.
    c.voucher(14030401, Final, {{1101, 1, 0, 0, 1000, 0}, {3101, 1, 0, 0, 0, 1000}});
    // The voucher-group test finds this voucher by its date, so no other voucher of the year may
    // share it. It is also the one Confirmed voucher, dropped when final vouchers alone are read.
    c.voucher(14030501, Confirmed, {{1102, 1, 1, 0, 600, 0}, {4101, 1, 0, 0, 0, 600}});
    // A draft still counts in the standard period: income is 600 + 50 = 650 with it.
    c.voucher(14030502, Draft, {{1101, 1, 0, 0, 50, 0}, {4102, 1, 0, 0, 0, 50}});
    // The one Final voucher that touches income or expense, so a statement of final vouchers alone
    // shows a loss of 250.
    c.voucher(14030601, Final, {{5101, 1, 0, 0, 250, 0}, {1101, 1, 0, 0, 0, 250}});
    // Raises assets and liabilities by the same 300 and leaves the period's result alone.
    c.voucher(14030701, Final, {{1102, 2, 0, 0, 300, 0}, {2101, 1, 0, 1001, 0, 300}});
    // The amount is large enough to show if it leaks in: the result would fall from 400 to -599
    // and cash from 800 to -199.
    c.voucher(14030710, Temporary, {{5101, 1, 0, 0, 999, 0}, {1101, 1, 0, 0, 0, 999}}); // never reported
}

// Checks the order of the lines and the column each sum stands in: an account's balance in sumH, a
// group's total in sumJ, a type's total and the difference in sumK.
TEST(FinancialStatementLines, BalanceSheetHeadingsTotalsAndDifference)
{
    BalanceSheet sheet;
    // Type 1 has two groups, so a group's total must come before the next group's heading and the
    // type's total after the last group. The balances, debit less credit, are 800, 0, 300, -500
    // and -400.
    sheet.build({account(1, 11, 1101, 900, 100), account(1, 11, 1102, 50, 50), account(1, 12, 1201, 300, 0),
                 account(2, 21, 2101, 0, 500), account(3, 31, 3101, 0, 400)});
    std::vector<std::pair<StatementLineKind, QString>> seen;
    for (const StatementLine &l : sheet.lines())
        seen.emplace_back(l.kind, l.name.trimmed());
    using K = StatementLineKind;
    // The checks below index into this order: 2 and 3 are accounts 1101 and 1102, 4 is the total
    // of group 11, 8 the total of type 1 and 11 is account 2101. Adding an account above shifts
    // them.
    const std::vector<std::pair<StatementLineKind, QString>> expected = {
        {K::TypeHeading, u"دارائي :"_s},     {K::GroupHeading, u"گروه 11"_s}, {K::Account, u"حساب 1101"_s},
        {K::Account, u"حساب 1102"_s},        {K::GroupTotal, u"جمع گروه 11"_s}, {K::GroupHeading, u"گروه 12"_s},
        {K::Account, u"حساب 1201"_s},        {K::GroupTotal, u"جمع گروه 12"_s}, {K::TypeTotal, u"جمع كل دارائي :"_s},
        {K::TypeHeading, u"بدهي :"_s},       {K::GroupHeading, u"گروه 21"_s}, {K::Account, u"حساب 2101"_s},
        {K::GroupTotal, u"جمع گروه 21"_s},   {K::TypeTotal, u"جمع كل بدهي :"_s}, {K::TypeHeading, u"سرمايه :"_s},
        {K::GroupHeading, u"گروه 31"_s},     {K::Account, u"حساب 3101"_s},   {K::GroupTotal, u"جمع گروه 31"_s},
        {K::TypeTotal, u"جمع كل سرمايه :"_s}, {K::Difference, u"تفاوت"_s},
    };
    EXPECT_EQ(seen, expected);
    // 1102 has equal sides: an empty balance and no flag.
    EXPECT_EQ(sheet.lines()[3].sumH, Money());
    EXPECT_TRUE(sheet.lines()[3].flag.isEmpty());
    // The flag tells the side of the balance: 1101 has 900 debit against 100 credit and is marked
    // as a debtor, while 2101 has credit alone and is marked as a creditor.
    EXPECT_EQ(sheet.lines()[2].flag, u"بد"_s);
    EXPECT_EQ(sheet.lines()[11].flag, u"بس"_s);
    // Group 11 adds up its accounts' balances, 800 + 0; with the 300 of group 12 the type's total
    // becomes 1,100.
    EXPECT_EQ(sheet.lines()[4].sumJ, rials(800));
    EXPECT_EQ(sheet.lines()[8].sumK, rials(1100));
    // Assets 1100, liabilities and capital -900: the difference 200 is the
    // unclosed result; both boxes show the larger side.
    EXPECT_EQ(sheet.difference(), rials(200));
    EXPECT_EQ(sheet.lines().back().sumK, rials(200));
    EXPECT_EQ(sheet.assetTotal(), rials(1100));
    EXPECT_EQ(sheet.liabilityAndCapitalTotal(), rials(1100));
    EXPECT_EQ(financialstatement::boxText(sheet.assetTotal()), u"1,100"_s);
}

TEST(FinancialStatementLines, BalancedSheetAndEmptySheet)
{
    BalanceSheet sheet;
    // 700 on the debit side equals 300 + 400 on the credit side, so the sheet ends with the
    // capital total.
    sheet.build({account(1, 11, 1101, 700, 0), account(2, 21, 2101, 0, 300), account(3, 31, 3101, 0, 400)});
    EXPECT_EQ(sheet.lines().back().kind, StatementLineKind::TypeTotal); // no difference line
    EXPECT_EQ(sheet.assetTotal(), sheet.liabilityAndCapitalTotal());
    // The same object is built again from nothing: the lines of the earlier build must go, the
    // zero total gives an empty box, and the sheet still counts as built.
    sheet.build({});
    EXPECT_TRUE(sheet.lines().empty());
    EXPECT_TRUE(financialstatement::boxText(sheet.assetTotal()).isEmpty());
    EXPECT_TRUE(sheet.isBuilt());
}

// The result is income less expense. Its box shows the amount without a sign, so 1000 against 400
// and 400 against 1000 both show 600 and the caption alone tells profit from loss. A zero result
// has neither caption nor box text.
TEST(FinancialStatementLines, IncomeStatementResult)
{
    struct Case {
        qint64 income, expense;
        QString caption;
        QString box;
    };
    const Case cases[] = {
        {1000, 400, u"سود عملكرد طي دوره :"_s, u"600"_s},
        {400, 1000, u"زيان عملكرد طي دوره :"_s, u"600"_s},
        {700, 0, u"سود عملكرد طي دوره :"_s, u"700"_s},
        {0, 0, QString(), QString()},
    };
    for (const Case &c : cases) {
        std::vector<StatementAccount> accounts;
        // A zero adds no account at all, so the third case has no expense side and the last one
        // builds from an empty list.
        if (c.income)
            accounts.push_back(account(4, 41, 4101, 0, c.income));
        if (c.expense)
            accounts.push_back(account(5, 51, 5101, c.expense, 0));
        IncomeStatement s;
        s.build(accounts);
        EXPECT_EQ(s.resultCaption(), c.caption) << c.income << " " << c.expense;
        EXPECT_EQ(financialstatement::boxText(s.result()), c.box);
        // Income is given on the credit side and expense on the debit side, and the flags must
        // follow in profit and loss alike.
        for (const StatementLine &l : s.lines())
            if (l.kind == StatementLineKind::Account)
                EXPECT_EQ(l.flag, l.kcod == 4101 ? u"بس"_s : u"بد"_s);
    }
}

// Reads the accounts from a real company file and builds the statements from them without a
// window.
class FinancialStatementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The chart comes first because the vouchers post to its accounts.
        addStatementChart(c.company);
        addStatementYear(c);
    }
    // Reads the accounts of a range of types for the standard period. A voucher group of 0 leaves
    // the vouchers unfiltered: the same income statement gives 400 with 0 and 600 with group 7.
    std::vector<StatementAccount> read(int firstType, int lastType, int voucherGroup = 0)
    {
        StatementRequest r;
        r.period = reportframe::build(standardPeriod()).period;
        r.firstType = firstType;
        r.lastType = lastType;
        r.voucherGroup = voucherGroup;
        return financialstatement::readAccounts(c.dm->DB, r);
    }
    ReportsCompany c;
};

TEST_F(FinancialStatementTest, SheetBalancesWithThePeriodsResult)
{
    BalanceSheet sheet;
    sheet.build(read(BalanceSheet::FirstType, BalanceSheet::LastType));
    IncomeStatement income;
    income.build(read(IncomeStatement::FirstType, IncomeStatement::LastType));
    Money assets, liabilities, capital;
    // The conditional expression picks the variable that is assigned to. A type total naming
    // neither assets nor liabilities goes to capital, which holds because the sheet is read for
    // its own types alone. Credit totals are negative in sumK.
    for (const StatementLine &l : sheet.lines())
        if (l.kind == StatementLineKind::TypeTotal)
            (l.name.contains(u"دارائي"_s) ? assets : l.name.contains(u"بدهي"_s) ? liabilities : capital) = l.sumK;
    // Cash 800, bank 900; payables 300 and capital 1000 on the credit side.
    EXPECT_EQ(assets, rials(1700));
    EXPECT_EQ(liabilities, rials(-300));
    EXPECT_EQ(capital, rials(-1000));
    EXPECT_EQ(income.result(), rials(400));
    EXPECT_EQ(income.resultCaption(), u"سود عملكرد طي دوره :"_s);
    // Assets = liabilities + capital + the period's result.
    EXPECT_EQ(assets, Money() - liabilities - capital + income.result());
    // The income and expense accounts are not on the sheet, so their result of 400 is what keeps
    // its sides apart: 1700 - 300 - 1000.
    EXPECT_EQ(sheet.difference(), income.result());
    EXPECT_EQ(sheet.assetTotal(), sheet.liabilityAndCapitalTotal());
}

TEST_F(FinancialStatementTest, IncomeStatementAgreesWithTheTrialBalance)
{
    IncomeStatement income;
    income.build(read(IncomeStatement::FirstType, IncomeStatement::LastType));
    TrialBalanceChoice choice;
    choice.level = TrialLevel::General;
    choice.tree = false;
    TrialBalanceSource source(c.dm->DB);
    TrialBalance tb;
    ASSERT_EQ(tb.build(source, choice, reportframe::build(standardPeriod())), TrialBalance::Outcome::Done);
    Money fromTrial;
    // Codes from 4000 to 5999 take in the income and expense accounts of this chart. Rows marked
    // as parent are passed over so that no amount is counted twice, and credit less debit gives
    // income a positive sign: 650 - 250 = 400.
    for (const TrialBalanceRow &r : tb.rows())
        if (r.kcod >= 4000 && r.kcod < 6000 && !r.parent)
            fromTrial += r.gtdc - r.gtdd;
    EXPECT_EQ(income.result(), fromTrial);
    EXPECT_EQ(income.incomeTotal(), rials(650));
    // The expense total keeps its sign, so the result is the sum of the two totals, not their
    // difference.
    EXPECT_EQ(income.expenseTotal(), rials(-250));
}

TEST_F(FinancialStatementTest, VoucherGroupAndStatesNarrowTheRows)
{
    c.company.execute(u"INSERT INTO GSND (CODE, NAME) VALUES (7, 'فروش')"_s);
    // Puts the sales voucher alone into group 7, so the statement for that group holds income of
    // 600 and no salaries.
    c.company.execute(u"UPDATE SANAD_M SET GSND = 7 WHERE DAT = 14030501"_s);
    IncomeStatement income;
    income.build(read(IncomeStatement::FirstType, IncomeStatement::LastType, 7));
    EXPECT_EQ(income.result(), rials(600));
    ReportChoice finalOnly = standardPeriod();
    finalOnly.confirmedVouchers = finalOnly.draftVouchers = false;
    // The request is filled in here because read() is tied to the standard period, with confirmed
    // and draft vouchers included. Without them the salaries of 250 remain and the result turns
    // into a loss.
    StatementRequest r;
    r.period = reportframe::build(finalOnly).period;
    r.firstType = IncomeStatement::FirstType;
    r.lastType = IncomeStatement::LastType;
    income.build(financialstatement::readAccounts(c.dm->DB, r));
    EXPECT_EQ(income.result(), rials(-250));
    EXPECT_EQ(income.resultCaption(), u"زيان عملكرد طي دوره :"_s);
}

// Drives the same year through the windows. Keys H34C and H35C open the same window class, as the
// balance sheet and as the income and expense statement.
class FinancialStatementWindowTest : public ReportWindowFixture {
protected:
    // Fills the company with the same chart and vouchers as the tests without a window, so the
    // figures worked out there hold here too.
    void addData(testsupport::TempCompany &company, VoucherMaker &maker) override
    {
        addStatementChart(company);
        addStatementYear(maker);
    }
    // This function hides the fixture's template of the same name, so the call has to name the
    // base class.
    FinancialStatementWindow *open(const QString &key) { return ReportWindowFixture::open<FinancialStatementWindow>(key); }
};

TEST_F(FinancialStatementWindowTest, BothWindowsBuildShowTheirTotalsAndPrint)
{
    FinancialStatementWindow *sheet = open(u"H34C"_s);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowTitle(), u"تراز نامه"_s);
    // Printing before a build is refused.
    sheet->printButton->click();
    ASSERT_GT(messages.count(), 0);
    EXPECT_TRUE(messages.last().text.contains(u"ابتدا گزارش را ایجاد"_s));
    sheet->buildButton->click();
    ASSERT_TRUE(sheet->balanceSheet().isBuilt()) << messages.last().text.toStdString();
    // Both boxes agree because the smaller side takes in the difference: 300 + 1,000 + 400 =
    // 1,700.
    EXPECT_EQ(sheet->totalBox->text(), u"1,700"_s);
    EXPECT_EQ(sheet->liabilitiesTotalBox->text(), u"1,700"_s);
    const auto *m = sheet->model();
    // The difference row is looked up by its name, since its place depends on how many accounts
    // and groups come before it. The -1 stays if there is none.
    int difference = -1;
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, StatementLinesModel::Name).data().toString().startsWith(u"تفاوت"_s))
            difference = r;
    ASSERT_GE(difference, 0);
    EXPECT_EQ(m->index(difference, StatementLinesModel::SumK).data().toString().trimmed(), u"400"_s);
    sheet->print(false);
    // Each window must hand over its own report id, though both share one class.
    EXPECT_EQ(PreparedReportId(), u"TarazNameh"_s);

    FinancialStatementWindow *income = open(u"H35C"_s);
    ASSERT_TRUE(income);
    income->buildButton->click();
    ASSERT_TRUE(income->incomeStatement().isBuilt());
    EXPECT_EQ(income->totalCaption->text(), u"سود عملكرد طي دوره :"_s);
    EXPECT_EQ(income->totalBox->text(), u"400"_s);
    income->print(false);
    EXPECT_EQ(PreparedReportId(), u"DaramadVaHazineh"_s);
}

// The balance sheet's print: the range line of its page header and its two
// side totals on a line of the summary band, right and left.
TEST_F(FinancialStatementWindowTest, BalanceSheetPrintCarriesItsRangeAndSideTotals)
{
    FinancialStatementWindow *sheet = open(u"H34C"_s);
    ASSERT_TRUE(sheet);
    sheet->buildButton->click();
    ASSERT_TRUE(sheet->balanceSheet().isBuilt());
    const ReportPrintRequest r = sheet->printRequest();
    // The order of the items matters: the first is laid out on the right of the summary line and
    // the second on the left.
    EXPECT_EQ(r.bands.summaryItems, (QStringList{u"جمع دارائي : 1,700"_s, u"جمع بدهي و سرمايه : 1,700"_s}));
    ASSERT_EQ(r.headerLines.size(), 1);
    EXPECT_TRUE(r.headerLines.front().startsWith(u"سال : "_s));
    FinancialStatementWindow *income = open(u"H35C"_s);
    ASSERT_TRUE(income);
    income->buildButton->click();
    // The income and expense statement has no two sides to compare, so it carries the range line
    // but no summary items.
    EXPECT_TRUE(income->printRequest().bands.summaryItems.isEmpty());
    EXPECT_EQ(income->printRequest().headerLines.size(), 1);

    // From here the request is laid out on real pages, to check where the side totals land and not
    // just that they were asked for.
    ModelPrintSource source(*r.model);
    for (int c : r.amountColumns)
        source.setPrintTag(c, 1);
    ReportRequest request;
    request.reportId = r.reportId;
    request.title = r.title;
    request.headerLines = r.headerLines;
    request.bands.summaryItems = r.bands.summaryItems;
    request.columns = BuildColumnList(source.columns(), {});
    const LayoutOutcome laid = ReportLayoutEngine().layOut(source, request, [] { return true; });
    ASSERT_EQ(laid.status, LayoutOutcome::Laid) << laid.message.toStdString();
    const PageItem *assets = nullptr, *liabilities = nullptr, *total = nullptr;
    // The summary closes the report, so its items are looked for on the last page. The pointers
    // refer into laid, which has to outlive them.
    for (const PageItem &item : laid.report.pages.last().items) {
        if (item.text == r.bands.summaryItems[0])
            assets = &item;
        if (item.text == r.bands.summaryItems[1])
            liabilities = &item;
        if (item.text.trimmed() == u"جمع كل"_s)
            total = &item;
    }
    ASSERT_TRUE(assets && liabilities && total);
    // The left edge of one lies beyond the right edge of the other, so the two texts cannot
    // overlap. The equal tops checked below put them on one line.
    EXPECT_GT(assets->rect.left(), liabilities->rect.right()); // right and left
    EXPECT_GE(assets->rect.top(), total->rect.bottom());       // below the totals
    EXPECT_DOUBLE_EQ(assets->rect.top(), liabilities->rect.top());
    // With PEL_SHOT_DIR set, the page is also written there as a PDF to look at; without it the
    // test leaves no file.
    const QString folder = qEnvironmentVariable("PEL_SHOT_DIR");
    if (!folder.isEmpty()) {
        QString message;
        EXPECT_TRUE(reportexport::writePdf(laid.report, folder + u"/balance-sheet.pdf"_s, &message)) << message.toStdString();
    }
}

TEST_F(FinancialStatementWindowTest, PeriodEndingBeforeItStartsIsRefused)
{
    FinancialStatementWindow *w = open(u"H35C"_s);
    ASSERT_TRUE(w);
    // The range is given by voucher number, from 9 to 2. The kind is set and its handler called
    // before the number boxes are filled.
    w->range->rangeKindChoice->setItemIndex(int(ReportRangeKind::ByNumber));
    w->range->rangeKindChosen();
    w->range->fromNumberBox->setText(u"9"_s);
    w->range->toNumberBox->setText(u"2"_s);
    // A refused build returns false, leaves the statement unbuilt and gives the user a message.
    EXPECT_FALSE(w->build());
    EXPECT_FALSE(w->incomeStatement().isBuilt());
    ASSERT_GT(messages.count(), 0);
}

} // namespace
