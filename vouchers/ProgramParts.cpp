/*
 * Connects the data module to the shell, the focus handling and the account, company and voucher
 * rules, and then registers the windows of each subsystem. It is meant to run once, before
 * start-up opens tables or creates windows.
 */
#include "vouchers/ProgramParts.h"

#include "accounts/AccountRules.h"
#include "accounts/AccountWindows.h"
#include "data/DataModule.h"
#include "data/FieldMapper.h"
#include "data/ReferenceWindows.h"
#include "data/YearSettingsWindows.h"
#include "data/admin/AdminWindows.h"
#include "data/session/LoginWindow.h"
#include "printing/PrintWindows.h"
#include "data/voucher/VoucherRules.h"
#include "vouchers/VoucherToolWindows.h"
#include "vouchers/VoucherWindows.h"
#include "vouchers/YearEndWindows.h"

void InstallProgramParts(DataModule &dataModule)
{
    dataModule.InstallShellHooks();
    // A refused save puts the focus on the field's box in the window showing it.
    dataModule.FocusField = [](fb::Dataset &ds, const QString &field) { FieldMapper::focusField(ds, field); };
    InstallAccountRules(dataModule); // bound before any table opens
    InstallCompanyRules(dataModule);
    // GeneratedVoucher and the list of unconfirmed vouchers call this function again to reach the
    // rules, so it must bear repeated calls on one data module.
    voucher::InstallVoucherRules(dataModule);
    RegisterSessionWindows();
    RegisterReferenceWindows();
    RegisterAccountWindows();
    RegisterYearAndSettingsWindows();
    RegisterAdminWindows();
    RegisterVoucherWindows();
    RegisterYearEndWindows();
    RegisterPrintWindows();
    RegisterVoucherToolWindows();
}
