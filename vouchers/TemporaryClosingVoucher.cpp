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
    if (showRefusal(rightsRefusal(m_dm, TemporaryClosingNode)))
        return Outcome::Refused;
    if (showRefusal(dateOutsideYearRefusal(m_dm, date, year, QStringLiteral(" "))))
        return Outcome::Refused;
    if (rowDescription.trimmed().isEmpty()) {
        showError(QStringLiteral("شرح اقلام وارد نشده است"));
        return Outcome::Refused;
    }

    const ClosingPlan plan = temporaryClosingRows(
        fb::inTransaction(m_dm.DB, fb::TransactionOptions::snapshot(), [&](fb::Transaction &tr) {
            return yearTotals(m_dm.DB, tr, year, temporaryAccounts(), false);
        }));
    if (!plan.anyAccount) {
        showNotice(QStringLiteral(" مانده كليه حسابهاي موقت صفر است ، صدور سند مقدور نيست "));
        return Outcome::NoVoucher;
    }
    if (plan.rows.empty()) {
        showNotice(QStringLiteral(" مانده كليه حسابهاي موقت صفر است ، صدور سند لازم نيست "));
        return Outcome::NoVoucher;
    }
    if (showRefusal(pendingVoucherRefusal(m_dm)))
        return Outcome::Refused;

    GeneratedVoucher voucher(m_dm);
    voucher.progress = progress;
    if (!voucher.insert({date, headerDescription(), voucher::texts::kindOrdinary()}, plan.rows, rowDescription))
        return Outcome::Refused;
    showNotice(QStringLiteral("سند بستن حسابهاي موقت تا مرحله صفر كردن ماندة حسابهاي موقت صادر شد ، جهت تكميل سند "
                              "لازمست كه آنرا تراز و ثبت نمائيد"));
    return Outcome::Issued;
}

} // namespace yearend
