/*
 * Builds the closing voucher in memory and stores it through GeneratedVoucher, refusing early at
 * each check that fails. run reads the year in one snapshot, turns the permanent totals into rows
 * with closingRows, tests that they balance, and hands them over with a check that repeats the
 * same read inside the save's transaction. The reader and the row builder are therefore used
 * twice, and the voucher is stored only when both passes give equal rows. Messages are shown here,
 * and the Outcome tells the caller how it ended.
 */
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
    if (showRefusal(lockedYearRefusal(m_dm)))
        return Outcome::Refused;
    if (showRefusal(dateOutsideYearRefusal(m_dm, date, year, QStringLiteral("  "))))
        return Outcome::Refused;

    // What the voucher is made of; read once before it is written and again
    // in its save's transaction under the year's lock, where another
    // workstation's closing voucher of the same moment has been committed.
    struct YearState {
        int closings = 0;
        bool temporaryOpen = false;
        std::vector<AccountTotal> permanent;
    };
    const auto readYear = [&db = m_dm.DB, year, byDetail](fb::Transaction &tr) {
        YearState s;
        // Each early return leaves the later members at their defaults, so an empty permanent list
        // can also mean that it was not read. Users of YearState must test closings first, then
        // temporaryOpen, and only then the rows.
        s.closings = vouchersOfKind(db, tr, year, closingKind());
        if (s.closings > 0)
            return s;
        s.temporaryOpen = temporaryBalancesOpen(db, tr, year);
        if (!s.temporaryOpen)
            s.permanent = yearTotals(db, tr, year, permanentAccounts(), byDetail);
        return s;
    };
    const QString temporaryOpen =
        QStringLiteral("حسابهای موقت بسته نشده و دارای مانده می باشند، لذا صدور سند اختتامیه میسر نیست.");
    const QString allZero = QStringLiteral(" مانده كليه حسابهاي دائم صفر است ، صدور سند مقدور نيست ");
    // One snapshot: the temporary balances and the permanent totals of the same moment.
    const YearState state = fb::inTransaction(m_dm.DB, fb::TransactionOptions::snapshot(), readYear);
    // A second closing voucher would close every account twice.
    if (state.closings > 0) {
        showError(alreadyIssuedRefusal(closingKind(), year));
        return Outcome::Refused;
    }
    if (state.temporaryOpen) {
        showError(temporaryOpen);
        return Outcome::Refused;
    }
    // A description of blanks alone is refused too, but the rows get the text as typed, not
    // trimmed.
    if (rowDescription.trimmed().isEmpty()) {
        showError(QStringLiteral("شرح اقلام وارد نشده است"));
        return Outcome::Refused;
    }

    const ClosingPlan plan = closingRows(state.permanent);
    if (plan.rows.empty()) {
        showNotice(allZero);
        return Outcome::NoVoucher;
    }
    const RowSums sums = sumsOf(plan.rows);
    // The difference is debit less credit: sums of 900 and 850 show 50, and the reverse shows -50.
    if (sums.debit != sums.credit) {
        showError((sums.debit - sums.credit)
                      .format(QStringLiteral(" سند اختتاميه تراز نيست ، عمليات لغو شد، ميزان مغايرت: "
                                             "###,###,###,###,###.###")));
        return Outcome::Refused;
    }
    // The new voucher goes into the data module's shared voucher tables, so this test must come
    // before insertAndSave appends to them.
    if (showRefusal(pendingVoucherRefusal(m_dm)))
        return Outcome::Refused;

    GeneratedVoucher voucher(m_dm);
    voucher.progress = progress;
    voucher.checkAtSave = [=, rows = plan.rows](fb::Transaction &upd) {
        // An empty text lets the save go on. The rows are compared one by one and in order, not by
        // their sums: two balances that each moved by 100 on opposite sides would still balance,
        // yet the save is refused.
        const YearState now = readYear(upd);
        if (now.closings > 0)
            return alreadyIssuedRefusal(closingKind(), year);
        if (now.temporaryOpen)
            return temporaryOpen;
        const ClosingPlan current = closingRows(now.permanent);
        if (current.rows.empty())
            return allZero;
        return current.rows == rows ? QString() : balancesChangedRefusal();
    };
    if (!voucher.insertAndSave({date, QStringLiteral("سند اختتاميه"), closingKind()}, plan.rows, rowDescription))
        return Outcome::Refused;
    showNotice(QStringLiteral("عمليات صدور سند اختتاميه به پايان رسيد"));
    return Outcome::Saved;
}

} // namespace yearend
