#include "data/session/Locks.h"

#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/fb/Attachment.h"
#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"

#include <QDeadlineTimer>
#include <QThread>

namespace Locks {

QString busyMessage()
{
    return QStringLiteral("کاربر دیگری در همین لحظه در حال اعمال تغییر بر روی اطلاعات می باشد، ادامه عملیات ممکن نیست");
}

void ensureRow(fb::Attachment &db, const QString &table, int year)
{
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        const QVariant have = fb::queryValue(db, tr, QStringLiteral("select 1 from LOCKTABLES where TABLENAME = ? and FYEAR = ?"),
                                             {table, year});
        if (have.isValid())
            return;
        try {
            fb::executeSql(db, tr, QStringLiteral("insert into LOCKTABLES (TABLENAME, FYEAR) values (?, ?)"), {table, year});
        } catch (const fb::DbError &e) {
            // Another workstation inserted it a moment ago: it exists, which is all we need.
            if (!e.isUniqueViolation())
                throw;
        }
    });
}

bool SetLock(const Context &ctx, const QStringList &tables, int year, const LockWait::Ui &ui, int retryMs)
{
    if (ctx.noAutoLock)
        return true;
    if (year == 0)
        year = ctx.sessionYear;
    QStringList names;
    for (const QString &t : tables) {
        const QString name = t.trimmed().toUpper();
        if (name.isEmpty())
            continue;
        ensureRow(ctx.db, name, year);
        names << name;
    }
    if (!ctx.upd.isActive())
        return false;
    if (names.isEmpty() || year <= 0)
        return false;
    fb::Statement lock(ctx.db, ctx.upd,
                       QStringLiteral("update LOCKTABLES set LOCKED = null where TABLENAME = ? and FYEAR = ?"));
    auto attempt = [&]() {
        try {
            for (const QString &name : std::as_const(names))
                lock.execute({name, year});
            return LockWait::Try::Locked;
        } catch (const fb::DbError &e) {
            if (e.isLockConflict())
                return LockWait::Try::Busy;
            throw;
        }
    };
    // A transaction that waits for locks in the engine needs no pause between tries.
    return LockWait::run(attempt, ui, ctx.upd.options().lockTimeoutSeconds != 0 ? 0 : retryMs);
}

void waitForNumberingRow(const Context &ctx, int year, int patienceSeconds)
{
    if (year == 0)
        year = ctx.sessionYear;
    if (year <= 0 || !ctx.upd.isActive())
        return;
    // The first save of a year would otherwise insert the row itself, and two
    // such inserts collide on the key instead of waiting for each other.
    ensureRow(ctx.db, QStringLiteral("SANAD_M"), year);
    QDeadlineTimer patience(std::chrono::seconds{patienceSeconds});
    for (;;) {
        try {
            fb::executeProcedure(ctx.db, ctx.upd, QStringLiteral("P_SANAD_LOCK_YEAR"), {year});
            return;
        } catch (const fb::DbError &e) {
            // A conflict reported when the other saver commits (or the
            // engine's wait ending) is tried again at once; so is the key of a
            // row another saver inserted meanwhile (it exists now).
            if (!(e.isLockConflict() || e.isUniqueViolation()) || patience.hasExpired())
                return;
        }
        if (ctx.upd.options().lockTimeoutSeconds == 0)
            QThread::msleep(20); // a transaction that does not wait: do not spin
    }
}

bool SetLock(const QList<fb::Dataset *> &tables, int year)
{
    if (!DM)
        return false;
    const bool noAutoLock = DM->comp.isOpen() && !DM->comp.isEmpty()
                            && DM->comp.asString(QStringLiteral("NOAUTOLOCK")).trimmed() == QLatin1String("Y");
    QStringList names;
    for (const fb::Dataset *ds : tables)
        if (ds)
            names << ds->table();
    return SetLock({DM->DB, DM->Upd_Transaction, noAutoLock, Session().year()}, names, year);
}

} // namespace Locks
