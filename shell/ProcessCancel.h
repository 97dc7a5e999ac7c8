#pragma once
#include <QPointer>
#include <QWidget>
#include "shell/ProgramValues.h" // ProcessCancelled

// ProcessCancelled is the one process-wide cancel flag of long operations.
// The progress window's Cancel button sets it; each long operation clears it
// before it starts and polls it between units of work (pumping window
// messages so the click is seen). Work on a worker thread (BackgroundWork)
// reads the flag through the cancel question it is given.

// Lets pending window messages run (repaints, a click on Cancel). Call it
// between units of work of a long loop.
void PumpMessages();

// Marks a window as running a long loop. While one is alive a close request
// for the window is refused: it sets ProcessCancelled and is carried out when
// the last guard ends, so the window is never freed under the loop.
//
//   LoopGuard guard(this);
//   for (...) { PumpMessages(); if (ProcessCancelled) break; ... }
//
// and in the window's closeEvent:  if (LoopGuard::deferClose(this, e)) return;
class LoopGuard {
public:
    explicit LoopGuard(QWidget *window);
    ~LoopGuard();
    LoopGuard(const LoopGuard &) = delete;
    LoopGuard &operator=(const LoopGuard &) = delete;

    static bool isBusy(const QWidget *window);
    // Call first in closeEvent: true when the close was postponed (event ignored).
    static bool deferClose(QWidget *window, class QCloseEvent *event);

private:
    QPointer<QWidget> m_window;
};
