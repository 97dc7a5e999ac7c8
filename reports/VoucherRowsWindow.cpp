/*
 * Leads both ways of asking for voucher rows through openWithRows(), which gets the window from
 * the main window by its key and fills it there.
 */
#include "reports/VoucherRowsWindow.h"

#include "reports/ReportWindowParts.h"
#include "mainwindow/MainWindow.h"

using namespace Qt::StringLiterals;

VoucherRowsWindow::VoucherRowsWindow(QWidget *parent)
    : AccountDetailWindow(u"ViewDetailC"_s, u"ViewDetail.ini"_s, false, parent)
{
}

VoucherRowsWindow *VoucherRowsWindow::openWithRows(const AccountDetailRequest &request)
{
    VoucherRowsWindow *w = nullptr;
    if (s_Main)
        w = qobject_cast<VoucherRowsWindow *>(s_Main->openChild(u"ViewDetailC"_s));
    // Null without a main window or when the child is of another type.
    if (!w)
        return nullptr;
    RunReportCommand([&] { w->fill(request); });
    return w;
}

void VoucherRowsWindow::showSelection(const QString &condition, const QVariantList &params)
{
    AccountDetailRequest request;
    request.selection = {condition, params};
    openWithRows(request);
}
