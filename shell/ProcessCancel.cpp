/*
 * Runs waiting events inside long loops and holds back closing the window meanwhile. The guard
 * depth and the pending close are dynamic properties of the window itself, so guards can nest and
 * the static checks need only the window.
 */
#include "shell/ProcessCancel.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>

void PumpMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

static const char *kDepth = "pelLoopDepth";
static const char *kClosePending = "pelClosePending";

LoopGuard::LoopGuard(QWidget *window) : m_window(window)
{
    if (m_window)
        m_window->setProperty(kDepth, m_window->property(kDepth).toInt() + 1);
}

LoopGuard::~LoopGuard()
{
    if (!m_window)
        return;
    // With two nested guards the inner one leaves 1 and does nothing more; the outer one reaches 0
    // and carries out the close.
    const int depth = m_window->property(kDepth).toInt() - 1;
    m_window->setProperty(kDepth, depth);
    if (depth <= 0 && m_window->property(kClosePending).toBool()) {
        m_window->setProperty(kClosePending, false);
        QPointer<QWidget> w = m_window;
        // Close once the loop has returned to whoever runs it.
        QTimer::singleShot(0, w, [w] {
            if (w)
                w->close();
        });
    }
}

bool LoopGuard::isBusy(const QWidget *window)
{
    return window && window->property(kDepth).toInt() > 0;
}

bool LoopGuard::deferClose(QWidget *window, QCloseEvent *event)
{
    if (!isBusy(window))
        return false;
    // Makes a loop that polls the flag stop early, so the postponed close follows soon.
    ProcessCancelled = true;
    window->setProperty(kClosePending, true);
    event->ignore();
    return true;
}
