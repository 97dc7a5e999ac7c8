#include "data/session/LockWait.h"
#include "shell/ProcessCancel.h"
#include "shell/ProgressWindow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

namespace LockWait {

QString waitText() { return QStringLiteral("انتظار برای اتمام رویداد مشابه در شبکه"); }

Ui progressWindowUi()
{
    return Ui{[](const QString &t) { HProgressC()->StartProcess(t, 0); },
              [](bool ok) { HProgressC()->EndProcess(ok); }};
}

// Waits while letting window messages through, so Cancel can be pressed.
static void responsiveWait(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (ProcessCancelled)
            return;
        QThread::msleep(std::min<qint64>(10, std::max<qint64>(0, deadline.remainingTime())));
    }
}

bool run(const std::function<Try()> &attempt, const Ui &ui, int retryMs)
{
    const bool remembered = ProcessCancelled;
    bool showing = false;
    bool result = false;
    struct Restore {
        bool value;
        ~Restore() { ProcessCancelled = value; }
    } restore{remembered};
    try {
        for (;;) {
            if (attempt() == Try::Locked) {
                if (showing && ui.end)
                    ui.end(true);
                result = true;
                break;
            }
            ProcessCancelled = false;
            if (ui.start)
                ui.start(waitText());
            showing = true;
            PumpMessages();
            responsiveWait(retryMs);
            if (ProcessCancelled) {
                if (ui.end)
                    ui.end(false);
                break;
            }
        }
    } catch (...) {
        if (showing && ui.end)
            ui.end(false);
        throw;
    }
    return result;
}

} // namespace LockWait
