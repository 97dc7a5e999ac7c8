/*
 * Takes a voucher code and row order to the voucher window in a fixed sequence: test the header
 * table's state, place both tables, trigger the menu action, place the tables again, bring the
 * window forward. A refused step shows its message and aborts, so the steps after it do not run.
 */
#include "reports/VoucherCallUp.h"

#include "data/DataModule.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/SilentAbort.h"

#include <QAction>
#include <QMdiSubWindow>

using namespace Qt::StringLiterals;

namespace {

bool locateLine(int voucherCode, int rowOrder)
{
    // Without the header the row table is left where it stands; a closed row table counts as not
    // found.
    if (!DM->sanad_m.locate(u"CODE"_s, voucherCode))
        return false;
    return DM->sanad_d.isOpen() && DM->sanad_d.locate(QStringList{u"SHOM"_s, u"SRT"_s}, {voucherCode, rowOrder});
}

} // namespace

void ShowVoucherOfLine(int voucherCode, int rowOrder, bool refreshHeaders)
{
    if (!DM || !DM->sanad_m.isOpen() || DM->sanad_m.state() != fb::DatasetState::Browse) {
        MainWindow::showMessage(u"سند حسابداري در وضعيت ويرايش است و قابل احضار نيست"_s, MsgPlainError);
        Abort();
    }
    if (refreshHeaders)
        DM->sanad_m.refresh();
    if (!locateLine(voucherCode, rowOrder)) {
        MainWindow::showMessage(u"سند حسابداري مرتبط پيدا نشد"_s, MsgPlainError);
        Abort();
    }
    // A disabled action is no refusal yet: the lookup of H1C below decides, so a window already
    // open still passes.
    if (s_Main)
        if (QAction *a = s_Main->action(u"Action_M131"_s); a && a->isEnabled())
            a->trigger();
    QWidget *voucherWindow = s_Main ? s_Main->childWindow(u"H1C"_s) : nullptr;
    if (!voucherWindow) {
        MainWindow::showMessage(u"مجوز مشاهده سند حسابداري توسط مدير سيستم داده نشده است"_s, MsgPlainError);
        Abort();
    }
    // Opening the window may have moved the tables.
    locateLine(voucherCode, rowOrder);
    BringVoucherWindowForward(nullptr);
}

void BringVoucherWindowForward(QObject *dataset)
{
    if (s_Main)
        s_Main->showVoucherWindowAtCurrentRow(dataset);
}
