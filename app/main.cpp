// The program pelmaraan: a Persian, right-to-left general-ledger accounting program.
#include "accounts/AccountRules.h"
#include "accounts/AccountWindows.h"
#include "data/DataModule.h"
#include "data/FieldMapper.h"
#include "data/ReferenceWindows.h"
#include "data/YearSettingsWindows.h"
#include "data/admin/AdminWindows.h"
#include "data/session/LoginWindow.h"
#include "data/voucher/VoucherRules.h"
#include "shell/Startup.h"
#include "vouchers/VoucherWindows.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pelmaraan"));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // The subsystems above the shell register their windows here, before start-up
    // creates the long-lived ones (WindowFactories::add) and plug in the login and
    // the data module (shellHooks()).
    TDM dataModule; // the one data module, DM
    dataModule.InstallShellHooks();
    // A refused save puts the focus on the field's box in the window showing it.
    dataModule.FocusField = [](fb::Dataset &ds, const QString &field) { FieldMapper::focusField(ds, field); };
    InstallAccountRules(dataModule); // bound before any table opens
    InstallCompanyRules(dataModule);
    voucher::InstallVoucherRules(dataModule);
    RegisterSessionWindows();
    RegisterReferenceWindows();
    RegisterAccountWindows();
    RegisterYearAndSettingsWindows();
    RegisterAdminWindows();
    RegisterVoucherWindows();
    return Startup::run(app);
}
