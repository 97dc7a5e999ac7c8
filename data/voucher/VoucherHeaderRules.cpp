#include "data/voucher/VoucherHeaderRules.h"

#include "data/DataModule.h"
#include "data/fb/Dataset.h"
#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "data/session/Locks.h"
#include "data/voucher/AmountField.h"
#include "data/voucher/VoucherRowRules.h"
#include "data/voucher/VoucherTexts.h"
#include "shell/SilentAbort.h"
#include "shell/PersianDate.h"
#include "shell/ProgramValues.h"

#include <QDate>
#include <QFile>

namespace voucher {

namespace {

const QString CODE = QStringLiteral("CODE");
const QString DAT = QStringLiteral("DAT");
const QString ATTR = QStringLiteral("ATTR");
const QString FYEAR = QStringLiteral("FYEAR");

// A save that stopped after its message was shown.
struct SaveRefused {};

// A sum read from the database; one past the amounts' range is an error, not 0.
Money storedSum(const QVariant &value)
{
    const fb::Decimal d = fb::toDecimal(value).value_or(fb::Decimal());
    bool ok = false;
    const Money m = Money::fromScaled(d.value, d.scale, &ok);
    if (!ok)
        throw AmountOutOfRange();
    return m;
}

} // namespace

VoucherHeaderRules::VoucherHeaderRules(fb::Dataset &header, fb::Dataset &rows, VoucherRowRules &rowRules,
                                       VoucherEnvironment &env)
    : m_header(header), m_rows(rows), m_rowRules(rowRules), m_env(env)
{
}

void VoucherHeaderRules::bind()
{
    AddHandler(m_header.beforeInsert, [this](fb::Dataset &) { m_header.clearFilter(); });
    AddHandler(m_header.afterInsert, [this](fb::Dataset &) { afterInsert(); });
    AddHandler(m_header.beforeEdit, [this](fb::Dataset &) { beforeEdit(); });
    AddHandler(m_header.afterEdit, [this](fb::Dataset &) { recoveryFile = recoveryFileName(int(m_header.asInt(CODE))); });
    AddHandler(m_header.beforePost, [this](fb::Dataset &) { beforePost(); });
    AddHandler(m_header.beforeCancel, [this](fb::Dataset &) { beforeCancel(); });
    AddHandler(m_header.afterCancel, [this](fb::Dataset &) { afterCancel(); });
    AddHandler(m_header.beforeDelete, [this](fb::Dataset &) { beforeDelete(); });
}

int VoucherHeaderRules::headerTag() const
{
    return m_env.headerTag ? m_env.headerTag() : 0;
}

QString VoucherHeaderRules::title() const
{
    return m_env.caption(QStringLiteral("sanad_m"));
}

void VoucherHeaderRules::refuse(const QString &message, const QString &focusField)
{
    m_env.message(message, 0, title());
    if (!focusField.isEmpty() && m_env.focusField)
        m_env.focusField(focusField);
    Abort();
}

QString VoucherHeaderRules::recoveryFileName(int code) const
{
    // The voucher window's recovery file of the voucher: one file, asked about once.
    return (m_env.programFolder ? m_env.programFolder() : QString()) + QStringLiteral("SaveTmp/SanadArticlesSave_")
        + QString::number(code) + QStringLiteral(".CDS");
}

bool VoucherHeaderRules::isNewVoucher() const
{
    // Also a new voucher whose save failed: its header is pending as an insert.
    return m_header.state() == fb::DatasetState::Insert || m_header.currentRowStatus() == fb::RowStatus::Inserted;
}

// ---- new voucher and recovery file ----

void VoucherHeaderRules::afterInsert()
{
    if (headerTag() == 0) {
        int date = m_env.workingDate();
        if (m_env.yes(QStringLiteral("JULIANDATE"))) {
            const QDate today = QDate::currentDate();
            date = today.year() * 10000 + today.month() * 100 + today.day();
        }
        m_header.setValue(DAT, date);
        m_header.setValue(ATTR, texts::stateDraft());
        m_header.setValue(FYEAR, m_env.fiscalYear());
        m_header.setValue(QStringLiteral("COMP"), 1);
        m_header.setValue(QStringLiteral("USRA"), m_env.currentUser());
        m_header.setValue(QStringLiteral("FTYPE"), texts::kindOrdinary());
        if (m_env.focusField)
            m_env.focusField(QStringLiteral("SHRH"));
    }
    recoveryFile = recoveryFileName(int(m_header.asInt(CODE)));
}

void VoucherHeaderRules::beforeEdit()
{
    // The open voucher window makes its own check once the edit has started.
    if (m_quietEdit || (m_env.voucherWindowOpen && m_env.voucherWindowOpen()))
        return;
    const int code = int(m_header.asInt(CODE));
    recoveryFile = recoveryFileName(code);
    if (!QFile::exists(recoveryFile))
        return;
    const int answer = m_env.message(
        QStringLiteral("براي سند مذکور فايل پشتيبان (Recovery File) وجود دارد که شامل اطلاعات ثبت نشده در ويرايشهاي قبلي مي باشد، آيا مايليد اطلاعات مذکور را ملاحظه نمائيد؟"),
        2, QStringLiteral("هشدار"));
    if (answer != 2 && m_env.restoreRows)
        m_env.restoreRows(code);
}

// ---- checks ----

QString VoucherHeaderRules::stateFrom(fb::Transaction &tr, int date, int year)
{
    // The first voucher on or after the date is the one with the smallest serial
    // there (serials run in date order); two index look-ups instead of a scan.
    const QVariant first = fb::queryValue(*m_env.db, tr,
                                          QStringLiteral("SELECT MIN(DAT) FROM SANAD_M WHERE FYEAR = ? AND DAT >= ?"),
                                          {year, date});
    if (!first.isValid() || first.isNull())
        return texts::stateDraft();
    const QVariant attr = fb::queryValue(
        *m_env.db, tr, QStringLiteral("SELECT ATTR FROM SANAD_M WHERE FYEAR = ? AND DAT = ? ORDER BY SHOM ROWS 1"),
        {year, first});
    return attr.isValid() ? attr.toString().trimmed() : texts::stateDraft();
}

QString VoucherHeaderRules::rangeRefusal(const QString &state)
{
    if (state == texts::stateFinal())
        return QStringLiteral("تاريخ در محدودة اسناد قطعي قابل قبول نيست");
    if (state == texts::stateConfirmed() && m_env.yes(QStringLiteral("NODARJTAEED")))
        return QStringLiteral("تاريخ در محدودة اسناد تائيد شده قابل قبول نيست");
    return {};
}

SaveResult VoucherHeaderRules::saveVoucher()
{
    const fb::DatasetState state = m_header.state();
    if (state != fb::DatasetState::Edit && state != fb::DatasetState::Insert)
        return SaveResult::Saved;
    m_lastResult = SaveResult::Refused; // a handler before the checks may stop it too
    try {
        m_header.post();
    } catch (const SilentAbort &) {
    } catch (const fb::DbError &e) {
        // A read of the checks failed (a lost connection): the voucher stays as typed.
        if (m_env.upd->isActive())
            throw; // the caller's transaction is the caller's to end
        if (m_env.postError)
            m_env.postError(e);
        m_lastResult = SaveResult::Failed;
    }
    return m_lastResult;
}

void VoucherHeaderRules::beforePost()
{
    if (m_inSave)
        return; // the save posts the header into its cache itself
    // Until the save has ended the header's state is not the voucher's.
    struct SavingFlag {
        bool &flag;
        explicit SavingFlag(bool &f) : flag(f) { flag = true; }
        ~SavingFlag() { flag = false; }
    } saving(m_saving);
    m_lastResult = SaveResult::Refused;
    const ReadScope scope(m_env);

    // 1. A row being typed is posted first (its check may refuse).
    if (m_rows.state() == fb::DatasetState::Edit || m_rows.state() == fb::DatasetState::Insert)
        m_rows.post();

    const int date = int(m_header.asInt(DAT));
    const int year = int(m_header.asInt(FYEAR));
    const bool isNew = isNewVoucher();
    const QVariant storedDate = m_header.oldValue(DAT);
    const bool dateChanged = !isNew && (storedDate.isNull() || storedDate.toInt() != date);

    // 2. Date.
    if (date == 0 || !IsValidDate(date, MaxValidDate))
        refuse(QStringLiteral("تاريخ سند صحيح نيست"), DAT);

    // 3. Voucher group.
    const int gsnd = int(m_header.asInt(QStringLiteral("GSND")));
    if (gsnd != 0
        && !m_env.readValue(QStringLiteral("SELECT CODE FROM GSND WHERE CODE = ?"), {gsnd})
                .isValid())
        refuse(QStringLiteral(" گروه سند صحيح نيست "), QStringLiteral("GSND"));

    // 4. Not inside the range of final (or, by the company switch, confirmed) vouchers.
    if (isNew || dateChanged) {
        const QString refusal =
            rangeRefusal(m_env.read([&](fb::Transaction &tr) { return stateFrom(tr, date, year); }));
        if (!refusal.isEmpty())
            refuse(refusal, DAT);
    }

    // 5. Inside the fiscal year.
    const int sessionYear = m_env.fiscalYear();
    const auto bounds = m_env.readRows(
                                      QStringLiteral("SELECT SDAT, EDAT FROM SAL_MALI WHERE SAL = ?"), {sessionYear});
    if (!bounds.empty() && (date < bounds.front().value(0).toInt() || date > bounds.front().value(1).toInt())) {
        m_env.message(QStringLiteral("تاريخ سند در محدودة تاريخهاي تعيين شده جهت آغاز و پايان سال مالي ")
                          + QString::number(sessionYear) + QStringLiteral("  نيست"),
                      0, title());
        Abort();
    }

    // 6. Rows.
    m_rows.first();
    if (m_rows.isEmpty())
        refuse(texts::noTurnover());

    // 7. Balance, compared exactly at the amounts' precision.
    auto debit = [this] { return amountOf(m_header, QStringLiteral("SUMBEDH")); };
    auto credit = [this] { return amountOf(m_header, QStringLiteral("SUMBEST")); };
    const bool windowOpen = m_env.voucherWindowOpen && m_env.voucherWindowOpen();
    const bool temporary = m_header.asString(ATTR).trimmed() == texts::stateTemporary();
    bool leaveTemporary = false;
    if (debit() != credit() && !m_env.yes(QStringLiteral("UNBALANCEDDOCUMENTS"))) {
        if (!windowOpen)
            refuse(texts::unbalanced());
        m_rowRules.recomputeTotals();
        if (debit() != credit())
            refuse(texts::unbalanced());
        if (debit().isZero() || credit().isZero())
            refuse(QStringLiteral(" سند فاقد گردش بدهکار یا بستانکار می باشد "));
    } else if (debit() != credit()) {
        if (windowOpen)
            m_rowRules.recomputeTotals();
        if (debit() != credit() && !temporary) {
            if (m_env.message(
                    QStringLiteral(" جمع ارقام بدهكار و بستانكار سند مساوي نيست، آيا مايليد سند بصورت موقت ثبت شود؟ "), 3,
                    title())
                == 2)
                Abort();
            m_header.setValue(ATTR, texts::stateTemporary());
        }
    } else if (temporary) {
        leaveTemporary = m_env.message(QStringLiteral(" اقلام سند تراز مي باشد، آيا مايليد سند از حالت ثبت موقت خارج و بصورت تنظيم شده ثبت شود؟ "),
                                       3, title())
            != 2;
    }

    // 8. Dated before vouchers already stored: they move one place on.
    const bool datedEarlier = !isNew && dateChanged && storedDate.toInt() > date;
    bool othersMove = dateChanged; // the serials of other vouchers change with this save
    if (isNew || datedEarlier) {
        const int later =
            m_env.readValue(
                           QStringLiteral("SELECT COUNT(*) FROM SANAD_M WHERE CODE <> ? AND DAT > ? AND FYEAR = ?"),
                           {m_header.asInt(CODE), date, year})
                .toInt();
        othersMove = othersMove || later > 0;
        if (later > 0 && !m_env.yes(QStringLiteral("NOSANADDARJ"))
            && m_env.message(QStringLiteral("تاريخ سند کمتر از تاريخ آخرين سند ثبت شده بوده و بايد در محل  ")
                                 + QString::number(later) + QStringLiteral(" سند قبل درج شود، ادامه عمليات ؟"),
                             2, QString())
                == 2)
            Abort();
    }

    // 9. A transfer voucher saved here becomes an ordinary one.
    if (m_header.asString(QStringLiteral("FTYPE")).trimmed() == texts::kindTransfer())
        m_header.setValue(QStringLiteral("FTYPE"), texts::kindOrdinary());

    save(leaveTemporary, isNew || dateChanged, othersMove);
}

// ---- save ----

void VoucherHeaderRules::checkUnderLock(bool checkRange)
{
    // What the checks read before the lock may have changed since: another
    // workstation may have confirmed or deleted this voucher, or finalised
    // vouchers around its date. Read again now that nobody else can write.
    fb::Transaction &upd = *m_env.upd;
    const int code = int(m_header.asInt(CODE));
    if (!isNewVoucher()) {
        const auto stored =
            fb::queryRows(*m_env.db, upd, QStringLiteral("SELECT ATTR FROM SANAD_M WHERE CODE = ?"), {code});
        if (stored.empty()) {
            m_env.message(texts::deletedByOthers(), 1, QString());
            throw SaveRefused();
        }
        if (stored.front().value(0).toString().trimmed() != m_header.oldValue(ATTR).toString().trimmed()) {
            m_env.message(texts::changedByOthers(), 0, title());
            throw SaveRefused();
        }
    }
    if (checkRange) {
        const QString refusal =
            rangeRefusal(stateFrom(upd, int(m_header.asInt(DAT)), int(m_header.asInt(FYEAR))));
        if (!refusal.isEmpty()) {
            m_env.message(refusal, 0, title());
            throw SaveRefused();
        }
    }
    // A generated voucher: what it was made from may have changed before the
    // lock (another workstation issued the same voucher meanwhile).
    const VoucherEnvironment::GeneratedCheck &generated = m_env.generatedCheck;
    if (generated.refusal && generated.code == code) {
        const QString refusal = generated.refusal(upd);
        if (!refusal.isEmpty()) {
            m_env.message(refusal, 0, title());
            throw SaveRefused();
        }
    }
}

void VoucherHeaderRules::endGeneratedCheck(int code)
{
    if (m_env.generatedCheck.code == code)
        m_env.generatedCheck = {};
}

void VoucherHeaderRules::save(bool leaveTemporary, bool checkRange, bool othersMove)
{
    fb::Transaction &upd = *m_env.upd;
    const int code = int(m_header.asInt(CODE));
    const int year = int(m_header.asInt(FYEAR));
    const bool nested = upd.isActive();
    if (!nested) {
        upd.start();
        bool locked = false;
        try {
            locked = m_env.setLock(year);
        } catch (...) {
            upd.rollback();
            throw;
        }
        if (!locked) {
            m_env.message(Locks::busyMessage(), 0, QString());
            upd.rollback();
            Abort();
        }
    }

    bool headerPosted = false;
    bool headerStale = true;
    try {
        checkUnderLock(checkRange);

        // Header into its cache, then both caches into the database: a new
        // voucher header first (the rows refer to it), otherwise rows first
        // (the balance trigger of the header sums the stored rows).
        m_inSave = true;
        try {
            m_header.post();
        } catch (...) {
            m_inSave = false;
            throw;
        }
        m_inSave = false;
        headerPosted = true;
        const bool newHeader = isNewVoucher();
        if (newHeader) {
            m_header.applyUpdates(upd);
            m_rows.applyUpdates(upd);
        } else {
            m_rows.applyUpdates(upd);
            m_header.applyUpdates(upd);
        }
        if (code > 0 && m_header.asInt(CODE) != code)
            m_header.locate(CODE, code);

        // Totals of the stored rows.
        std::vector<QVariantList> sums;
        try {
            sums = fb::queryRows(
                *m_env.db, upd,
                QStringLiteral("SELECT COALESCE(SUM(BEDH), 0), COALESCE(SUM(BEST), 0) FROM SANAD_D WHERE SHOM = ?"),
                {code});
        } catch (const fb::DbError &e) {
            if (e.isArithmeticOverflow())
                throw AmountOutOfRange();
            throw;
        }
        const Money debit = storedSum(sums.front().value(0));
        const Money credit = storedSum(sums.front().value(1));
        if (debit.isZero() && credit.isZero()) {
            m_env.message(texts::noTurnover(), 0, title());
            throw SaveRefused();
        }
        if (debit != credit && m_header.asString(ATTR).trimmed() != texts::stateTemporary()) {
            m_env.message(texts::unbalanced(), 0, title());
            throw SaveRefused();
        }
        // The stored header totals are the sums of the stored rows (the
        // header's balance trigger checks them again when they change).
        const bool totalsRewritten = fb::executeSql(*m_env.db, upd,
                       QStringLiteral("UPDATE SANAD_M SET SUMBEDH = ?, SUMBEST = ? WHERE CODE = ? "
                                      "AND (SUMBEDH IS DISTINCT FROM ? OR SUMBEST IS DISTINCT FROM ?)"),
                       {QVariant::fromValue(decimalOf(debit)), QVariant::fromValue(decimalOf(credit)), code,
                        QVariant::fromValue(decimalOf(debit)), QVariant::fromValue(decimalOf(credit))})
            > 0;
        headerStale = totalsRewritten || leaveTemporary;
        if (leaveTemporary)
            fb::executeSql(*m_env.db, upd, QStringLiteral("UPDATE SANAD_M SET ATTR = ? WHERE CODE = ?"),
                           {texts::stateDraft(), code});
        fb::executeProcedure(*m_env.db, upd, QStringLiteral("P_SANAD_SORT"), {code});
        if (m_env.afterApply)
            m_env.afterApply(code);
        if (!nested) {
            upd.commit();
            m_lastResult = SaveResult::Saved;
            m_saving = false; // from here the header shows the stored voucher
            m_header.commitUpdates();
            m_rows.commitUpdates();
            endGeneratedCheck(code);
        }
    } catch (...) {
        // Nothing of this save stays in the database; the changes stay
        // pending in the caches and the header is edited again.
        const std::exception_ptr error = std::current_exception();
        m_inSave = false;
        if (!nested && upd.isActive())
            upd.rollback();
        m_lastResult = SaveResult::Refused;
        try {
            std::rethrow_exception(error);
        } catch (const SaveRefused &) {
        } catch (const AmountOutOfRange &) {
            m_env.message(texts::badValue(), 0, title());
        } catch (const fb::DbError &e) {
            m_lastResult = SaveResult::Failed;
            if (m_env.postError)
                m_env.postError(e);
        } catch (const SilentAbort &) {
        } catch (const std::exception &e) {
            m_lastResult = SaveResult::Failed;
            m_env.message(QStringLiteral("ثبت اطلاعات با مشكل مواجه گرديد      ") + QString::fromUtf8(e.what()), 0,
                          title());
        } catch (...) {
            m_lastResult = SaveResult::Failed;
        }
        m_saving = false;
        if (headerPosted)
            resumeEditing();
        if (nested)
            std::rethrow_exception(error); // the caller's transaction is the caller's to end
        Abort();
    }

    if (!recoveryFile.isEmpty() && QFile::exists(recoveryFile))
        QFile::remove(recoveryFile);
    // The header row was re-read as it was written (serial and reference
    // number from the server). The whole list is read again only when other
    // vouchers' serials moved or the header changed after it was written: a
    // year may hold a hundred thousand vouchers.
    m_lastResult = SaveResult::Saved;
    m_saving = false;
    if (othersMove || headerStale || nested)
        m_header.refresh(); // the rows follow it
    else
        m_rows.refresh();
    if (!nested)
        Abort();
}

void VoucherHeaderRules::resumeEditing()
{
    // The voucher is edited again, every change still pending (a new
    // voucher's header stays a pending insert).
    if (m_header.isEmpty())
        return;
    m_quietEdit = true;
    try {
        m_header.edit();
    } catch (...) {
    }
    m_quietEdit = false;
}

// ---- cancel ----

// A new voucher nothing was typed into (no description, no group, no row
// with anything in it): dropping it loses nothing, so nothing is asked.
bool VoucherHeaderRules::isUntouchedNewVoucher() const
{
    if (m_header.state() != fb::DatasetState::Insert)
        return false;
    for (const char *typed : {"SHRH", "GSND"})
        if (!m_header.asString(QString::fromLatin1(typed)).trimmed().isEmpty())
            return false;
    if (!m_rows.isOpen())
        return true;
    if (m_rows.hasPendingUpdates())
        return false;
    if (m_rows.isEmpty())
        return true;
    // A first row being typed that has no account, description or amount yet is no row.
    if (m_rows.state() != fb::DatasetState::Insert || m_rows.recordCount() > 1)
        return false;
    for (const char *typed : {"KCOD", "MCOD", "SHRH", "BEDH", "BEST"}) {
        const QVariant v = m_rows.value(QString::fromLatin1(typed));
        if (!v.isNull() && !v.toString().trimmed().isEmpty() && v.toString().trimmed() != QStringLiteral("0"))
            return false;
    }
    return true;
}

void VoucherHeaderRules::beforeCancel()
{
    if (m_cancelling)
        return;
    if (headerTag() != -1 && !isUntouchedNewVoucher()
        && m_env.message(QStringLiteral("صرف نظر از تغييرات اعمال شده ؟"), 2, title()) == 2)
        Abort();
    m_cancelCode = int(m_header.asInt(CODE));
    m_cancelling = true;
    try {
        if (m_rows.state() == fb::DatasetState::Edit || m_rows.state() == fb::DatasetState::Insert)
            m_rows.cancel();
        m_rows.cancelUpdates();
    } catch (...) {
        m_cancelling = false;
        throw;
    }
}

void VoucherHeaderRules::afterCancel()
{
    if (!m_cancelling)
        return;
    // The header's own edit is cancelled by now; drop what is still pending.
    m_header.cancelUpdates();
    m_rows.cancelUpdates();
    m_cancelling = false;
    endGeneratedCheck(m_cancelCode);
    m_header.locate(CODE, m_cancelCode);
}

// ---- delete ----

void VoucherHeaderRules::beforeDelete()
{
    const ReadScope scope(m_env);
    const auto refuseUnlessDraft = [this] {
        const QString attr = m_header.asString(ATTR).trimmed();
        if (attr != texts::stateDraft() && attr != texts::stateTemporary())
            refuse(QStringLiteral("سند تائيد يا قطعي شده قابل حذف نيست"));
    };
    refuseUnlessDraft();

    if (m_header.asString(QStringLiteral("FTYPE")).trimmed().left(7) == QStringLiteral("نقدينگي")) {
        if (!(m_env.canManage && m_env.canManage()))
            refuse(QStringLiteral("سند بصورت مستقيم قابل حذف نيست ، جهت حذف سند بايد از طريق نقدينگي اقدام شود"));
        if (m_env.message(QStringLiteral("آيا جهت حذف سند نقدينگي مطمئن هستيد؟ ، شما با توجه به داشتن مجوز مديريت قادر به حذف اسناد نقدينگي هستيد"),
                          2, QString())
            == 2)
            Abort();
    }

    const int code = int(m_header.asInt(CODE));
    const int year = int(m_header.asInt(FYEAR));
    m_header.refresh();
    if (m_header.asInt(CODE) != code) {
        m_env.message(texts::deletedByOthers(), 1, QString());
        Abort();
    }
    // Confirmed or finalised since the window read it (the check window, another
    // workstation): refused before the question, not after it.
    refuseUnlessDraft();
    if (m_env.message(QStringLiteral("حذف سند نشان داده شده ؟"), 2, QString()) == 2)
        Abort();
    if (m_header.isEmpty())
        refuse(QStringLiteral("سندي جهت حذف وجود ندارد"));

    if (m_header.eof())
        m_header.prior();
    else
        m_header.next();
    if (code != 0)
        deleteVoucher(code, year);
    Abort(); // the table's own delete never runs
}

void VoucherHeaderRules::deleteVoucher(int code, int year)
{
    // Deleting a voucher renumbers the later vouchers of its year, so it runs
    // like a save: in the update transaction, under the year's lock row.
    fb::Transaction &upd = *m_env.upd;
    const bool nested = upd.isActive();
    try {
        if (!nested) {
            upd.start();
            if (!m_env.setLock(year)) {
                m_env.message(Locks::busyMessage(), 0, QString());
                upd.rollback();
                m_header.locate(CODE, code);
                return;
            }
        }
        const auto stored =
            fb::queryRows(*m_env.db, upd, QStringLiteral("SELECT ATTR FROM SANAD_M WHERE CODE = ?"), {code});
        if (stored.empty()) {
            m_env.message(texts::deletedByOthers(), 1, QString());
            throw SaveRefused();
        }
        const QString attr = stored.front().value(0).toString().trimmed();
        if (attr != texts::stateDraft() && attr != texts::stateTemporary()) {
            m_env.message(QStringLiteral("سند تائيد يا قطعي شده قابل حذف نيست"), 0, title());
            throw SaveRefused();
        }
        fb::executeSql(*m_env.db, upd, QStringLiteral("DELETE FROM SANAD_M WHERE CODE = ?"), {code});
        if (!nested)
            upd.commit();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!nested && upd.isActive())
            upd.rollback();
        m_header.refresh();
        m_header.locate(CODE, code);
        try {
            std::rethrow_exception(error);
        } catch (const SaveRefused &) {
        } catch (const fb::DbError &e) {
            if (m_env.deleteError)
                m_env.deleteError(e);
        }
        if (nested)
            std::rethrow_exception(error);
        return;
    }
    m_header.refresh();
}

} // namespace voucher
