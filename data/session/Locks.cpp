#include "data/session/Locks.h"

#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/fb/Attachment.h"
#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"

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
    return LockWait::run(attempt, ui, retryMs);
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
