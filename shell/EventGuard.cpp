#include "shell/EventGuard.h"

#include "shell/ProgramEnvironment.h"
#include "shell/MessageDialog.h"
#include "shell/Money.h"
#include "shell/ShellHooks.h"
#include "shell/SilentAbort.h"

#include <QtGlobal>

namespace {

bool reporting = false;

} // namespace

void ReportEscapedError(const std::exception &e)
{
    const bool amount = dynamic_cast<const AmountOutOfRange *>(&e) != nullptr;
    const QString known = !amount && shellHooks().errorText ? shellHooks().errorText(e) : QString();
    const QString text = amount             ? QStringLiteral("مقدار وارد شده صحيح نيست")
                         : !known.isEmpty() ? known
                                            : QStringLiteral("عمليات با مشكل مواجه گرديد      ") + QString::fromUtf8(e.what());
    if (reporting) {
        qWarning("%s", qUtf8Printable(text));
        return;
    }
    reporting = true;
    try {
        programEnvironment().message(text, amount ? MsgErrorIn : MsgPlainError);
    } catch (...) {
        qWarning("%s", qUtf8Printable(text));
    }
    reporting = false;
}

bool DeliverGuarded(const std::function<bool()> &deliver)
{
    try {
        return deliver();
    } catch (const SilentAbort &) {
    } catch (const std::exception &e) {
        ReportEscapedError(e);
    } catch (...) {
        ReportEscapedError(std::runtime_error("unknown error"));
    }
    return false;
}

bool ProgramApplication::notify(QObject *receiver, QEvent *event)
{
    return DeliverGuarded([&] { return QApplication::notify(receiver, event); });
}
