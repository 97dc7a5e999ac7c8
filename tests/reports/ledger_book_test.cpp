/*
 * Builds ledgers and journals over a small company of known vouchers and checks their rows,
 * running balances, refusals and query plans. A test shapes a request with ledger(), runs it
 * through build() for the standard period unless it gives another, and compares the table, often
 * reduced by lines() to text, amounts and mark. A book may be built again, and a failed or
 * cancelled build has to leave it empty. Larger generated years are checked against the trial
 * balance as a second, separate way to the same figures.
 */
#include "ReportsFixture.h"

#include "data/company/IndexStatistics.h"
#include "data/fb/QueryPlan.h"
#include "data/results/ResultTableModel.h"
#include "reports/LedgerBook.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;
using namespace reportstest;

namespace {

// One book row as the tests compare it: description (or the name column of
// a journal), debit, credit and balance in whole rials, mark.
struct Line {
    QString text;
    qint64 debit, credit, balance;
    QString mark;
    // The mark is compared along with the amounts, so a right balance with the wrong side beside
    // it still fails.
    bool operator==(const Line &) const = default;
};

// GoogleTest finds this function by the type of its argument, so it has to stay in the same
// namespace as Line; otherwise a failure would no longer show the rows in this form.
void PrintTo(const Line &l, std::ostream *os)
{
    *os << l.text.toStdString() << " " << l.debit << "/" << l.credit << " = " << l.balance << " "
        << l.mark.toStdString();
}

class LedgerBookTest : public ::testing::Test {
protected:
    void SetUp() override { addStandardVouchers(company); }

    // Codes left empty put no limit on the accounts, and the opening row is on unless a test turns
    // it off.
    static LedgerChoice ledger(LedgerBookType type, LedgerMode mode, LedgerCodes codes = {}, bool opening = true)
    {
        LedgerChoice c;
        c.type = type;
        c.mode = mode;
        c.codes = codes;
        c.openingRow = opening;
        return c;
    }

    LedgerBook::Outcome build(LedgerBook &book, const LedgerChoice &choice, const ReportChoice &frame = standardPeriod(),
                              QString *message = nullptr)
    {
        return book.build(company.dm->DB, frame, choice, {}, message);
    }

    // The table keeps amounts in hundredths: 100000 units are 1000 rials. The division is a
    // whole-number one and would drop a fraction, so this suits vouchers made in whole rials.
    static qint64 rialsOf(const LedgerBook &b, int row, int column) { return b.table().amountUnits(row, column) / 100; }

    // The text is trimmed, which hides the indent of a journal's credit rows; a test that cares
    // for the indent has to read the table itself.
    static std::vector<Line> lines(const LedgerBook &b, bool journalNames = false)
    {
        const auto &c = b.columns();
        std::vector<Line> out;
        for (int r = 0; r < b.table().rowCount(); ++r)
            out.push_back({b.table().text(r, journalNames ? c.kollName : c.sharh).trimmed(), rialsOf(b, r, c.daBedh),
                           rialsOf(b, r, c.daBest), rialsOf(b, r, c.mandeh), b.table().text(r, c.flag)});
        return out;
    }

    ReportsCompany company;
};

TEST_F(LedgerBookTest, SubsidiaryLedgerStartsWithTheOpeningRowAndRunsTheBalance)
{
    LedgerBook book;
    ASSERT_EQ(build(book, ledger(LedgerBookType::Subsidiary, LedgerMode::Detailed, {u"1101"_s, u"1"_s})),
              LedgerBook::Outcome::Done);
    // Before the period: opening voucher 1000 debit, voucher 2 credit 500.
    // Inside: voucher 5 credits 120 and 80, the closing voucher credits 1000.
    const std::vector<Line> expected = {
        {ledgerbook::OpeningText, 1000, 500, 500, u"بد"_s},
        {u"ردیف"_s, 0, 120, 380, u"بد"_s},
        {u"ردیف"_s, 0, 80, 300, u"بد"_s},
        {u"ردیف"_s, 0, 1000, -700, u"بس"_s},
    };
    // The balance runs from the opening row: 1000 - 500 = 500, then 500 - 120 = 380, 380 - 80 =
    // 300 and 300 - 1000 = -700. The mark changes sides where the balance falls below zero.
    EXPECT_EQ(lines(book), expected);
    const auto &c = book.columns();
    // The opening row stands for everything before the period but is dated with the period's first
    // day.
    EXPECT_EQ(book.table().date(0, c.dat), 14030401);
    EXPECT_EQ(book.table().intValue(1, c.dkcod), 1101);
    EXPECT_EQ(book.table().text(1, c.kollName), u"صندوق"_s);
    EXPECT_EQ(book.table().intValue(1, c.radf), 2);
    EXPECT_EQ(book.table().intValue(1, c.tic), 0);

    // Without the opening row every balance starts at 0.
    ASSERT_EQ(build(book, ledger(LedgerBookType::Subsidiary, LedgerMode::Detailed, {u"1101"_s, u"1"_s}, false)),
              LedgerBook::Outcome::Done);
    ASSERT_EQ(book.table().rowCount(), 3);
    // 0 - 120 - 80 - 1000 = -1200, lower than the -700 above by exactly the 500 of the missing
    // opening row.
    EXPECT_EQ(rialsOf(book, 2, c.mandeh), -1200);
}

TEST_F(LedgerBookTest, EveryLedgerLevelKeysItsAccountsWithSeparatorsAndOpenings)
{
    struct Case {
        LedgerBookType type;
        LedgerMode mode;
        LedgerCodes codes;
        std::vector<Line> expected;
    };
    const QString sep = ledgerbook::SeparatorText, open = ledgerbook::OpeningText, row = u"ردیف"_s,
                  desc = u"سند آزمایشی"_s;
    // A balance that comes to exactly zero carries no mark, as with detail account 1001: -1000 +
    // 1000 = 0. In the last case the separator stands between two accounts, with none before the
    // first or after the last, and the balance starts anew behind it: -300, not a continuation of
    // the account above.
    const std::vector<Case> cases = {
        // Per voucher: one row per account and voucher, the voucher's description.
        {LedgerBookType::General, LedgerMode::PerVoucher, {u"1102"_s}, {
             {open, 500, 0, 500, u"بد"_s}, {desc, 300, 0, 800, u"بد"_s}, {desc, 200, 0, 1000, u"بد"_s}}},
        // The sub-subsidiary accounts of 1102/1: 1 has turnover before the
        // period only and so does not appear; 2 has voucher 5.
        {LedgerBookType::SubSubsidiary, LedgerMode::Detailed, {u"1102"_s, u"1"_s}, {
             {row, 200, 0, 200, u"بد"_s}}},
        // Detail accounts: 1001 opens with the opening voucher's credit and
        // is closed by the closing voucher; 1002 has the draft voucher.
        {LedgerBookType::Detail, LedgerMode::PerDay, {{}, {}, {}, u"1001"_s}, {
             {open, 0, 1000, -1000, u"بس"_s}, {QString(), 1000, 0, 0, QString()}}},
        {LedgerBookType::AccountAndDetail, LedgerMode::Detailed, {u"2101"_s}, {
             {open, 0, 1000, -1000, u"بس"_s}, {row, 1000, 0, 0, QString()}, {sep, 0, 0, 0, QString()},
             {row, 0, 300, -300, u"بس"_s}}},
    };
    for (const Case &k : cases) {
        LedgerBook book;
        ASSERT_EQ(build(book, ledger(k.type, k.mode, k.codes)), LedgerBook::Outcome::Done) << int(k.type);
        EXPECT_EQ(lines(book), k.expected) << int(k.type);
    }
}

TEST_F(LedgerBookTest, ALedgerRowPerVoucherThatDebitsAndCreditsBecomesTwoRowsDebitFirst)
{
    // The voucher balances at 50 on each side, but account 1101 has both a debit of 50 and a
    // credit of 30 in it, which a row per voucher could net to 20.
    company.voucher(14030701, Final, {{1101, 1, 0, 0, 50, 0}, {1101, 1, 0, 0, 0, 30}, {2101, 1, 0, 0, 0, 20}});
    LedgerBook book;
    ReportChoice july = standardPeriod();
    // A period of one day holds this voucher apart from the standard ones, and with the opening
    // row off the balance starts at 0.
    july.fromDate = 14030701;
    july.toDate = 14030701;
    ASSERT_EQ(build(book, ledger(LedgerBookType::Subsidiary, LedgerMode::PerVoucher, {u"1101"_s}, false), july),
              LedgerBook::Outcome::Done);
    // The two sides stay apart, debit first, so the balance goes to 50 and then down to 50 - 30 =
    // 20.
    const std::vector<Line> expected = {{u"سند آزمایشی"_s, 50, 0, 50, u"بد"_s}, {u"سند آزمایشی"_s, 0, 30, 20, u"بد"_s}};
    EXPECT_EQ(lines(book), expected);
}

TEST_F(LedgerBookTest, CurrencyColumnsCarryTheirOwnRunningBalance)
{
    LedgerChoice c = ledger(LedgerBookType::Subsidiary, LedgerMode::Detailed, {u"1101"_s, u"1"_s}, false);
    c.currency = true;
    LedgerBook book;
    ASSERT_EQ(build(book, c), LedgerBook::Outcome::Done);
    const auto &k = book.columns();
    ASSERT_EQ(book.table().rowCount(), 3);
    // Voucher 5 credits 7 dollars and 3 euros; the closing voucher no currency.
    EXPECT_EQ(book.table().amount(0, k.daBesZ), fb::Decimal(700, 2));
    EXPECT_EQ(book.table().amount(1, k.daBesZ), fb::Decimal(300, 2));
    // The currency balance adds the plain figures without regard to the currency: -7 - 3 = -10.
    // The closing voucher has no currency amount, so its row carries the -10 on.
    EXPECT_EQ(book.table().amount(2, k.daMandehZ), fb::Decimal(-1000, 2));
    EXPECT_EQ(book.table().text(2, k.flagZ), ledgerbook::CreditMark);

    // Without the option the currency columns stay empty.
    ASSERT_EQ(build(book, ledger(LedgerBookType::Subsidiary, LedgerMode::Detailed, {u"1101"_s, u"1"_s}, false)),
              LedgerBook::Outcome::Done);
    // The same book is built again, so this also shows that the currency figures of the first
    // build do not linger.
    EXPECT_TRUE(book.table().isNull(0, k.daBesZ));
}

TEST_F(LedgerBookTest, JournalPerVoucherIndentsCreditsAndClosesEachVoucherWithItsHeader)
{
    LedgerBook book;
    ASSERT_EQ(build(book, ledger(LedgerBookType::Journal, LedgerMode::PerVoucher, {}, false)), LedgerBook::Outcome::Done);
    // The dividing text is trimmed here because lines() trims what it reads.
    const QString hdr = u"# بشرح سند حسابداري"_s, div = ledgerbook::DividingText.trimmed();
    // Voucher 3 (draft), 5 (two credits of 1101 summed) and the closing voucher.
    const std::vector<Line> expected = {
        {u"بانک"_s, 300, 0, 0, {}}, {u"حسابهای پرداختنی"_s, 0, 300, 0, {}}, {hdr, 0, 0, 0, {}},
        {u"بانک"_s, 200, 0, 0, {}}, {u"صندوق"_s, 0, 200, 0, {}}, {hdr, 0, 0, 0, {}},
        {u"حسابهای پرداختنی"_s, 1000, 0, 0, {}}, {u"صندوق"_s, 0, 1000, 0, {}}, {hdr, 0, 0, 0, {}},
        {div, 0, 0, 0, {}},
    };
    EXPECT_EQ(lines(book, true), expected);
    const auto &c = book.columns();
    // The indent is checked on the raw cell, since lines() has taken it off above.
    EXPECT_TRUE(book.table().text(1, c.kollName).startsWith(QString(10, u' ')));
    // A header row belongs to no account, and -1 in the account column tells it from the account
    // rows.
    EXPECT_EQ(book.table().intValue(2, c.dkcod), -1);
    // Only the first row of a voucher carries its date.
    EXPECT_EQ(book.table().date(0, c.dat), 14030510);
    EXPECT_TRUE(book.table().isNull(1, c.dat));
    // The closing dividing line names no voucher: its voucher columns stay blank.
    const int last = book.table().rowCount() - 1;
    EXPECT_TRUE(book.table().isNull(last, c.shom));
    EXPECT_TRUE(book.table().isNull(last, c.shomX));
    // An empty cell has to be shown as empty text too, not as a voucher number 0.
    EXPECT_EQ(results::resultCellText(book.table(), last, c.shom), QString());

    // The phrase off: the header carries the voucher's description.
    LedgerChoice plain = ledger(LedgerBookType::Journal, LedgerMode::PerVoucher, {}, false);
    // Row 2 is the header of the first voucher, after its debit and its credit row.
    plain.voucherPhrase = false;
    ASSERT_EQ(build(book, plain), LedgerBook::Outcome::Done);
    EXPECT_EQ(book.table().text(2, c.kollName), u"# سند آزمایشی"_s);

    // A period without vouchers: the header and the dividing line are the whole book.
    ReportChoice empty = standardPeriod();
    empty.fromDate = 14031001;
    empty.toDate = 14031010;
    ASSERT_EQ(build(book, ledger(LedgerBookType::Journal, LedgerMode::PerVoucher, {}, false), empty),
              LedgerBook::Outcome::Done);
    EXPECT_EQ(book.table().rowCount(), 2);
}

TEST_F(LedgerBookTest, JournalOpeningRowSumsEverythingBeforeThePeriod)
{
    LedgerBook book;
    ASSERT_EQ(build(book, ledger(LedgerBookType::JournalBySubsidiary, LedgerMode::Detailed)), LedgerBook::Outcome::Done);
    const auto &c = book.columns();
    EXPECT_EQ(book.table().text(0, c.kollName), ledgerbook::OpeningText);
    // The opening voucher brings 1000 and voucher 2 brings 500 to each side. The sides agree
    // because whole vouchers are summed, with no limit to an account.
    EXPECT_EQ(rialsOf(book, 0, c.daBedh), 1500);
    EXPECT_EQ(rialsOf(book, 0, c.daBest), 1500);
    // Detailed rows follow in date, voucher, side order; 7 rows inside the period.
    EXPECT_EQ(book.table().rowCount(), 1 + 7);
    // The first row after the opening one is the debit of voucher 3, which lies in subsidiary 2 of
    // account 1102.
    EXPECT_EQ(book.table().intValue(1, c.dmcod), 2);
}

TEST_F(LedgerBookTest, BadInputIsRefusedWithItsMessageAndBuildsNothing)
{
    // The codes are given in the order general, subsidiary, sub-subsidiary, detail. Of the
    // tracking bounds the first two are codes and the fourth and fifth are dates; the cases
    // without a tracking fault leave them all empty.
    struct Case {
        LedgerCodes codes;
        int fromDate, toDate;
        QString message;
        LedgerTrackingRange tracking = {};
    };
    const QString badTrackingCode = u"مقدار كدپيگيري در محدوده گزارش صحيح نيست"_s;
    const QString badTrackingDate = u"مقدار تاريخ پيگيري در محدوده گزارش صحيح نيست"_s;
    // Letters, a minus sign and Persian digits are all refused, each with the message of the box
    // that holds them. The tracking code of 16 digits is one too long, and 14031301999 is more
    // than a 32-bit whole number can hold. The dates of the seventh case are each valid and only
    // their order is wrong.
    const std::vector<Case> cases = {
        {{u"11a"_s}, 14030401, 14031229, u"كد حساب كل صحيح نيست"_s},
        {{u"1101"_s, u"x"_s}, 14030401, 14031229, u"كد حساب معين صحيح نيست"_s},
        {{u"1101"_s, u"1"_s, u"-2"_s}, 14030401, 14031229, u"كد حساب جزء معين صحيح نيست"_s},
        {{{}, {}, {}, u"۱۲"_s}, 14030401, 14031229, u"كد بايگاني صحيح نيست"_s},
        // Codes larger than the chart's columns hold.
        {{u"99999"_s}, 14030401, 14031229, u"كد حساب كل صحيح نيست"_s},
        {{u"1101"_s, u"40000"_s}, 14030401, 14031229, u"كد حساب معين صحيح نيست"_s},
        {{u"1101"_s}, 14031229, 14030401, u"تاريخ پايان دوره نبايد از تاريخ شروع دوره كوچكتر باشد"_s},
        // Tracking bounds the columns cannot hold (15 characters of code, a whole-number date).
        {{u"1101"_s}, 14030401, 14031229, badTrackingCode, {u"12a"_s}},
        {{u"1101"_s}, 14030401, 14031229, badTrackingCode, {{}, u"1234567890123456"_s}},
        {{u"1101"_s}, 14030401, 14031229, badTrackingDate, {{}, {}, {}, u"14031301999"_s}},
        {{u"1101"_s}, 14030401, 14031229, badTrackingDate, {{}, {}, {}, {}, u"-1"_s}},
    };
    for (const Case &k : cases) {
        LedgerBook book;
        // The book is first filled by a good request. Without those rows the check for an empty
        // table at the end of the loop would pass even if a refused build left the old rows
        // standing.
        ASSERT_EQ(build(book, ledger(LedgerBookType::AccountAndDetail, LedgerMode::Detailed)), LedgerBook::Outcome::Done);
        ASSERT_GT(book.table().rowCount(), 0);
        ReportChoice frame = standardPeriod();
        frame.fromDate = k.fromDate;
        frame.toDate = k.toDate;
        QString message;
        LedgerChoice choice = ledger(LedgerBookType::AccountAndDetail, LedgerMode::Detailed, k.codes);
        choice.tracking = k.tracking;
        EXPECT_EQ(build(book, choice, frame, &message), LedgerBook::Outcome::Failed);
        EXPECT_EQ(message, k.message);
        EXPECT_EQ(book.table().rowCount(), 0);
    }
    // The largest bounds the columns hold are taken.
    {
        LedgerBook book;
        LedgerChoice choice = ledger(LedgerBookType::AccountAndDetail, LedgerMode::Detailed, {u"1101"_s});
        // Fifteen nines fill the code's 15 characters, and 2147483647 is the largest signed 32-bit
        // number, so one step further on either bound would be refused.
        choice.tracking = {u"1"_s, u"999999999999999"_s, {}, u"1"_s, u"2147483647"_s, {}};
        QString message;
        EXPECT_EQ(build(book, choice, standardPeriod(), &message), LedgerBook::Outcome::Done) << message.toStdString();
    }
    // A code of no account limits the book to nothing.
    LedgerBook book;
    // The code is well formed and fits the column, so this is a finished build with no rows, to be
    // told apart from the refusals above, which return Failed.
    EXPECT_EQ(build(book, ledger(LedgerBookType::General, LedgerMode::Detailed, {u"9999"_s})), LedgerBook::Outcome::Done);
    EXPECT_EQ(book.table().rowCount(), 0);
}

TEST_F(LedgerBookTest, ADatabaseFailureIsReportedAsAFailureNotASuccess)
{
    LedgerBook book;
    // The view is dropped after the fixture has added its vouchers, so the failure comes from the
    // book's own statement and build() has to turn it into an outcome and a message.
    company.company.execute(u"DROP VIEW V_SANAD"_s); // the server refuses the book's statement
    QString message;
    EXPECT_EQ(build(book, ledger(LedgerBookType::General, LedgerMode::Detailed), standardPeriod(), &message),
              LedgerBook::Outcome::Failed);
    // Told in Persian; the engine's words follow only as detail.
    EXPECT_TRUE(message.startsWith(u"عمليات با مشكل مواجه گرديد"_s)) << message.toStdString();
    EXPECT_EQ(book.table().rowCount(), 0);
}

TEST_F(LedgerBookTest, ACancelLeavesNoRows)
{
    LedgerBook book;
    int rows = 0;
    // The callback agrees on its first call (1 < 2) and refuses on its second (2 < 2). The build
    // is thus stopped under way, and whatever it had read by then must be dropped.
    EXPECT_EQ(book.build(company.dm->DB, standardPeriod(), ledger(LedgerBookType::Journal, LedgerMode::Detailed),
                         [&rows] { return ++rows < 2; }),
              LedgerBook::Outcome::Cancelled);
    EXPECT_EQ(book.table().rowCount(), 0);
}

TEST_F(LedgerBookTest, BookTypesAreReadByTheirItemText)
{
    const QString sub = u"جزء معين"_s, detail = u"تفصيلي"_s;
    // With these two flags the list leaves out the sub-subsidiary text and carries both items made
    // from the detail text.
    EXPECT_EQ(ledgerbook::bookItemTexts(false, true, sub, detail),
              (QStringList{u"روزنامه"_s, u"روزنامه معين"_s, u"کل"_s, u"معين"_s, detail, u"حساب، "_s + detail}));
    // The item texts contain words handed in by the caller, so reading a type back needs the same
    // words that made the list. A text that matches none of them gives no type instead of a
    // default one.
    EXPECT_EQ(ledgerbook::typeFromItemText(detail, sub, detail), LedgerBookType::Detail);
    EXPECT_EQ(ledgerbook::typeFromItemText(u"حساب، "_s + detail, sub, detail), LedgerBookType::AccountAndDetail);
    EXPECT_FALSE(ledgerbook::typeFromItemText(u"شخص"_s, sub, detail).has_value());
    EXPECT_EQ(ledgerbook::reportIdentifier(u"کل"_s, LedgerMode::PerDay), u"Daftar_کل2"_s);
}

// The closing balance of every account in the ledger equals the trial
// balance's balance at the end of the period under the same conditions.
TEST_F(LedgerBookTest, ClosingBalancesAgreeWithTheTrialBalance)
{
    addGeneratedYear(*company.maker, 60);
    const std::pair<LedgerBookType, TrialLevel> levels[] = {
        {LedgerBookType::General, TrialLevel::General},
        {LedgerBookType::Subsidiary, TrialLevel::Subsidiary},
        {LedgerBookType::SubSubsidiary, TrialLevel::SubSubsidiary},
        {LedgerBookType::Detail, TrialLevel::Detail},
    };
    for (const auto &[type, level] : levels) {
        LedgerBook book;
        // No codes are given, so one book holds all accounts of the level, and the day rows are
        // enough because only the last balance of each account is wanted.
        ASSERT_EQ(build(book, ledger(type, LedgerMode::PerDay)), LedgerBook::Outcome::Done);
        // The last balance of each account, by its key.
        const auto &c = book.columns();
        // The four account codes form the key. Rows come in book order and a later row overwrites
        // an earlier one of the same account, so its closing balance is what remains.
        std::map<std::array<qint64, 4>, qint64> closing;
        for (int r = 0; r < book.table().rowCount(); ++r) {
            // Rows flagged in noShow are passed over, so that they cannot overwrite an account's
            // balance or add a key of their own.
            if (book.table().text(r, c.noShow) == u"1"_s)
                continue;
            closing[{book.table().intValue(r, c.dkcod), book.table().intValue(r, c.dmcod),
                     book.table().intValue(r, c.dtcod), book.table().intValue(r, c.dbcod)}] =
                book.table().amountUnits(r, c.mandeh);
        }
        TrialBalanceSource source(company.dm->DB);
        TrialBalance tb;
        TrialBalanceChoice choice;
        choice.level = level;
        choice.tree = false;
        ASSERT_EQ(tb.build(source, choice, reportframe::build(standardPeriod())), TrialBalance::Outcome::Done);
        std::map<std::array<qint64, 4>, qint64> expected;
        for (const TrialBalanceRow &r : tb.rows()) {
            // Both sides are tested and not their difference: an account with equal debits and
            // credits inside the period nets to zero but is still listed in the ledger.
            const bool inPeriod = !r.gtdd.isZero() || !r.gtdc.isZero();
            if (r.parent || !inPeriod) // a ledger lists accounts with turnover inside the period
                continue;
            // The detail ledger runs over the general accounts, so its key has just the detail
            // code and zeros elsewhere. The other levels leave the detail code at zero.
            const std::array<qint64, 4> key = level == TrialLevel::Detail
                                                  ? std::array<qint64, 4>{0, 0, 0, r.bcod}
                                                  : std::array<qint64, 4>{r.kcod, r.mcod, r.tcod, 0};
            expected[key] = (r.gpdd - r.gpdc).cents();
        }
        EXPECT_EQ(closing, expected) << int(level);
        // Two empty maps would be equal as well; this makes sure that there were accounts to
        // compare.
        EXPECT_GT(expected.size(), 2u);
    }
}

// One account's ledger starts from that account's rows by its index and
// fetches each row's header by key; the journal still reads the year.
TEST_F(LedgerBookTest, OneAccountsLedgerReadsItsRowsByTheAccountIndex)
{
    addGeneratedYear(*company.maker, 400);
    // The generated rows change how selective the indexes are. The statistics are measured again
    // so that the engine chooses its plan for the data as it now stands.
    IndexStatistics::refresh(company.dm->DB);
    // The pattern wants the voucher rows (VS D) first in the join, reached by one of the three
    // account indexes, either as INDEX (name) or as ORDER name, which is why the closing bracket
    // is optional. The headers (VS M) come second, through their primary key.
    const QRegularExpression rowsFirst(
        u"JOIN \\(VS D (INDEX \\(|ORDER )(SANAD_HESAB|FK_SANAD_D_KOLL|FK_SANAD_D_MOIN)\\)?, VS M INDEX \\(PK_SANAD_M\\)"_s);
    fb::Transaction tr(company.dm->DB, fb::TransactionOptions::readOnlyCommitted());
    // Gives the plans of both statements of a book: the rows take the period's condition, the
    // opening row the condition for what lies before it.
    const auto plans = [&](const LedgerChoice &choice) {
        const LedgerConditions c = LedgerBook::conditions(company.dm->DB, standardPeriod(), choice);
        return std::pair{fb::queryPlan(company.dm->DB, tr, LedgerBook::bookSql(choice, c.period)),
                         fb::queryPlan(company.dm->DB, tr, LedgerBook::openingSql(choice, c.prior))};
    };
    for (LedgerMode mode : {LedgerMode::Detailed, LedgerMode::PerVoucher, LedgerMode::PerDay}) {
        for (const auto &[type, codes] : {std::pair{LedgerBookType::General, LedgerCodes{u"1101"_s}},
                                          std::pair{LedgerBookType::Subsidiary, LedgerCodes{u"1102"_s, u"2"_s}},
                                          std::pair{LedgerBookType::AccountAndDetail, LedgerCodes{u"2101"_s}}}) {
            const auto [book, opening] = plans(ledger(type, mode, codes));
            EXPECT_TRUE(rowsFirst.match(book).hasMatch()) << book.toStdString();
            // An index with SNDM_ in its name must not be used beside the account's index either.
            EXPECT_FALSE(book.contains(u"SNDM_"_s)) << book.toStdString();
            EXPECT_TRUE(rowsFirst.match(opening).hasMatch()) << opening.toStdString();
        }
    }
    // The counterpart: a journal names no account, so starting from an account index would gain it
    // nothing.
    const auto [journal, journalOpening] = plans(ledger(LedgerBookType::Journal, LedgerMode::Detailed));
    EXPECT_FALSE(rowsFirst.match(journal).hasMatch()) << journal.toStdString();
}

// One account's ledger in every grain: its sums inside the period and its
// closing balance are the trial balance's for that account, whether its rows
// are read by the account's index (a long period) or by the period's headers
// (a month, with the index statistics measured).
TEST_F(LedgerBookTest, OneAccountsLedgerAgreesWithTheTrialBalanceOfThatAccount)
{
    addGeneratedYear(*company.maker, 120);
    ReportChoice month = standardPeriod();
    month.fromDate = 14030801;
    month.toDate = 14030831;
    // The order of the two frames matters: statistics are measured in the second pass and stay
    // measured, so the long period has to come first to be tried without them.
    for (const auto &[frame, order] : {std::pair{standardPeriod(), results::RowSourceOrder::RowsByAccount},
                                       std::pair{month, results::RowSourceOrder::Engine}}) {
        if (order == results::RowSourceOrder::Engine)
            IndexStatistics::refresh(company.dm->DB);
        TrialBalanceSource source(company.dm->DB);
        TrialBalance tb;
        TrialBalanceChoice tbChoice;
        tbChoice.level = TrialLevel::General;
        tbChoice.tree = false;
        ASSERT_EQ(tb.build(source, tbChoice, reportframe::build(frame)), TrialBalance::Outcome::Done);
        int accountsWithTurnover = 0;
        for (const TrialBalanceRow &r : tb.rows()) {
            if (r.parent)
                continue;
            const LedgerChoice one = ledger(LedgerBookType::General, LedgerMode::Detailed, {QString::number(r.kcod)});
            const LedgerConditions cond = LedgerBook::conditions(company.dm->DB, frame, one);
            // The expected way of reading is checked first; otherwise the sums below could agree
            // without both ways having been tried.
            EXPECT_EQ(results::accountRowOrder(company.dm->DB, nullptr, cond.period.text, cond.period.params), order);
            const bool inPeriod = !r.gtdd.isZero() || !r.gtdc.isZero();
            accountsWithTurnover += inPeriod ? 1 : 0;
            for (LedgerMode mode : {LedgerMode::Detailed, LedgerMode::PerVoucher, LedgerMode::PerDay}) {
                LedgerBook book;
                ASSERT_EQ(build(book, ledger(LedgerBookType::General, mode, {QString::number(r.kcod)}), frame),
                          LedgerBook::Outcome::Done);
                const auto &c = book.columns();
                qint64 debit = 0, credit = 0;
                for (int row = 0; row < book.table().rowCount(); ++row) {
                    // The opening row holds turnover from before the period, which the trial
                    // balance's gtdd and gtdc leave out, so it must not enter the two sums.
                    if (book.table().text(row, c.sharh) == ledgerbook::OpeningText)
                        continue;
                    EXPECT_EQ(book.table().intValue(row, c.dkcod), r.kcod);
                    debit += book.table().amountUnits(row, c.daBedh);
                    credit += book.table().amountUnits(row, c.daBest);
                }
                EXPECT_EQ(debit, r.gtdd.cents()) << r.kcod << " mode " << int(mode);
                EXPECT_EQ(credit, r.gtdc.cents()) << r.kcod << " mode " << int(mode);
                const int last = book.table().rowCount() - 1;
                // An account without turnover in the period gives no row at all, not even an
                // opening row, so the last index is -1 and there is no balance to read.
                if (!inPeriod) {
                    EXPECT_EQ(last, -1) << r.kcod;
                    continue;
                }
                ASSERT_GE(last, 0) << r.kcod;
                // The rows of one account end with its closing balance, in hundredths like the
                // trial balance's cents, so no conversion is needed.
                EXPECT_EQ(book.table().amountUnits(last, c.mandeh), (r.gpdd - r.gpdc).cents()) << r.kcod;
                EXPECT_FALSE(book.table().text(last, c.kollName).isEmpty());
            }
        }
        EXPECT_GE(accountsWithTurnover, 2);
    }
}

// The company limited to one fiscal year: one account's ledger of another
// year is empty, as the voucher view would give it.
TEST_F(LedgerBookTest, OneAccountsLedgerKeepsTheCompanysOneYearLimit)
{
    LedgerBook book;
    // The same request first has to give rows, so that the empty book below can be put down to the
    // year limit alone.
    ASSERT_EQ(build(book, ledger(LedgerBookType::General, LedgerMode::Detailed, {u"1101"_s})), LedgerBook::Outcome::Done);
    EXPECT_GT(book.table().rowCount(), 0);
    // The limit lies in the company's own data and not in the request. The following build has to
    // take note of the change although it goes through the same connection.
    company.company.execute(u"UPDATE COMPANY SET ACTIVEYEAR = 1402"_s);
    ASSERT_EQ(build(book, ledger(LedgerBookType::General, LedgerMode::Detailed, {u"1101"_s})), LedgerBook::Outcome::Done);
    EXPECT_EQ(book.table().rowCount(), 0);
}

} // namespace

namespace {

TEST_F(LedgerBookTest, CodeBoxesAreNamedFromTheChartAndAnUnknownCodeHasNoName)
{
    using ledgerbook::CodeBox;
    struct Case {
        CodeBox box;
        std::array<qint64, 4> codes;
        std::optional<QString> name;
    };
    // Codes past a box's own level are 0, and a code counts only below its parents: 1102/1/2 has a
    // name while 1102/2/1 has none. A detail account is found without any general account beside
    // it.
    const std::vector<Case> cases = {
        {CodeBox::General, {1102, 0, 0, 0}, u"بانک"_s},
        {CodeBox::General, {1199, 0, 0, 0}, std::nullopt},
        {CodeBox::Subsidiary, {1102, 2, 0, 0}, u"بانک صادرات"_s},
        {CodeBox::Subsidiary, {1101, 2, 0, 0}, std::nullopt}, // the subsidiary belongs to another general account
        {CodeBox::SubSubsidiary, {1102, 1, 2, 0}, u"جاری دو"_s},
        {CodeBox::SubSubsidiary, {1102, 2, 1, 0}, std::nullopt},
        {CodeBox::Detail, {0, 0, 0, 1002}, u"رضا کریمی"_s},
        {CodeBox::Detail, {1101, 1, 0, 1003}, std::nullopt},
        // Larger than the chart's columns hold: no account, and no database error.
        {CodeBox::General, {99999, 0, 0, 0}, std::nullopt},
        {CodeBox::Subsidiary, {1102, 40000, 0, 0}, std::nullopt},
        {CodeBox::SubSubsidiary, {99999, 1, 2, 0}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ledgerbook::codeBoxName(company.dm->DB, c.box, c.codes), c.name) << int(c.box) << " " << c.codes[0];
    // The spinners step from such a code to the first account, as from any code not in the chart.
    const auto first = ledgerbook::stepAccount(company.dm->DB, CodeBox::Subsidiary, {99999, 40000, 0, 0},
                                               {false, false, true, true}, true);
    // Stops here if no account was found, since reading an empty optional is undefined.
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ((*first)[0], 1101);
}

TEST_F(LedgerBookTest, AVoucherRowsOrderIsReadAndAMissingRowGivesNull)
{
    const int code = company.voucher(14030701, Confirmed, {{1101, 1, 0, 0, 5, 0}, {1102, 1, 1, 0, 0, 5}});
    EXPECT_EQ(ledgerbook::voucherRowOrder(company.dm->DB, code, 2).toInt(), 2);
    // The voucher has two rows, so row 9 does not exist. The check is for null because toInt()
    // would turn a missing row into a plain 0.
    EXPECT_TRUE(ledgerbook::voucherRowOrder(company.dm->DB, code, 9).isNull());
}

} // namespace
