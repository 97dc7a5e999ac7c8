/*
 * Checks how open ledger rows are paired under a shared match number, and when that number reaches
 * the vouchers. The fixture writes three vouchers of equal amount and builds a three-row book from
 * them. A LedgerMatching then changes the match column of that same book, and only save carries
 * the numbers into SANAD_D. The tests therefore compare two places: tic reads the book, stored
 * reads the database. Building the book again drops unsaved matches, and a new LedgerMatching is
 * made for the rebuilt book.
 */
#include "ReportsFixture.h"

#include "reports/LedgerMatching.h"
#include "shell/Rights.h"

using namespace Qt::StringLiterals;
using namespace reportstest;

namespace {

// Three vouchers of July on the cash account: a credit of 1000 (A), a
// debit of 1000 (B), a credit of 1000 (C), each against the payables.
class LedgerMatchingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The last two figures of a line are debit and credit. The returned code is the SHOM of
        // the voucher's rows in SANAD_D, so it serves both the SQL here and rowOf.
        a = company.voucher(14030705, Final, {{2101, 1, 0, 0, 1000, 0}, {1101, 1, 0, 0, 0, 1000}});
        b = company.voucher(14030710, Final, {{1101, 1, 0, 0, 1000, 0}, {2101, 1, 0, 0, 0, 1000}});
        c = company.voucher(14030712, Final, {{2101, 1, 0, 0, 1000, 0}, {1101, 1, 0, 0, 0, 1000}});
        // Save refuses without this right, and a default RightsFlags does not have it.
        rights.CanEdit = true;
        build();
    }

    // Reads the book from the database again, so it must follow any SQL change a test makes. It
    // returns void because the ASSERT macros require that.
    void build()
    {
        ReportChoice july;
        july.range = ReportRangeKind::ByDate;
        july.fromDate = 14030701;
        july.toDate = 14030731;
        july.loginYear = 1403;
        LedgerChoice choice;
        choice.type = LedgerBookType::Subsidiary;
        choice.mode = LedgerMode::Detailed;
        choice.codes = {u"1101"_s, u"1"_s};
        ASSERT_EQ(book.build(company.dm->DB, july, choice), LedgerBook::Outcome::Done);
        // One row per voucher: the payables lines stay out and no opening row is added.
        ASSERT_EQ(book.table().rowCount(), 3);
    }

    qint64 tic(int row) const { return book.table().intValue(row, book.columns().tic); }
    // The row of voucher `code` in the book.
    int rowOf(int code) const
    {
        for (int r = 0; r < book.table().rowCount(); ++r)
            if (book.table().intValue(r, book.columns().code) == code)
                return r;
        return -1;
    }
    // SANAD_D.TICK of the cash row of a voucher; -1 for null.
    qint64 stored(int code)
    {
        const QVariant v = fb::queryValue(company.dm->DB, u"Select TICK From SANAD_D Where SHOM = ? And KCOD = 1101"_s, {code});
        return v.isNull() ? -1 : v.toLongLong();
    }

    ReportsCompany company;
    LedgerBook book;
    RightsFlags rights;
    int a = 0, b = 0, c = 0;
};

TEST_F(LedgerMatchingTest, DebitFirstPairsTheDebitWithALaterCredit)
{
    LedgerMatching m(book, LedgerMatching::generatorOf(company.dm->DB));
    // The result counts rows, not pairs. B (day 10) takes the credit of C (day 12); A (day 5) lies
    // before the debit and stays open.
    EXPECT_EQ(m.matchDebitFirst(), 2);
    EXPECT_EQ(tic(rowOf(a)), 0);
    EXPECT_NE(tic(rowOf(b)), 0);
    EXPECT_EQ(tic(rowOf(b)), tic(rowOf(c)));
    EXPECT_TRUE(m.hasUnsavedChanges());
}

TEST_F(LedgerMatchingTest, CreditFirstPairsTheEarlierCreditAndAnyOrderKeepsTheDebitFirstResult)
{
    LedgerMatching m(book, LedgerMatching::generatorOf(company.dm->DB));
    EXPECT_EQ(m.matchCreditFirst(), 2);
    EXPECT_EQ(tic(rowOf(a)), tic(rowOf(b)));
    EXPECT_EQ(tic(rowOf(c)), 0);

    // The A-B match was never saved, so the rebuilt book has all three rows open again.
    build();
    LedgerMatching any(book, LedgerMatching::generatorOf(company.dm->DB));
    // B could pair with either credit of 1000; the debit-first pairing is the one expected.
    EXPECT_EQ(any.matchAnyOrder(), 2);
    EXPECT_EQ(tic(rowOf(b)), tic(rowOf(c)));
    EXPECT_EQ(tic(rowOf(a)), 0);
}

TEST_F(LedgerMatchingTest, TrackingCodesMustAgree)
{
    company.company.execute(u"Update SANAD_D Set PCOD = 'X1' Where KCOD = 1101 And SHOM In (?, ?)"_s, {a, b});
    company.company.execute(u"Update SANAD_D Set PCOD = 'X2' Where KCOD = 1101 And SHOM = ?"_s, {c});
    // The book from SetUp was read before the codes were written.
    build();
    LedgerMatching m(book, LedgerMatching::generatorOf(company.dm->DB));
    // A (credit, X1) meets B (debit, X1) in a later voucher; C has another code.
    EXPECT_EQ(m.matchByTrackingCode(), 2);
    EXPECT_EQ(tic(rowOf(a)), tic(rowOf(b)));
    EXPECT_NE(tic(rowOf(a)), 0);
    EXPECT_EQ(tic(rowOf(c)), 0);
}

TEST_F(LedgerMatchingTest, MatchingByHandSavingAndClearing)
{
    LedgerMatching m(book, LedgerMatching::generatorOf(company.dm->DB));
    EXPECT_EQ(m.matchRows({rowOf(a)}).refusal, u"حداقل دو رديف بايد انتخاب شده باشد"_s);
    const LedgerMatching::ManualResult first = m.matchRows({rowOf(a), rowOf(b)});
    ASSERT_TRUE(first.refusal.isEmpty());
    EXPECT_EQ(tic(rowOf(a)), first.number);
    const QString radif = QString::number(book.table().intValue(rowOf(b), book.columns().radif));
    // One matched row refuses the whole selection, even when listed second. The message names that
    // row by its radif, and C gets no number.
    EXPECT_EQ(m.matchRows({rowOf(c), rowOf(b)}).refusal, u"رديف "_s + radif + u" قبلا پاس شده است، ادامه عمليات ممكن نيست"_s);
    EXPECT_EQ(tic(rowOf(c)), 0);

    // Nothing reaches the vouchers before the save.
    EXPECT_EQ(stored(a), -1);
    EXPECT_EQ(m.save(company.dm->DB, rights), QString());
    EXPECT_FALSE(m.hasUnsavedChanges());
    EXPECT_EQ(stored(a), first.number);
    EXPECT_EQ(stored(b), first.number);
    EXPECT_EQ(stored(c), -1);

    // A new book reads the numbers back; the matched-rows window lists them.
    build();
    EXPECT_EQ(tic(rowOf(b)), first.number);
    const auto rows = ledgermatching::readMatchedRows(company.dm->DB, first.number);
    ASSERT_EQ(rows.size(), 2);
    // The rows come with the earlier voucher first: the credit of A, then the debit of B.
    EXPECT_EQ(rows[0].credit, rials(1000));
    EXPECT_EQ(rows[1].debit, rials(1000));

    // Clearing sets 0 in the book and, with the save, in the vouchers.
    LedgerMatching again(book, LedgerMatching::generatorOf(company.dm->DB));
    // Counts only the rows that had a number; C had none.
    EXPECT_EQ(again.clearAll(), 2);
    EXPECT_EQ(again.save(company.dm->DB, rights), QString());
    EXPECT_EQ(stored(a), 0);
    EXPECT_EQ(stored(b), 0);
    LedgerMatching::resetGenerator(company.dm->DB);
}

TEST_F(LedgerMatchingTest, UnlinkDissolvesAMatchInTheVouchers)
{
    LedgerMatching m(book, LedgerMatching::generatorOf(company.dm->DB));
    const qint64 n = m.matchRows({rowOf(a), rowOf(b)}).number;
    ASSERT_EQ(m.save(company.dm->DB, rights), QString());
    // 0 is what an unmatched row carries, so it is refused as a reference number.
    EXPECT_EQ(ledgermatching::unlink(company.dm->DB, 0, rights),
              u"رديفهاي مورد نظر شماره مرجع ندارند، ادامه عمليات ممكن نيست"_s);
    // Unlink works on the database by match number and needs no save afterwards.
    EXPECT_EQ(ledgermatching::unlink(company.dm->DB, n, rights), QString());
    EXPECT_EQ(stored(a), -1);
    EXPECT_EQ(stored(b), -1);
}

TEST_F(LedgerMatchingTest, SavingIsRefusedInALockedYearAndWithoutTheEditRight)
{
    LedgerMatching m(book, LedgerMatching::generatorOf(company.dm->DB));
    ASSERT_TRUE(m.matchRows({rowOf(a), rowOf(b)}).refusal.isEmpty());

    RightsFlags readOnly;
    EXPECT_EQ(m.save(company.dm->DB, readOnly), u"مجوز ويرايش توسط مدير سيستم داده نشده است"_s);

    company.company.execute(u"Update SAL_MALI Set LOCKED = 'Y' Where SAL = 1403"_s);
    EXPECT_EQ(m.save(company.dm->DB, rights), u"سال 1403 توسط مدير سيستم قفل شده است "_s);
    // A refused save keeps the matches pending in the book and writes nothing.
    EXPECT_TRUE(m.hasUnsavedChanges());
    EXPECT_EQ(stored(a), -1);
    EXPECT_EQ(stored(b), -1);
}

TEST_F(LedgerMatchingTest, ViewsAndTheDifferenceOfAMatch)
{
    LedgerMatching m(book, LedgerMatching::generatorOf(company.dm->DB));
    m.matchDebitFirst();
    m.setView(MatchView::Matched);
    // B and C are matched and A is open, which gives 2, 1 and 3 rows for the three views.
    EXPECT_EQ(book.table().viewRowCount(), 2);
    m.setView(MatchView::Unmatched);
    EXPECT_EQ(book.table().viewRowCount(), 1);
    m.setView(MatchView::All);
    EXPECT_EQ(book.table().viewRowCount(), 3);

    // Zero reads as balanced, a positive difference as debit and a negative one as credit, in
    // parentheses: -1200 gives (1,200).
    EXPECT_EQ(ledgermatching::differenceText(Money()), u"ميزان مغايرت بين اقلام:  رديفهاي پاس شده تراز مي باشند"_s);
    EXPECT_EQ(ledgermatching::differenceText(rials(200)), u"ميزان مغايرت بين اقلام: بدهكار:200"_s);
    EXPECT_EQ(ledgermatching::differenceText(rials(-1200)), u"ميزان مغايرت بين اقلام: بستانكار:(1,200)"_s);
}

} // namespace
