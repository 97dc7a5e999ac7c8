/*
 * Registers the voucher tool windows under the names they are opened by; a window is built only
 * when its factory is called, with the parent given then.
 */
#include "vouchers/VoucherToolWindows.h"

#include "data/DataModule.h"
#include "shell/WindowFactories.h"
#include "vouchers/UnconfirmedVouchersWindow.h"
#include "vouchers/VoucherCheckWindow.h"
#include "vouchers/VoucherMergeDialog.h"

void RegisterVoucherToolWindows()
{
    // This factory alone tests the data module: while DM is null it returns null, so whoever opens
    // the window must allow for getting none.
    WindowFactories::add(QStringLiteral("SndConfirmC"),
                         [](QWidget *parent) -> QObject * { return DM ? new VoucherCheckWindow(parent) : nullptr; });
    WindowFactories::add(QStringLiteral("ViewErrorSanadC"),
                         [](QWidget *parent) -> QObject * { return new VoucherErrorListWindow(parent); });
    WindowFactories::add(QStringLiteral("ViewConfirmC"),
                         [](QWidget *parent) -> QObject * { return new UnconfirmedVouchersWindow(parent); });
    WindowFactories::add(QStringLiteral("EdghamC"),
                         [](QWidget *parent) -> QObject * { return new VoucherMergeDialog(parent); });
    WindowFactories::add(QStringLiteral("RplcC"),
                         [](QWidget *parent) -> QObject * { return new VoucherSwapDialog(parent); });
}
