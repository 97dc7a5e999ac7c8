#pragma once
// Commands of the voucher window run through guarded(): a refusal has shown
// its message already, a database error shows its Persian sentence; nothing leaves the
// slot or event handler that ran the command.
#include "data/DbErrorMessages.h"
#include "data/fb/DbError.h"
#include "data/fb/DbErrorLog.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/SilentAbort.h"

namespace voucherwindow {

// False when the command stopped.
template <typename F> bool guarded(F &&f)
{
    try {
        f();
        return true;
    } catch (const SilentAbort &) {
    } catch (const fb::DbError &e) {
        const QString sentence = DbErrorSentence(e);
        fb::logDbError(e, sentence);
        MainWindow::showMessage(sentence, MsgErrorIn);
    } catch (const std::exception &e) {
        MainWindow::showMessage(QString::fromUtf8(e.what()), MsgErrorIn);
    }
    return false;
}

} // namespace voucherwindow
