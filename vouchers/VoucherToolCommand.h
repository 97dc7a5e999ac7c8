#pragma once
// The edge of a voucher tool's command (a button, a menu item): a refusal has
// shown its message already (the silent abort); a database or other error
// becomes one message here, so nothing leaves the handler.
#include "data/fb/DbError.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/SilentAbort.h"

#include <exception>

template <typename F> void RunVoucherToolCommand(F &&command)
{
    try {
        command();
    } catch (const SilentAbort &) {
    } catch (const fb::DbError &e) {
        MainWindow::showMessage(QStringLiteral("عمليات با مشكل مواجه شد      ") + e.text(), MsgErrorIn);
    } catch (const std::exception &e) {
        MainWindow::showMessage(QStringLiteral("عمليات با مشكل مواجه شد      ") + QString::fromUtf8(e.what()), MsgErrorIn);
    }
}
