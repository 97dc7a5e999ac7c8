/*
 * Lists the vouchers that can be merged and moves several into one. The lookups only read; merge()
 * checks the request, reads the target's year to choose the lock, and does the rest in the body
 * handed to VoucherBulkChange. There the target and each source are read again, since they may
 * have changed after they were listed, and a thrown VoucherToolRefusal abandons the work. Rows
 * move first, then the target's totals are summed from its stored rows and checked, and
 * P_SANAD_SORT comes last.
 */
#include "vouchers/VoucherMerge.h"

#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "data/voucher/AmountField.h"
#include "data/voucher/VoucherTexts.h"
#include "shell/PersianDate.h"
#include "vouchers/VoucherConfirmation.h"

#include <algorithm>

namespace texts = voucher::texts;

namespace {

Money moneyOf(const QVariant &v)
{
    return voucher::amountOf(fb::toDecimal(v).value_or(fb::Decimal()));
}

// FTYPE starts with the chosen kind: compared on the trimmed text, bound as a parameter.
const QString kKindStarts = QStringLiteral("FTYPE STARTING WITH ?");

} // namespace

VoucherMerge::VoucherMerge(voucher::VoucherEnvironment &env) : m_env(env) {}

int VoucherMerge::year() const
{
    return m_env.fiscalYear ? m_env.fiscalYear() : 0;
}

QStringList VoucherMerge::states()
{
    return {texts::stateDraft(), texts::stateTemporary()};
}

QStringList VoucherMerge::kinds()
{
    return {QStringLiteral("سند معمولي"), QStringLiteral("نقدينگي"),     QStringLiteral("رسيد انبار"),
            QStringLiteral("حواله انبار"), QStringLiteral("فروش"),        QStringLiteral("برگشت از فروش"),
            QStringLiteral("خريد"),       QStringLiteral("برگشت از خريد"), QStringLiteral("خريد اموال"),
            QStringLiteral("سند انتقالي"), QStringLiteral("سند اختتاميه"), QStringLiteral("سند افتتاحيه")};
}

QString VoucherMerge::emptyListHint(int date)
{
    return QStringLiteral("در تاريخ ") + FormatDateInt(date)
        + QStringLiteral(" سند حسابداري نوع معمولي و تائيد نشده جهت ادغام وجود ندارد");
}

std::vector<VoucherMerge::Listed> VoucherMerge::vouchersOn(int date, const QString &state, const QString &kind) const
{
    std::vector<Listed> out;
    // The kind is matched as a prefix, so a stored kind that continues after the chosen text is
    // listed too; merge() is stricter and wants the full trimmed kinds to be equal.
    for (const QVariantList &r : m_env.readRows(
             QStringLiteral("SELECT CODE, SHOM, SATF, FTYPE, SHRH, SUMBEDH, SUMBEST FROM SANAD_M "
                            "WHERE FYEAR = ? AND DAT = ? AND ATTR = ? AND ")
                 + kKindStarts + QStringLiteral(" ORDER BY SHOM"),
             {year(), date, state, kind.trimmed()})) {
        Listed l;
        l.code = r.value(0).toInt();
        l.shom = r.value(1).toLongLong();
        l.reference = r.value(2).toLongLong();
        l.kind = r.value(3).toString().trimmed();
        l.description = r.value(4).toString().trimmed();
        l.debit = moneyOf(r.value(5));
        l.credit = moneyOf(r.value(6));
        out.push_back(l);
    }
    return out;
}

int VoucherMerge::nextDateWithTwo(int date, int year, const QString &state, const QString &kind) const
{
    // HAVING drops dates with a single voucher, as nothing could be merged there. With one voucher
    // on day 5 and three on day 9, a search from day 4 gives 9. Without such a date MIN is null,
    // which toInt() turns into 0.
    return m_env
        .readValue(QStringLiteral("SELECT MIN(DAT) FROM (SELECT DAT FROM SANAD_M WHERE FYEAR = ? AND DAT > ? "
                                  "AND ATTR = ? AND ")
                       + kKindStarts + QStringLiteral(" GROUP BY DAT HAVING COUNT(*) >= 2)"),
                   {year, date, state, kind.trimmed()})
        .toInt();
}

VoucherToolOutcome VoucherMerge::merge(const std::vector<int> &selected, int target)
{
    // Checked before the lock is taken. As the target must be among the selected codes, two
    // distinct codes mean one source to move.
    if (target == 0)
        return VoucherToolOutcome::refused(QStringLiteral("ابتدا سند مورد نظر را انتخاب نمائيد"));
    if (std::find(selected.begin(), selected.end(), target) == selected.end())
        return VoucherToolOutcome::refused(QStringLiteral("سند مورد نظر انتخاب نشده است"));
    if (selected.size() < 2)
        return VoucherToolOutcome::refused(QStringLiteral("جهت ادغام بايد حداقل دو سند انتخاب شوند"));
    // The lock is per year, so the year is read before the transaction starts; 0 is taken as a
    // header deleted meanwhile.
    const int voucherYear =
        m_env.readValue(QStringLiteral("SELECT FYEAR FROM SANAD_M WHERE CODE = ?"), {target}).toInt();
    if (voucherYear == 0)
        return VoucherToolOutcome::refused(texts::deletedByOthers());

    VoucherBulkChange change(m_env);
    change.busyMessage = QStringLiteral(
        "کاربر دیگری در همین لحظه در حال اعمال تغییر بر روی اسناد می باشد، ادامه عملیات ممکن نیست");
    change.beforeCommit = beforeCommit;
    // Filled in the transaction body once the serial is read, and captured by reference in
    // explainError: it must be set before a statement that can raise ZERO_SUMMARY.
    QString unbalancedTarget; // the refusal of the balance rule, named
    change.explainError = [&](const fb::DbError &e, fb::Attachment &) -> QString {
        if (e.isException() && e.exceptionName().compare(QLatin1String("ZERO_SUMMARY"), Qt::CaseInsensitive) == 0)
            return unbalancedTarget;
        return {};
    };
    return change.run(voucherYear, [&](fb::Transaction &tr) {
        fb::Attachment &db = *m_env.db;
        // The vouchers as they are now that nobody else can change them.
        const auto targetRow = fb::queryRows(
            db, tr, QStringLiteral("SELECT SHOM, DAT, ATTR, FTYPE FROM SANAD_M WHERE CODE = ?"), {target});
        if (targetRow.empty())
            throw VoucherToolRefusal{texts::deletedByOthers()};
        const int date = targetRow.front().value(1).toInt();
        const QString state = targetRow.front().value(2).toString().trimmed();
        const QString kind = targetRow.front().value(3).toString().trimmed();
        if (state != texts::stateDraft() && state != texts::stateTemporary())
            throw VoucherToolRefusal{texts::changedByOthers()};
        unbalancedTarget = VoucherConfirmation::voucherName(targetRow.front().value(0).toLongLong(), target)
            + texts::unbalanced();
        int done = 0;
        for (int source : selected) {
            if (source == target)
                continue;
            const auto row = fb::queryRows(
                db, tr, QStringLiteral("SELECT DAT, ATTR, FTYPE, FYEAR FROM SANAD_M WHERE CODE = ?"), {source});
            if (row.empty())
                throw VoucherToolRefusal{texts::deletedByOthers()};
            // A source must still share the target's date, state, kind and year. One mismatch also
            // undoes the sources already moved, so no partial merge remains.
            if (row.front().value(0).toInt() != date || row.front().value(1).toString().trimmed() != state
                || row.front().value(2).toString().trimmed() != kind || row.front().value(3).toInt() != voucherYear)
                throw VoucherToolRefusal{texts::changedByOthers()};
            // Asked again for each source, because the rows just moved raise the target's highest
            // key: if the first source takes it from 5 to 8, the second must go behind 8.
            const QVariant maxSrt = fb::executeProcedure(db, tr, QStringLiteral("P_MAX_SRT"), {target}).value(0);
            fb::executeProcedure(db, tr, QStringLiteral("P_EDGHAM"), {source, target, maxSrt});
            if (source > 0)
                fb::executeSql(db, tr, QStringLiteral("DELETE FROM SANAD_M WHERE CODE = ?"), {source});
            // Counts the sources, not the selection: four selected vouchers report 1, 2, 3. The
            // transaction is still open, so a reported step can yet be rolled back.
            if (progress)
                progress(++done);
        }
        // The totals are the rows' sums; a draft must balance (the header's
        // balance rule says so too when the totals change).
        const auto sums = fb::queryRows(
            db, tr, QStringLiteral("SELECT COALESCE(SUM(BEDH), 0), COALESCE(SUM(BEST), 0) FROM SANAD_D WHERE SHOM = ?"),
            {target});
        const Money debit = moneyOf(sums.front().value(0));
        const Money credit = moneyOf(sums.front().value(1));
        // A temporary voucher may stay unbalanced. A draft of 100/60 that receives 40/80 ends at
        // 140/140 and passes; with 40/70 it would end at 140/130 and be refused.
        if (debit != credit && state != texts::stateTemporary())
            throw VoucherToolRefusal{unbalancedTarget};
        fb::executeSql(db, tr, QStringLiteral("UPDATE SANAD_M SET SUMBEDH = ?, SUMBEST = ? WHERE CODE = ?"),
                       {QVariant::fromValue(voucher::decimalOf(debit)), QVariant::fromValue(voucher::decimalOf(credit)),
                        target});
        fb::executeProcedure(db, tr, QStringLiteral("P_SANAD_SORT"), {target});
    });
}
