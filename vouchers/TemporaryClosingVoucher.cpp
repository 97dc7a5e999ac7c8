/*
 * Builds the voucher that brings the temporary accounts to zero and leaves it pending in the data
 * module's voucher tables. run plans the rows from one snapshot of the year totals, then insert
 * writes them together with a check for the later save. No balance test is made, because the
 * counter row is still to come: with income of 1000 and expense of 700 the rows are 1000 debit and
 * 700 credit, and the user adds the missing 300 credit.
 */
#include "vouchers/TemporaryClosingVoucher.h"

#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/fb/Transaction.h"
#include "data/voucher/VoucherTexts.h"
#include "vouchers/GeneratedVoucher.h"
#include "vouchers/YearEndBalances.h"
#include "vouchers/YearEndChecks.h"
#include "vouchers/YearEndRows.h"

namespace yearend {

QString TemporaryClosingVoucher::headerDescription() { return QStringLiteral("سند بستن حسابهاي موقت"); }

TemporaryClosingVoucher::Outcome TemporaryClosingVoucher::issue(int date, const QString &rowDescription)
{
    return atCommandEdge(Outcome::Refused, [&] { return run(date, rowDescription); });
}

TemporaryClosingVoucher::Outcome TemporaryClosingVoucher::run(int date, const QString &rowDescription)
{
    const int year = Session().year();
    if (showRefusal(lockedYearRefusal(m_dm)))
        return Outcome::Refused;
    if (showRefusal(dateOutsideYearRefusal(m_dm, date, year, QStringLiteral(" "))))
        return Outcome::Refused;
    if (rowDescription.trimmed().isEmpty()) {
        showError(QStringLiteral("شرح اقلام وارد نشده است"));
        return Outcome::Refused;
    }

    const auto readPlan = [&db = m_dm.DB, year](fb::Transaction &tr) {
        // The last argument is the by-detail switch that ClosingVoucher passes on from its caller;
        // here the totals are not split by detail account.
        return temporaryClosingRows(yearTotals(db, tr, year, temporaryAccounts(), false));
    };
    const ClosingPlan plan = fb::inTransaction(m_dm.DB, fb::TransactionOptions::snapshot(), readPlan);
    // This case and the empty row list below both end without a voucher and differ only in the
    // notice.
    if (!plan.anyAccount) {
        showNotice(QStringLiteral(" مانده كليه حسابهاي موقت صفر است ، صدور سند مقدور نيست "));
        return Outcome::NoVoucher;
    }
    const QString allZero = QStringLiteral(" مانده كليه حسابهاي موقت صفر است ، صدور سند لازم نيست ");
    if (plan.rows.empty()) {
        showNotice(allZero);
        return Outcome::NoVoucher;
    }
    if (showRefusal(pendingVoucherRefusal(m_dm)))
        return Outcome::Refused;

    GeneratedVoucher voucher(m_dm);
    voucher.progress = progress;
    // The user completes and saves the voucher later in the voucher window;
    // its save reads the temporary balances again under the year's lock
    // (another workstation may have closed them meanwhile).
    voucher.checkAtSave = [=, rows = plan.rows](fb::Transaction &upd) {
        // This runs long after run has returned, so the year and the rows are held as copies. Only
        // the database is held by reference, and it belongs to the data module.
        const ClosingPlan current = readPlan(upd);
        if (current.rows.empty())
            return allZero;
        return current.rows == rows ? QString() : balancesChangedRefusal();
    };
    // insert without save: the rows stay in the data module's tables when the local voucher object
    // goes out of scope.
    if (!voucher.insert({date, headerDescription(), voucher::texts::kindOrdinary()}, plan.rows, rowDescription))
        return Outcome::Refused;
    showNotice(QStringLiteral("سند بستن حسابهاي موقت تا مرحله صفر كردن ماندة حسابهاي موقت صادر شد ، جهت تكميل سند "
                              "لازمست كه آنرا تراز و ثبت نمائيد"));
    return Outcome::Issued;
}

} // namespace yearend
