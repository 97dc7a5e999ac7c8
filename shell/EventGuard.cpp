/*
 * Catches exceptions at event delivery and turns them into a message or a log line.
 * ProgramApplication::notify() passes each delivery through DeliverGuarded(), which drops a
 * SilentAbort and hands the rest to ReportEscapedError(). A process-wide flag marks that a message
 * is open, so an error from a nested delivery is only logged.
 */
#include "shell/EventGuard.h"

#include "shell/ProgramEnvironment.h"
#include "shell/MessageDialog.h"
#include "shell/Money.h"
#include "shell/ShellHooks.h"
#include "shell/SilentAbort.h"

#include <QtGlobal>

namespace {

bool reporting = false;

// The Persian sentence of an error the program knows (a database error, an
// amount past its range); empty for any other.
QString knownSentence(const std::exception &e)
{
    if (dynamic_cast<const AmountOutOfRange *>(&e))
        return QStringLiteral("مقدار وارد شده صحيح نيست");
    // The hook is optional and is tested first, because calling an empty std::function throws.
    return shellHooks().errorText ? shellHooks().errorText(e) : QString();
}

} // namespace

QString ErrorSentence(const std::exception &e)
{
    const QString known = knownSentence(e);
    return known.isEmpty() ? QString::fromUtf8(e.what()) : known;
}

void ReportEscapedError(const std::exception &e)
{
    const bool amount = dynamic_cast<const AmountOutOfRange *>(&e) != nullptr;
    const QString known = knownSentence(e);
    const QString text = !known.isEmpty() ? known
                                          : QStringLiteral("عمليات با مشكل مواجه گرديد      ") + QString::fromUtf8(e.what());
    // The "%s" format keeps percent signs in the error text from being read as format codes.
    if (reporting) {
        qWarning("%s", qUtf8Printable(text));
        return;
    }
    reporting = true;
    try {
        programEnvironment().message(text, amount ? MsgErrorIn : MsgPlainError);
    } catch (...) {
        // Showing the message can itself throw. Catching it here keeps the error from escaping and
        // lets the flag be reset; otherwise later errors would only be logged.
        qWarning("%s", qUtf8Printable(text));
    }
    reporting = false;
}

bool DeliverGuarded(const std::function<bool()> &deliver)
{
    try {
        // SilentAbort is caught first so that it is never reported, whatever its base class.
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
