#include "data/session/LockWait.h"
#include "shell/ProcessCancel.h"
#include "shell/ProgressWindow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

namespace LockWait {

QString waitText() { return QStringLiteral("انتظار برای اتمام رویداد مشابه در شبکه"); }

Ui progressWindowUi()
{
    return Ui{[](const QString &t) { progressWindow()->StartProcess(t, 0); },
              [](bool ok) {
                  ProgressWindow *w = progressWindow();
                  if (!ok) {
                      w->EndProcess(false);
                      return;
                  }
                  // The lock is held from here on: the window goes at once
                  // instead of showing its full bar for a moment while every
                  // other workstation waits.
                  const int hold = w->closeHoldMs();
                  w->setCloseHoldMs(0);
                  w->EndProcess(true);
                  w->setCloseHoldMs(hold);
              }};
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

// Waiters woken together by the holder's commit race for the row; the one
// that has waited longest should win. A waiter that has waited less holds
// back a little before it tries again: up to YieldMs at first, nothing once
// it has waited ElderMs.
static unsigned long holdBackMs(qint64 waitedMs)
{
    constexpr qint64 ElderMs = 1000;
    constexpr qint64 YieldMs = 20;
    return waitedMs >= ElderMs ? 0 : (unsigned long)(YieldMs * (ElderMs - waitedMs) / ElderMs);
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
    QElapsedTimer waited;
    waited.start();
    try {
        for (;;) {
            QElapsedTimer tryTime;
            tryTime.start();
            if (attempt() == Try::Locked) {
                if (showing && ui.end)
                    ui.end(true);
                result = true;
                break;
            }
            // The wait message opens at the first busy try and is refreshed
            // after each one, except when the engine's wait ended at once with
            // the holder's commit: that waiter tries again before repainting.
            const bool wokenByCommit = retryMs == 0 && tryTime.elapsed() < WokenByCommitMs;
            if (!showing || !wokenByCommit) {
                ProcessCancelled = false;
                if (ui.start)
                    ui.start(waitText());
                showing = true;
            }
            PumpMessages();
            if (retryMs > 0)
                responsiveWait(retryMs);
            else if (wokenByCommit)
                QThread::msleep(holdBackMs(waited.elapsed()));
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
