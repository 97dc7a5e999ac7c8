/*
 * Works out a detail account's balance and credit for one year, and moves voucher rows from one
 * detail account to another. balance() fills the sums, and DetailBalance derives each figure of
 * the notice from them. mergeTurnover() runs in the data module's shared update transaction and
 * takes voucher locks before it moves rows.
 */
#include "accounts/DetailAccounts.h"

#include "accounts/Turnover.h"
#include "data/DataModule.h"
#include "data/fb/Queries.h"
#include "data/session/Locks.h"

#include <QSet>

using namespace Qt::StringLiterals;

QString DetailBalance::noticeText() const
{
    // With limit 1000, debit 700, credit 200, received 150 and paid 50, the three lines show 500
    // (700 - 200), 500 (1000 + 200 - 700) and 400 (500 - 150 + 50).
    return u"مانده حساب: "_s + balance().format(u"###,###,###,###;(###,###,###,###);تسويه"_s) + u"\n"_s
        + u"مانده اعتبار: "_s + creditLeft().format(u" ###,###,###,###; ندارد (###,###,###,###);0"_s) + u"\n"_s
        + u"مانده اعتبار (وصولي قطعي):"_s
        + creditLeftCollected().format(u"###,###,###,###;ندارد (###,###,###,###) ;0"_s);
}

namespace detailaccounts {

namespace {

Money sumOf(fb::Attachment &db, const QString &sql, const QVariantList &params)
{
    const std::optional<fb::Decimal> d = fb::toDecimal(fb::queryValue(db, sql, params));
    // An SQL Sum over no rows is null; a result without a decimal counts as zero. Value and scale
    // are handed over as they are, without a detour through floating point.
    return d ? Money::fromScaled(d->value, d->scale) : Money();
}

} // namespace

DetailBalance balance(fb::Attachment &db, qint64 code, int year, Money creditLimit)
{
    DetailBalance b;
    b.creditLimit = creditLimit;
    const TurnoverSums s = turnover::compute(db, turnover::forDetailAccount(code, {}, year));
    b.debit = s.debit;
    b.credit = s.credit;
    // The join needs both SysC and SysR, so a voucher row counts by the state of its own Gets_D
    // row and not by another row of the same document.
    b.received = sumOf(db,
                       u"Select Sum(V.Best) From V_Sanad V Join Gets_D G On G.Code = V.SysC And G.Radif = V.SysR "
                       "Where V.Bcod = ? And V.Fyear = ? And V.Syst = 11 And G.Attr In (?, ?, ?, ?, ?)"_s,
                       {code, year, u"دريافت"_s, u"واگذار به بانك"_s, u"برگشت"_s, u"مرجوعي از غير"_s,
                        u"انتقال به صندوق"_s});
    b.paid = sumOf(db,
                   u"Select Sum(V.Bedh) From V_Sanad V Join Pays_D P On P.Code = V.SysC And P.Radf = V.SysR "
                   "Where V.Bcod = ? And V.Fyear = ? And V.Syst = 21 And P.Attr = ?"_s,
                   {code, year, u"پرداخت"_s});
    return b;
}

QString sameAccountMessage()
{
    return u"انتقال گردش يك حساب تفصيلي به خود آن حساب ممكن نيست"_s;
}

MergeOutcome mergeTurnover(qint64 from, qint64 to)
{
    MergeOutcome out;
    // Tested before the transaction starts, so this refusal has nothing to roll back.
    if (from == to) {
        out.refusal = sameAccountMessage();
        return out;
    }
    DataModule &dm = *DM;
    const QString yearsSql =
        u"Select Distinct M.FYear From Sanad_D D Join Sanad_M M On M.Code = D.Shom Where D.BCod = ?"_s;
    dm.Upd_Transaction.start();
    try {
        // The rows of every year whose voucher lock is held move; a year that
        // gains rows meanwhile is locked and moved in the next round.
        QSet<int> locked;
        for (;;) {
            bool newYear = false;
            for (const QVariantList &r : fb::queryRows(dm.DB, dm.Upd_Transaction, yearsSql, {from})) {
                const int year = r[0].toInt();
                if (locked.contains(year))
                    continue;
                // One busy year gives up the whole merge, including rows moved in earlier rounds.
                // rowsMoved is not reset here, so it has meaning only when done is set.
                if (!Locks::SetLock({&dm.sanad_m}, year)) {
                    dm.Upd_Transaction.rollback();
                    out.refusal = Locks::busyMessage();
                    return out;
                }
                locked.insert(year);
                newYear = true;
            }
            // An account without rows ends in the first round, with done set and rowsMoved 0.
            if (!newYear)
                break;
            out.rowsMoved += fb::executeSql(dm.DB, dm.Upd_Transaction,
                                            u"Update Sanad_D Set BCod = ? Where BCod = ?"_s, {to, from});
        }
        dm.Upd_Transaction.commit();
    } catch (...) {
        // The transaction is shared, so it must be ended before the error travels on.
        dm.Upd_Transaction.rollback();
        throw;
    }
    out.done = true;
    return out;
}

} // namespace detailaccounts
