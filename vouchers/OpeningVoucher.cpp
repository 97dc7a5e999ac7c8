/*
 * Makes the opening voucher of the login year from the closing voucher rows of another year. run
 * checks the year, the date and the typed source year, reads both years in one snapshot, reverses
 * the rows with openingRows and saves them through GeneratedVoucher. The same read and reversal
 * run again in the save's transaction, and a differing result refuses the save.
 */
#include "vouchers/OpeningVoucher.h"

#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/fb/Transaction.h"
#include "vouchers/GeneratedVoucher.h"
#include "vouchers/YearEndBalances.h"
#include "vouchers/YearEndChecks.h"
#include "vouchers/YearEndRows.h"

namespace yearend {

OpeningVoucher::Outcome OpeningVoucher::issue(int date, const QString &sourceYear, const QString &rowDescription)
{
    return atCommandEdge(Outcome::Refused, [&] { return run(date, sourceYear, rowDescription); });
}

OpeningVoucher::Outcome OpeningVoucher::run(int date, const QString &sourceYear, const QString &rowDescription)
{
    const int year = Session().year();
    if (showRefusal(lockedYearRefusal(m_dm)))
        return Outcome::Refused;
    if (showRefusal(dateOutsideYearRefusal(m_dm, date, year, QStringLiteral("  "))))
        return Outcome::Refused;
    bool ok = false;
    // Blanks around the number are accepted: " 1402 " gives 1402. Empty text or letters leave ok
    // false, and a typed 0 is refused by the second test.
    const int source = sourceYear.trimmed().toInt(&ok);
    if (!ok || source == 0) {
        showError(QStringLiteral("سال نقل تراز افتتاحيه صحيح نيست"));
        return Outcome::Refused;
    }

    // Read once before the voucher is written and again in its save's
    // transaction under the year's lock.
    struct Years {
        int openings = 0;
        std::vector<StoredRow> closing;
    };
    const auto readYears = [&db = m_dm.DB, year, source](fb::Transaction &tr) {
        Years y;
        // The openings are counted in the login year, while the rows come from the source year.
        // The rows stay empty when an opening voucher exists, so openings must be tested before
        // them.
        y.openings = vouchersOfKind(db, tr, year, openingKind());
        if (y.openings == 0)
            y.closing = closingVoucherRows(db, tr, source);
        return y;
    };
    const Years read = fb::inTransaction(m_dm.DB, fb::TransactionOptions::snapshot(), readYears);
    // A second opening voucher would carry every balance over twice.
    if (read.openings > 0) {
        showError(alreadyIssuedRefusal(openingKind(), year));
        return Outcome::Refused;
    }
    const QString noClosing = QStringLiteral(" سند اختتاميه سال ") + QString::number(source)
        + QStringLiteral(" وجود ندارد ، صدور سند  افتتاحيه مقدور نيست ");
    const std::vector<VoucherRowPlan> rows = openingRows(read.closing);
    // Empty rows here mean that the source year gave nothing to carry over, since the count above
    // was zero.
    if (rows.empty()) {
        showError(noClosing);
        return Outcome::Refused;
    }
    const RowSums sums = sumsOf(rows);
    // A closing row with 500 in debit becomes 500 in credit, so the sums only change places; rows
    // that did not balance in the source year do not balance here either.
    if (sums.debit != sums.credit) {
        showError(QStringLiteral(" سند افتتاحيه تراز نيست ، عمليات لغو شد "));
        return Outcome::Refused;
    }
    // Tested before anything is appended, because the voucher is built in the tables that the
    // voucher window also uses.
    if (showRefusal(pendingVoucherRefusal(m_dm)))
        return Outcome::Refused;

    GeneratedVoucher voucher(m_dm);
    voucher.progress = progress;
    voucher.checkAtSave = [=](fb::Transaction &upd) {
        const Years now = readYears(upd);
        if (now.openings > 0)
            return alreadyIssuedRefusal(openingKind(), year);
        const std::vector<VoucherRowPlan> current = openingRows(now.closing);
        if (current.empty())
            return noClosing;
        // Equal rows give an empty text, which lets the save go on.
        return current == rows ? QString() : balancesChangedRefusal();
    };
    if (!voucher.insertAndSave({date, QStringLiteral("سند افتتاحيه"), openingKind()}, rows, rowDescription))
        return Outcome::Refused;
    showNotice(QStringLiteral("عمليات صدور سند افتتاحيه به پايان رسيد"));
    return Outcome::Saved;
}

} // namespace yearend
