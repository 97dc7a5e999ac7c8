#pragma once
// The year-end vouchers issued from two workstations at once (see
// YearEndWorkstations.h): the company prepared up to the voucher's turn, and
// the checks of what the database holds afterwards.
#include "tests/vouchers/YearEndFixture.h"

namespace yearendtest {

class YearEndTwoWorkstations : public YearEndTest {
protected:
    // The company up to `v`'s turn: a generated year 1403, its temporary
    // accounts closed before the closing voucher, closed before the opening
    // voucher; the data module logged into yearOf(v).
    void prepareFor(YearEndVoucher v)
    {
        generate(1403, 120);
        if (v == YearEndVoucher::Closing || v == YearEndVoucher::Opening)
            ASSERT_TRUE(issueAndSave(dm(), YearEndVoucher::TemporaryClosing)) << messages.join('|').toStdString();
        if (v == YearEndVoucher::Opening) {
            ASSERT_TRUE(issueAndSave(dm(), YearEndVoucher::Closing)) << messages.join('|').toStdString();
            switchYear(1404);
            WorkingDate = 14040101;
        }
        messages.clear();
        // The permanent balances the closed year ends with (before its closing voucher).
        permanentBefore = balancesFromRows(1403, yearend::permanentAccounts(), 0, yearend::closingKind());
    }

    // What the voucher leaves when it is stored exactly once.
    void expectIssuedOnce(YearEndVoucher v)
    {
        switch (v) {
        case YearEndVoucher::TemporaryClosing:
            EXPECT_TRUE(balancesFromRows(1403, yearend::temporaryAccounts()).empty());
            EXPECT_EQ(count("SELECT COUNT(*) FROM SANAD_M WHERE FYEAR = 1403 AND SHRH = ?",
                            {yearend::TemporaryClosingVoucher::headerDescription()}),
                      1);
            break;
        case YearEndVoucher::Closing:
            EXPECT_EQ(count("SELECT COUNT(*) FROM SANAD_M WHERE FYEAR = 1403 AND FTYPE = ?", {yearend::closingKind()}),
                      1);
            EXPECT_TRUE(balancesFromRows(1403, yearend::permanentAccounts()).empty()) << "every permanent account zero";
            break;
        case YearEndVoucher::Opening:
            EXPECT_EQ(count("SELECT COUNT(*) FROM SANAD_M WHERE FYEAR = 1404 AND FTYPE = ?", {yearend::openingKind()}),
                      1);
            EXPECT_EQ(balancesFromRows(1404, yearend::permanentAccounts()), permanentBefore)
                << "the next year opens with the closed year's balances, once";
            break;
        case YearEndVoucher::Comprehensive:
            // The report closed every account of the year.
            EXPECT_TRUE(balancesFromRows(1403, yearend::permanentAccounts()).empty());
            EXPECT_TRUE(balancesFromRows(1403, yearend::temporaryAccounts()).empty());
            break;
        }
    }

    // No voucher of the year's kind issued yet (the kill left nothing).
    void expectNotIssued(YearEndVoucher v)
    {
        switch (v) {
        case YearEndVoucher::TemporaryClosing:
        case YearEndVoucher::Comprehensive:
            EXPECT_FALSE(balancesFromRows(1403, yearend::temporaryAccounts()).empty());
            break;
        case YearEndVoucher::Closing:
            EXPECT_EQ(voucherOfKind(1403, yearend::closingKind()), 0);
            break;
        case YearEndVoucher::Opening:
            EXPECT_EQ(voucherOfKind(1404, yearend::openingKind()), 0);
            break;
        }
    }

    // The refusal the second workstation gets when the first has issued `v`.
    static QString secondRefusal(YearEndVoucher v)
    {
        switch (v) {
        case YearEndVoucher::TemporaryClosing:
            return QStringLiteral(" مانده كليه حسابهاي موقت صفر است ، صدور سند لازم نيست ");
        case YearEndVoucher::Closing:
            return QStringLiteral(" سند اختتاميه سال 1403 قبلا صادر شده است ، صدور مجدد آن مقدور نيست ");
        case YearEndVoucher::Opening:
            return QStringLiteral(" سند افتتاحيه سال 1404 قبلا صادر شده است ، صدور مجدد آن مقدور نيست ");
        case YearEndVoucher::Comprehensive:
            return QStringLiteral("ماندة حسابهاي اين سند پس از صدور آن تغيير كرده است (سند ديگري در همين فاصله ثبت "
                                  "شده است)، سند ثبت نشد ، لطفا از آن صرف نظر نموده و سند را مجددا صادر نمائيد");
        }
        return {};
    }

    // Both workstations issue `v`; the worker is held 4 s inside its save while
    // this one reads and writes its own (well under a second for this year),
    // which then waits for the year's lock. Exactly one voucher is stored;
    // this one is told why.
    void issueFromTwoWorkstations(YearEndVoucher v, const QString &workDir = {})
    {
        prepareFor(v);
        const int vouchers = voucherCount();
        YearEndWorkstation first(v, company->company().connectionString(), company->company().templatePath(), 4000,
                                 workDir);
        const qint64 code = first.waitInsideTheSave();
        ASSERT_GT(code, 0) << first.output().toStdString();
        // The second workstation reads while the first is inside its save, then waits for the year's lock.
        EXPECT_FALSE(issueAndSave(dm(), v)) << messages.join('|').toStdString();
        const QString done = first.finish();
        EXPECT_TRUE(done.startsWith(QStringLiteral("DONE 1"))) << first.output().toStdString();
        EXPECT_TRUE(messages.contains(secondRefusal(v))) << messages.join('|').toStdString();
        EXPECT_FALSE(messages.contains(QStringLiteral("عمليات صدور سند اختتاميه به پايان رسيد")));
        EXPECT_FALSE(messages.contains(QStringLiteral("عمليات صدور سند افتتاحيه به پايان رسيد")));
        EXPECT_EQ(count("SELECT COUNT(*) FROM SANAD_M WHERE CODE = ?", {code}), 1);
        EXPECT_EQ(voucherCount(), vouchers + 1) << "one voucher, the first workstation's";
        expectIssuedOnce(v);
    }

    // The worker is killed inside its save: nothing of its voucher stays, and
    // the voucher can be issued here afterwards.
    void killedInsideTheSave(YearEndVoucher v, const QString &workDir = {})
    {
        prepareFor(v);
        const int vouchers = voucherCount(), rows = rowCount();
        YearEndWorkstation worker(v, company->company().connectionString(), company->company().templatePath(), 0,
                                  workDir);
        const qint64 code = worker.waitInsideTheSave();
        ASSERT_GT(code, 0) << worker.output().toStdString();
        ASSERT_TRUE(worker.kill());
        EXPECT_EQ(count("SELECT COUNT(*) FROM SANAD_M WHERE CODE = ?", {code}), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM SANAD_D WHERE SHOM = ?", {code}), 0);
        EXPECT_EQ(voucherCount(), vouchers);
        EXPECT_EQ(rowCount(), rows);
        expectNotIssued(v);
        // The dead workstation's lock went with it.
        EXPECT_TRUE(issueAndSave(dm(), v)) << messages.join('|').toStdString();
        EXPECT_EQ(voucherCount(), vouchers + 1);
        expectIssuedOnce(v);
    }

    Balances permanentBefore;
};

} // namespace yearendtest
