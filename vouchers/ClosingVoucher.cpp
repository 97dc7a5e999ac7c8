#include "vouchers/ClosingVoucher.h"

#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/fb/Transaction.h"
#include "vouchers/GeneratedVoucher.h"
#include "vouchers/YearEndBalances.h"
#include "vouchers/YearEndChecks.h"
#include "vouchers/YearEndRows.h"

namespace yearend {

ClosingVoucher::Outcome ClosingVoucher::issue(int date, const QString &rowDescription, bool byDetail)
{
    return atCommandEdge(Outcome::Refused, [&] { return run(date, rowDescription, byDetail); });
}

ClosingVoucher::Outcome ClosingVoucher::run(int date, const QString &rowDescription, bool byDetail)
{
    const int year = Session().year();
    if (showRefusal(rightsRefusal(m_dm, ClosingVoucherNode)))
        return Outcome::Refused;
    if (showRefusal(dateOutsideYearRefusal(m_dm, date, year, QStringLiteral("  "))))
        return Outcome::Refused;

    struct YearState {
        bool temporaryOpen = false;
        std::vector<AccountTotal> permanent;
    };
    // One snapshot: the temporary balances and the permanent totals of the same moment.
    const YearState state = fb::inTransaction(m_dm.DB, fb::TransactionOptions::snapshot(), [&](fb::Transaction &tr) {
        YearState s;
        s.temporaryOpen = temporaryBalancesOpen(m_dm.DB, tr, year);
        if (!s.temporaryOpen)
            s.permanent = yearTotals(m_dm.DB, tr, year, permanentAccounts(), byDetail);
        return s;
    });
    if (state.temporaryOpen) {
        showError(QStringLiteral("حسابهای موقت بسته نشده و دارای مانده می باشند، لذا صدور سند اختتامیه میسر نیست."));
        return Outcome::Refused;
    }
    if (rowDescription.trimmed().isEmpty()) {
        showError(QStringLiteral("شرح اقلام وارد نشده است"));
        return Outcome::Refused;
    }

    const ClosingPlan plan = closingRows(state.permanent);
    if (plan.rows.empty()) {
        showNotice(QStringLiteral(" مانده كليه حسابهاي دائم صفر است ، صدور سند مقدور نيست "));
        return Outcome::NoVoucher;
    }
    const RowSums sums = sumsOf(plan.rows);
    if (sums.debit != sums.credit) {
        showError((sums.debit - sums.credit)
                      .format(QStringLiteral(" سند اختتاميه تراز نيست ، عمليات لغو شد، ميزان مغايرت: "
                                             "###,###,###,###,###.###")));
        return Outcome::Refused;
    }
    if (showRefusal(pendingVoucherRefusal(m_dm)))
        return Outcome::Refused;

    GeneratedVoucher voucher(m_dm);
    voucher.progress = progress;
    if (!voucher.insertAndSave({date, QStringLiteral("سند اختتاميه"), closingKind()}, plan.rows, rowDescription))
        return Outcome::Refused;
    showNotice(QStringLiteral("عمليات صدور سند اختتاميه به پايان رسيد"));
    return Outcome::Saved;
}

} // namespace yearend
