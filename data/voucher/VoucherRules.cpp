#include "data/voucher/VoucherRules.h"

#include "data/DataModule.h"
#include "data/DbErrorMessages.h"
#include "data/SessionIdentity.h"
#include "data/TableCaptions.h"
#include "data/session/Locks.h"
#include "shell/AppPaths.h"
#include "mainwindow/MainWindow.h"
#include "shell/ProgramValues.h"
#include "shell/Rights.h"

#include <QHash>
#include <memory>

namespace voucher {

namespace {

QHash<const DataModule *, std::shared_ptr<VoucherRules>> &installed()
{
    static QHash<const DataModule *, std::shared_ptr<VoucherRules>> rules;
    return rules;
}

} // namespace

VoucherRules::VoucherRules(DataModule &dm) : rows(dm.sanad_m, dm.sanad_d, env), header(dm.sanad_m, dm.sanad_d, rows, env)
{
    // Serial and reference number are the server's: a written header is re-read.
    dm.sanad_m.setRefreshAfterWrite(true);
    env.db = &dm.DB;
    env.upd = &dm.Upd_Transaction;
    env.companyValue = [&dm](const QString &column) {
        if (!dm.comp.isOpen() || dm.comp.isEmpty() || dm.comp.fieldIndex(column) < 0)
            return QString();
        return dm.comp.asString(column);
    };
    env.currentUser = [] { return s_Main ? s_Main->CurrentUser : 0; };
    env.fiscalYear = [] { return Session().year(); };
    env.workingDate = [] { return WorkingDate; };
    env.canManage = [] { return CanRight6; };
    env.bcodLevelActive = [] { return BcodLevelActive; };
    env.programFolder = [] { return AppPaths::workDir(); };
    env.headerTag = [&dm] { return dm.snd_ms.Tag; };
    env.message = [](const QString &text, int kind, const QString &title) { return MainWindow::showMessage(text, kind, title); };
    env.caption = [](const QString &component) { return RetTableName(component); };
    env.postError = [&dm](const fb::DbError &e) {
        // The rows are written with the header: a refused row is told by the row table's captions.
        const bool ofRows = e.tableName().compare(QLatin1String("SANAD_D"), Qt::CaseInsensitive) == 0
            || !TruncatedField(e, dm.sanad_d).isEmpty();
        dm.personPostError(ofRows ? dm.sanad_d : dm.sanad_m, e);
    };
    env.deleteError = [&dm](const fb::DbError &e) { dm.sanad_dDeleteError(dm.sanad_m, e); };
    env.focusField = [&dm](const QString &field) {
        if (dm.FocusField)
            dm.FocusField(field == QLatin1String("KCOD") || field == QLatin1String("BCOD") ? dm.sanad_d : dm.sanad_m,
                          field);
    };
    env.setLock = [this, &dm](int year) {
        const Locks::Context ctx{dm.DB, dm.Upd_Transaction, env.yes(QStringLiteral("NOAUTOLOCK")), Session().year()};
        if (ctx.noAutoLock) {
            // No logical lock and no wait message; the year's numbering row,
            // which the voucher triggers take, is waited for instead of
            // failing, so a second saver goes ahead once the first commits.
            Locks::waitForNumberingRow(ctx, year);
            return true;
        }
        return Locks::SetLock(ctx, {QStringLiteral("SANAD_M")}, year);
    };
}

VoucherRules &InstallVoucherRules(DataModule &dm)
{
    if (VoucherRules *r = VoucherRulesOf(dm))
        return *r;
    auto rules = std::make_shared<VoucherRules>(dm);
    rules->rows.bind();
    rules->header.bind();
    installed().insert(&dm, rules);
    QObject::connect(&dm, &QObject::destroyed, [key = &dm] { installed().remove(key); });
    return *rules;
}

VoucherRules *VoucherRulesOf(const DataModule &dm)
{
    return installed().value(&dm).get();
}

} // namespace voucher
