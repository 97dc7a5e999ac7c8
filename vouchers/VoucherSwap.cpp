/*
 * Exchanges the code and serial of two vouchers that share a year and date. swap() first makes its
 * refusals from plain reads, then checks the pair again on rows read inside the update
 * transaction, because the earlier answers may be out of date by then. Refusals found beforehand
 * are returned; those found inside are thrown, before the first update has run.
 */
#include "vouchers/VoucherSwap.h"

#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "data/voucher/VoucherTexts.h"
#include "shell/PersianDate.h"

namespace texts = voucher::texts;

namespace {

struct Stored {
    bool found = false;
    qint64 shom = 0;
    int date = 0, year = 0;
    QString state;
};

Stored storedVoucher(fb::Attachment &db, fb::Transaction &tr, int code)
{
    // `found` stays false when there is no such voucher, which keeps a deleted one apart from one
    // whose fields are null or 0.
    Stored s;
    const auto rows =
        fb::queryRows(db, tr, QStringLiteral("SELECT SHOM, DAT, FYEAR, ATTR FROM SANAD_M WHERE CODE = ?"), {code});
    if (rows.empty())
        return s;
    s.found = true;
    s.shom = rows.front().value(0).toLongLong();
    s.date = rows.front().value(1).toInt();
    s.year = rows.front().value(2).toInt();
    s.state = rows.front().value(3).toString().trimmed();
    return s;
}

} // namespace

VoucherSwap::VoucherSwap(voucher::VoucherEnvironment &env) : m_env(env) {}

QString VoucherSwap::noNeighbourMessage(int date)
{
    return QStringLiteral("در تاريخ ") + FormatDateInt(date)
        + QStringLiteral(" سند ديگري جهت جابجائي با سند مورد نظر وجود ندارد");
}

std::vector<VoucherSwap::Candidate> VoucherSwap::candidatesFor(int code) const
{
    std::vector<Candidate> out;
    // M is the given voucher and O its neighbours; if M no longer exists the list is empty. In SQL
    // a null ATTR does not satisfy <>, so a voucher without a state is not offered.
    for (const QVariantList &r : m_env.readRows(
             QStringLiteral("SELECT O.CODE, O.SHOM, O.SHRH FROM SANAD_M M JOIN SANAD_M O ON O.FYEAR = M.FYEAR "
                            "AND O.DAT = M.DAT AND O.CODE <> M.CODE WHERE M.CODE = ? AND O.ATTR <> ? ORDER BY O.SHOM"),
             {code, texts::stateFinal()}))
        out.push_back({r.value(0).toInt(), r.value(1).toLongLong(), r.value(2).toString().trimmed()});
    return out;
}

VoucherToolOutcome VoucherSwap::swap(int code, int other)
{
    const int date = m_env.readValue(QStringLiteral("SELECT DAT FROM SANAD_M WHERE CODE = ?"), {code}).toInt();
    const int year = m_env.readValue(QStringLiteral("SELECT FYEAR FROM SANAD_M WHERE CODE = ?"), {code}).toInt();
    // A missing voucher reads as year 0, so this test must come before the year is used for the
    // lock checks.
    if (year == 0)
        return VoucherToolOutcome::refused(texts::deletedByOthers());
    if (const QString locked = lockedYearRefusal(*m_env.db, year); !locked.isEmpty())
        return VoucherToolOutcome::refused(locked);
    if (candidatesFor(code).empty())
        return VoucherToolOutcome::refused(noNeighbourMessage(date));
    VoucherBulkChange change(m_env);
    change.beforeCommit = beforeCommit;
    return change.run(year, [&](fb::Transaction &tr) {
        fb::Attachment &db = *m_env.db;
        // What was offered may have changed before the lock was taken.
        const Stored a = storedVoucher(db, tr, code);
        const Stored b = storedVoucher(db, tr, other);
        if (!a.found || !b.found)
            throw VoucherToolRefusal{texts::deletedByOthers()};
        // `other` comes from the caller, so the candidate conditions are tested again here; the
        // message shows the date just read.
        if (code == other || b.state == texts::stateFinal() || a.date != b.date || a.year != b.year)
            throw VoucherToolRefusal{noNeighbourMessage(a.date)};
        // The updates find vouchers by CODE, so one of them has to be parked under a third code
        // while the other moves.
        const QVariant spare = fb::executeProcedure(db, tr, QStringLiteral("P_SANAD_SHOM")).value(0);
        // The numbering stands aside in this transaction only; the serials are set here.
        fb::queryValue(db, tr,
                       QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'PEL$SHIFT_SHOM', '1') FROM RDB$DATABASE"));
        // Example with codes 10 and 12, serials 5 and 7, spare 90: 10 becomes 90 with serial 7, 12
        // becomes 10 with serial 5, then 90 becomes 12. The serials come from the values read
        // before the updates, as the first one already overwrites serial 5.
        fb::executeSql(db, tr, QStringLiteral("UPDATE SANAD_M SET CODE = ?, SHOM = ? WHERE CODE = ?"), {spare, b.shom, code});
        fb::executeSql(db, tr, QStringLiteral("UPDATE SANAD_M SET CODE = ?, SHOM = ? WHERE CODE = ?"), {code, a.shom, other});
        fb::executeSql(db, tr, QStringLiteral("UPDATE SANAD_M SET CODE = ? WHERE CODE = ?"), {other, spare});
        fb::queryValue(db, tr,
                       QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'PEL$SHIFT_SHOM', NULL) FROM RDB$DATABASE"));
    });
}
