/*
 * Moves vouchers of one fiscal year between states, in bulk or one at a time. A bulk operation
 * first tests its refusals with plain reads, so that a hopeless request ends before the bulk
 * change starts, then hands its SQL to runBulk, which runs it as one VoucherBulkChange and adds
 * the closing notice on success. Inside that change the operation tests again and throws
 * VoucherToolRefusal, since the first answer may be out of date by then. The one-voucher path
 * edits the open header dataset and saves through VoucherHeaderRules. Bulk confirming fills USRC
 * and bulk reverting empties it.
 */
#include "vouchers/VoucherConfirmation.h"

#include "data/fb/Dataset.h"
#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "data/voucher/AmountField.h"
#include "data/voucher/VoucherHeaderRules.h"
#include "data/voucher/VoucherTexts.h"
#include "shell/PersianDate.h"
#include "shell/ProgramValues.h"
#include "shell/SilentAbort.h"

namespace texts = voucher::texts;

namespace {


// A value that toDecimal cannot turn into a number counts as zero.
Money moneyOf(const QVariant &v)
{
    return voucher::amountOf(fb::toDecimal(v).value_or(fb::Decimal()));
}

} // namespace

VoucherConfirmation::VoucherConfirmation(voucher::VoucherEnvironment &env) : m_env(env) {}

// Without a fiscalYear callback the year is 0, and the queries here then look for FYEAR = 0
// instead of failing.
int VoucherConfirmation::year() const
{
    return m_env.fiscalYear ? m_env.fiscalYear() : 0;
}

QString VoucherConfirmation::dateRefusal(int date)
{
    // Zero is tested first so that an empty date gets the request to enter one, not the message
    // for a wrong date.
    if (date == 0)
        return QStringLiteral("لطفا تاريخ را وارد نمائيد");
    if (!IsValidDate(date, MaxValidDate))
        return QStringLiteral("تاريخ وارد شده صحيح نيست");
    return {};
}

QString VoucherConfirmation::voucherName(qint64 shom, qint64 code)
{
    return QStringLiteral("سند ") + QString::number(shom) + QStringLiteral(" با کد مطلق ") + QString::number(code);
}

// A missing canManage callback counts as lacking the right, so an incomplete environment refuses
// rather than permits.
QString VoucherConfirmation::rightsRefusal() const
{
    if (m_env.canManage && m_env.canManage())
        return {};
    return QStringLiteral("شما بدليل نداشتن مجوز مديريت قادر به تغيير وضعيت اسناد نيستيد");
}

// The query selects a constant, so a valid result means that at least one row matched. draftsUpTo
// and finalFrom work the same way.
bool VoucherConfirmation::temporaryUpTo(int date) const
{
    return m_env.readValue(QStringLiteral("SELECT FIRST 1 1 FROM SANAD_M WHERE FYEAR = ? AND DAT <= ? AND ATTR = ?"),
                           {year(), date, texts::stateTemporary()})
        .isValid();
}

bool VoucherConfirmation::draftsUpTo(int date) const
{
    return m_env.readValue(QStringLiteral("SELECT FIRST 1 1 FROM SANAD_M WHERE FYEAR = ? AND DAT <= ? AND ATTR = ?"),
                           {year(), date, texts::stateDraft()})
        .isValid();
}

// Looks from the date onward, unlike the two probes above, because revertFrom works on that side
// of the date.
bool VoucherConfirmation::finalFrom(int date) const
{
    return m_env.readValue(QStringLiteral("SELECT FIRST 1 1 FROM SANAD_M WHERE FYEAR = ? AND DAT >= ? AND ATTR = ?"),
                           {year(), date, texts::stateFinal()})
        .isValid();
}

// MAX over no rows gives NULL, which toInt turns into 0.
int VoucherConfirmation::lastDateIn(const QString &state) const
{
    return m_env.readValue(QStringLiteral("SELECT MAX(DAT) FROM SANAD_M WHERE FYEAR = ? AND ATTR = ?"), {year(), state})
        .toInt();
}

int VoucherConfirmation::lastDate() const
{
    return m_env.readValue(QStringLiteral("SELECT MAX(DAT) FROM SANAD_M WHERE FYEAR = ?"), {year()}).toInt();
}

// SANAD_D.SHOM refers to the header's CODE, not to its SHOM, hence the comparison with M.CODE.
// Each sum is coalesced, so a voucher without rows yields 0 and counts as balanced. With debits of
// 500 and credits of 450 the difference is 50 and the voucher is named; when several qualify, the
// lowest SHOM is taken.
QString VoucherConfirmation::unbalancedTemporary(fb::Transaction &tr, int from, int to) const
{
    const auto rows = fb::queryRows(
        *m_env.db, tr,
        QStringLiteral("SELECT FIRST 1 M.SHOM, M.CODE FROM SANAD_M M WHERE M.FYEAR = ? AND M.DAT BETWEEN ? AND ? "
                       "AND M.ATTR = ? AND (SELECT COALESCE(SUM(D.BEDH), 0) - COALESCE(SUM(D.BEST), 0) "
                       "FROM SANAD_D D WHERE D.SHOM = M.CODE) <> 0 ORDER BY M.SHOM"),
        {year(), from, to, texts::stateTemporary()});
    if (rows.empty())
        return {};
    return voucherName(rows.front().value(0).toLongLong(), rows.front().value(1).toLongLong())
        + QStringLiteral(" موقت است و جمع اقلام بدهکار و بستانکار آن مساوي نيست، تغيير وضعيت اسناد امکانپذير نيست");
}

VoucherToolOutcome VoucherConfirmation::runBulk(const std::function<void(fb::Transaction &)> &work,
                                                const QString &notice)
{
    VoucherBulkChange change(m_env);
    change.beforeCommit = beforeCommit;
    // The header's balance rule refuses (ZERO_SUMMARY) when an unbalanced
    // temporary voucher would leave the temporary state: name it.
    change.explainError = [this](const fb::DbError &e, fb::Attachment &db) -> QString {
        // Other database errors get an empty answer, as they say nothing about the balance.
        if (!e.isException() || e.exceptionName().compare(QLatin1String("ZERO_SUMMARY"), Qt::CaseInsensitive) != 0)
            return {};
        // The lookup opens a read-only transaction of its own on the attachment passed in. It
        // covers all dates of the year because this handler serves every bulk operation and does
        // not know the range; if no voucher is found, the general text is used.
        const QString named = fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(),
                                                [&](fb::Transaction &tr) { return unbalancedTemporary(tr, 0, 99999999); });
        return named.isEmpty() ? texts::unbalanced() : named;
    };
    VoucherToolOutcome out = change.run(year(), work);
    // An outcome that is not done keeps the message it came with.
    if (out.done()) {
        out.message = notice;
        out.messageKind = 1;
    }
    return out;
}

VoucherToolOutcome VoucherConfirmation::confirmUpTo(int date, const VoucherKinds &kinds)
{
    // The tests run from cheap to costly: date, right, then database. One temporary voucher up to
    // the date refuses the whole run even if its kind was not chosen, because temporaryUpTo does
    // not look at kinds.
    if (const QString r = dateRefusal(date); !r.isEmpty())
        return VoucherToolOutcome::refused(r);
    if (const QString r = rightsRefusal(); !r.isEmpty())
        return VoucherToolOutcome::refused(r);
    const QString temporary = QStringLiteral("بعلت وجود اسناد موقت در محدوده مذکور، تائيد اسناد امکانپذير نيست");
    if (temporaryUpTo(date))
        return VoucherToolOutcome::refused(temporary);
    return runBulk(
        [&](fb::Transaction &tr) {
            // Read again under the lock: another workstation may have saved one since.
            if (fb::queryValue(*m_env.db, tr,
                               QStringLiteral("SELECT FIRST 1 1 FROM SANAD_M WHERE FYEAR = ? AND DAT <= ? AND ATTR = ?"),
                               {year(), date, texts::stateTemporary()})
                    .isValid())
                throw VoucherToolRefusal{temporary};
            // Takes drafts that have no confirming user yet and writes state and user together.
            // The parameters follow the placeholders, so the SET values come before the WHERE
            // values. kinds.condition() is appended as text: it must continue the WHERE clause and
            // bring no placeholders of its own, or the parameter list no longer fits.
            fb::executeSql(*m_env.db, tr,
                           QStringLiteral("UPDATE SANAD_M SET ATTR = ?, USRC = ? WHERE ATTR = ? AND USRC IS NULL "
                                          "AND FYEAR = ? AND DAT <= ?")
                               + kinds.condition(),
                           {texts::stateConfirmed(), m_env.currentUser(), texts::stateDraft(), year(), date});
        },
        QStringLiteral("عمليات تائيد اسناد به پايان رسيد"));
}

VoucherToolOutcome VoucherConfirmation::finaliseUpTo(int date, bool passOverDrafts)
{
    if (const QString r = dateRefusal(date); !r.isEmpty())
        return VoucherToolOutcome::refused(r);
    if (const QString r = rightsRefusal(); !r.isEmpty())
        return VoucherToolOutcome::refused(r);
    const QString drafts = QStringLiteral("اسناد تائيد نشده در محدوده مورد نظر جهت قطعي سازي وجود دارند");
    if (!passOverDrafts && draftsUpTo(date))
        return VoucherToolOutcome::refused(drafts);
    return runBulk(
        [&](fb::Transaction &tr) {
            // passOverDrafts switches off this test and the one before the change alike; they have
            // to agree, or a run let through at first would be refused here.
            if (!passOverDrafts
                && fb::queryValue(*m_env.db, tr,
                                  QStringLiteral("SELECT FIRST 1 1 FROM SANAD_M WHERE FYEAR = ? AND DAT <= ? AND ATTR = ?"),
                                  {year(), date, texts::stateDraft()})
                       .isValid())
                throw VoucherToolRefusal{drafts};
            // Done ahead of the procedure so that the refusal can name the voucher. The range from
            // 0 to the date is the same one that P_CONFIRM is given.
            if (const QString named = unbalancedTemporary(tr, 0, date); !named.isEmpty())
                throw VoucherToolRefusal{named};
            fb::executeProcedure(*m_env.db, tr, QStringLiteral("P_CONFIRM"), {texts::stateFinal(), year(), 0, date});
        },
        QStringLiteral("عمليات قطعي سازي اسناد به پايان رسيد"));
}

// Reverting needs no management right: the revert operation is open to
// whoever reaches the window (only confirming and finalising wait for a
// manager's clean check).
VoucherToolOutcome VoucherConfirmation::revertFrom(int date, const VoucherKinds &kinds)
{
    if (const QString r = dateRefusal(date); !r.isEmpty())
        return VoucherToolOutcome::refused(r);
    const QString finals = QStringLiteral("بعلت وجود اسناد قطعي در محدوده مورد نظر، بازگرداني امكانپذير نيست");
    if (finalFrom(date))
        return VoucherToolOutcome::refused(finals);
    return runBulk(
        [&](fb::Transaction &tr) {
            if (fb::queryValue(*m_env.db, tr,
                               QStringLiteral("SELECT FIRST 1 1 FROM SANAD_M WHERE FYEAR = ? AND DAT >= ? AND ATTR = ?"),
                               {year(), date, texts::stateFinal()})
                    .isValid())
                throw VoucherToolRefusal{finals};
            // Rows are picked by a filled USRC, not by ATTR, so the test for final vouchers just
            // above is what keeps those out of this update. Emptying USRC matters as much as the
            // state: confirmUpTo passes over a draft whose USRC is still set.
            fb::executeSql(*m_env.db, tr,
                           QStringLiteral("UPDATE SANAD_M SET ATTR = ?, USRC = NULL WHERE USRC IS NOT NULL "
                                          "AND FYEAR = ? AND DAT >= ?")
                               + kinds.condition(),
                           {texts::stateDraft(), year(), date});
        },
        QStringLiteral("عمليات بازگرداني اسناد به پايان رسيد"));
}

std::vector<VoucherConfirmation::ListedVoucher> VoucherConfirmation::draftsListUpTo(int date) const
{
    // Columns are read by position, so the SELECT list and the indexes below must change together.
    // Texts are trimmed so that padding from the database does not reach the list.
    std::vector<ListedVoucher> out;
    for (const QVariantList &r :
         m_env.readRows(QStringLiteral("SELECT CODE, SHOM, DAT, SHRH, ATTR, FTYPE, SUMBEDH, SUMBEST FROM SANAD_M "
                                       "WHERE FYEAR = ? AND ATTR = ? AND DAT <= ? ORDER BY SHOM"),
                        {year(), texts::stateDraft(), date})) {
        ListedVoucher v;
        v.code = r.value(0).toInt();
        v.shom = r.value(1).toLongLong();
        v.date = r.value(2).toInt();
        v.description = r.value(3).toString().trimmed();
        v.state = r.value(4).toString().trimmed();
        v.kind = r.value(5).toString().trimmed();
        v.debit = moneyOf(r.value(6));
        v.credit = moneyOf(r.value(7));
        out.push_back(v);
    }
    return out;
}

bool VoucherConfirmation::setStateOfCurrent(fb::Dataset &header, voucher::VoucherHeaderRules &save,
                                            const QString &state, ConfirmingUser user)
{
    // Returns before `user` is looked at, so USRC stays as it is when the header is already being
    // edited.
    if (header.state() == fb::DatasetState::Edit || header.state() == fb::DatasetState::Insert) {
        header.setValue(QStringLiteral("ATTR"), state);
        return true;
    }
    // A closed or empty header has no voucher to edit; this case returns false without a message.
    if (!header.isOpen() || header.isEmpty())
        return false;
    try {
        header.edit();
    } catch (const SilentAbort &) {
        return false; // the edit was refused, with its message
    }
    // State and user are both set before the save so that they are stored together. With Keep
    // neither branch runs and USRC is left alone.
    header.setValue(QStringLiteral("ATTR"), state);
    if (user == ConfirmingUser::Set)
        header.setValue(QStringLiteral("USRC"), m_env.currentUser());
    else if (user == ConfirmingUser::Clear)
        header.setValue(QStringLiteral("USRC"), QVariant());
    return save.saveVoucher() == voucher::SaveResult::Saved;
}
