/*
 * Runs a caller's change to stored vouchers as one transaction under the fiscal year's lock and
 * turns the result into a VoucherToolOutcome. run() tests the locked year first, starts the update
 * transaction, takes both locks, calls the work and commits; an exception after that leads to a
 * rollback.
 */
#include "vouchers/VoucherBulkChange.h"

#include "data/fb/DbErrorLog.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"

QString lockedYearRefusal(fb::Attachment &db, int year)
{
    const QVariant locked = fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        return fb::queryValue(db, tr, QStringLiteral("SELECT LOCKED FROM SAL_MALI WHERE SAL = ?"), {year});
    });
    // Null, a missing year or another value counts as not locked.
    if (locked.toString().trimmed() == QLatin1String("Y"))
        return QStringLiteral("سال ") + QString::number(year) + QStringLiteral(" توسط مدير سيستم قفل شده است ");
    return {};
}

VoucherBulkChange::VoucherBulkChange(voucher::VoucherEnvironment &env) : m_env(env) {}

VoucherToolOutcome VoucherBulkChange::run(int year, const std::function<void(fb::Transaction &)> &work)
{
    fb::Attachment &db = *m_env.db;
    fb::Transaction &upd = *m_env.upd;
    try {
        // Read in a transaction of its own, before the update transaction starts.
        const QString locked = lockedYearRefusal(db, year);
        if (!locked.isEmpty())
            return VoucherToolOutcome::refused(locked);
        if (upd.isActive())
            return VoucherToolOutcome::refused(busyMessage); // a save of this workstation is still running
        upd.start();
        // A missing setLock function refuses the change just like a lock that was not obtained.
        if (!m_env.setLock || !m_env.setLock(year)) {
            upd.rollback();
            return VoucherToolOutcome::refused(busyMessage);
        }
        // The numbering's own lock row too, also while the company keeps the
        // program's locks off: the triggers stand aside during some of these
        // changes, and this keeps every other saver of the year out.
        fb::executeProcedure(db, upd, QStringLiteral("P_SANAD_LOCK_YEAR"), {year});
        work(upd);
        if (beforeCommit)
            beforeCommit();
        upd.commit();
        return {};
    } catch (const VoucherToolRefusal &r) {
        upd.rollback();
        return VoucherToolOutcome::refused(r.message);
    } catch (const fb::DbError &e) {
        // A failing rollback is swallowed so that the first error is the one logged and reported.
        try {
            upd.rollback();
        } catch (const fb::DbError &) {
        }
        fb::logDbError(e, QStringLiteral("voucher tool"));
        if (e.isLockConflict())
            return VoucherToolOutcome::refused(busyMessage);
        // Asked after the rollback; an empty answer falls through to the general failure message.
        if (explainError) {
            const QString text = explainError(e, db);
            if (!text.isEmpty())
                return VoucherToolOutcome::refused(text);
        }
        return VoucherToolOutcome::failed(failureMessage);
    } catch (...) {
        try {
            upd.rollback();
        } catch (const fb::DbError &) {
        }
        // Exceptions of other types are passed on to the caller once the change is undone.
        throw;
    }
}
