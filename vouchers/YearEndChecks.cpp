/*
 * Gives the year-end commands their shared checks and messages. A check reads the session, the
 * data module's voucher tables or SAL_MALI and returns a ready Persian sentence, empty when the
 * command may go on; showRefusal turns that text into a dialog and a yes or no for the caller.
 * Failures travel as exceptions instead, and failureText words them at the command's edge. The
 * reads of SAL_MALI run in short read-only transactions of their own.
 */
#include "vouchers/YearEndChecks.h"

#include "data/DataModule.h"
#include "data/DbErrorMessages.h"
#include "data/DbRefusal.h"
#include "data/fb/DbErrorLog.h"
#include "data/SessionIdentity.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"
#include "shell/ProgramEnvironment.h"
#include "shell/SilentAbort.h"

namespace yearend {

// The session's flag is tried first, and the table is asked only when that flag is clear and the
// database is connected. Blanks around the stored flag do not matter; a value other than Y leaves
// the year open.
QString lockedYearRefusal(DataModule &dm)
{
    const int year = Session().year();
    bool locked = Session().yearLocked();
    if (!locked && dm.Connected()) {
        locked = fb::inTransaction(dm.DB, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
            return fb::queryValue(dm.DB, tr, QStringLiteral("SELECT LOCKED FROM SAL_MALI WHERE SAL = ?"), {year})
                       .toString()
                       .trimmed()
                == QLatin1String("Y");
        });
    }
    if (locked)
        return QStringLiteral("سال ") + QString::number(year) + QStringLiteral(" توسط مدير سيستم قفل شده است ");
    return {};
}

// Pending updates are looked at besides the header's state, because a header back in browse state
// can still have unsaved changes, in itself or in its rows.
QString pendingVoucherRefusal(DataModule &dm)
{
    const fb::DatasetState s = dm.sanad_m.state();
    if (s == fb::DatasetState::Edit || s == fb::DatasetState::Insert || dm.sanad_m.hasPendingUpdates()
        || dm.sanad_d.hasPendingUpdates())
        return QStringLiteral("سند حسابداري ثبت نشده وجود دارد ، ابتدا آنرا ثبت و يا از تغييرات آن صرف نظر نمائيد");
    return {};
}

YearDates yearDates(DataModule &dm, int year)
{
    return fb::inTransaction(dm.DB, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        const auto rows =
            fb::queryRows(dm.DB, tr, QStringLiteral("SELECT SDAT, EDAT FROM SAL_MALI WHERE SAL = ?"), {year});
        if (rows.empty())
            return YearDates();
        return YearDates{rows.front().value(0).toInt(), rows.front().value(1).toInt()};
    });
}

QString dateOutsideYearRefusal(DataModule &dm, int date, int year, const QString &spacing)
{
    const YearDates y = yearDates(dm, year);
    // The test for 0 matters when the year has no row: start and end are then both 0, and a date
    // of 0 would pass the range test.
    if (date >= y.start && date <= y.end && date != 0)
        return {};
    return QStringLiteral("تاريخ سند در محدودة تاريخهاي تعيين شده جهت آغاز و پايان سال مالي") + spacing
        + QString::number(year) + spacing + QStringLiteral("نيست");
}

QString alreadyIssuedRefusal(const QString &kind, int year)
{
    return QStringLiteral(" ") + kind + QStringLiteral(" سال ") + QString::number(year)
        + QStringLiteral(" قبلا صادر شده است ، صدور مجدد آن مقدور نيست ");
}

QString balancesChangedRefusal()
{
    return QStringLiteral("ماندة حسابهاي اين سند پس از صدور آن تغيير كرده است (سند ديگري در همين فاصله ثبت شده است)"
                          "، سند ثبت نشد ، لطفا از آن صرف نظر نموده و سند را مجددا صادر نمائيد");
}

// Takes the base class and finds database errors by their runtime type, so the caller must pass
// the exception by reference, as atCommandEdge does; a sliced copy would lose the type.
QString failureText(const std::exception &e)
{
    const QString failed = QStringLiteral("ثبت اطلاعات با مشكل مواجه گرديد      ");
    // A database error is told in Persian where a sentence fits (a lost
    // server, a damaged file, a refusal); only an unknown one carries the
    // engine's text as detail.
    if (const auto *db = dynamic_cast<const fb::DbError *>(&e)) {
        // Logged before it is classified, so the log gets the error even when the user sees only a
        // general sentence.
        fb::logDbError(*db);
        return ClassifyDbError(*db).kind == RefusalKind::Other ? failed + db->text() : DbErrorSentence(*db);
    }
    return failed + QString::fromUtf8(e.what());
}

void showError(const QString &text) { programEnvironment().message(text, MsgErrorIn); }

// True means a refusal was shown and the caller should stop.
bool showRefusal(const QString &refusal)
{
    if (refusal.isEmpty())
        return false;
    showError(refusal);
    return true;
}

void showNotice(const QString &text) { programEnvironment().message(text, MsgNotice); }

// Lets atCommandEdge skip its own dialog for an abort whose message the user has already seen.
bool isSilentAbort(const std::exception &e) { return dynamic_cast<const SilentAbort *>(&e) != nullptr; }

} // namespace yearend
