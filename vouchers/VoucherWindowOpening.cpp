/*
 * Brings the voucher window to a voucher by moving the data module's shared header and row tables,
 * then marking the current row. Both ways in need the header table in Browse state, so a voucher
 * being edited is never left; one opens the window first, the other acts only on a window already
 * open.
 */
#include "vouchers/VoucherWindowOpening.h"

#include "data/DataModule.h"
#include "mainwindow/MainWindow.h"
#include "vouchers/VoucherWindow.h"

namespace {

VoucherWindow *voucherWindow()
{
    return s_Main ? qobject_cast<VoucherWindow *>(s_Main->childWindow(QStringLiteral("H1C"))) : nullptr;
}

} // namespace

QString VoucherWindowOpening::show(int code, int srt, QObject *sender)
{
    if (!s_Main || !DM)
        return notFoundRefusal();
    s_Main->openVoucherWindow(sender);
    VoucherWindow *w = voucherWindow();
    if (!w || DM->sanad_m.state() != fb::DatasetState::Browse)
        return editingRefusal();
    if (!DM->sanad_m.locate(QStringLiteral("CODE"), code))
        return notFoundRefusal();
    // The header is positioned before its row is sought; srt 0 skips the row.
    if (srt != 0 && !DM->sanad_d.locate(QStringLiteral("SRT"), srt))
        return notFoundRefusal();
    w->markCurrentRowSelected();
    w->show();
    w->raise();
    return {};
}

bool VoucherWindowOpening::locateIfOpen(int code)
{
    VoucherWindow *w = voucherWindow();
    if (!w || !DM || DM->sanad_m.state() != fb::DatasetState::Browse)
        return false;
    if (!DM->sanad_m.locate(QStringLiteral("CODE"), code))
        return false;
    w->markCurrentRowSelected();
    return true;
}
