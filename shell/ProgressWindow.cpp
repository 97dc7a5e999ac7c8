/*
 * Shows a long operation in a small window, with ProgressModel holding the state and refresh()
 * copying it to the widgets. StartProcess() resets the model, starts tickTimer and shows the
 * window; the ticks move the bar by elapsed time, not by work done, and arrive only while the
 * event loop runs. EndProcess() closes the window at once on success, or leaves that to
 * closeTimer. Cancel only sets the global ProcessCancelled, which neither of these two calls
 * clears.
 */
#include "shell/ProgressWindow.h"
#include "shell/FocusReturn.h"
#include "shell/ProcessCancel.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

void ProgressModel::start(const QString &text, int step)
{
    m_label = text;
    m_position = 0;
    // Step 3 gives a tick every 300 ms. The bar then runs 0, 10, 19, 27 and so on, and stops at
    // 91, where a tenth of the remaining 9 rounds down to 0; closeEvent() fills the rest.
    if (step != 0) {
        m_cancelVisible = false;
        m_interval = step * 100;
        m_marquee = false;
    } else {
        m_cancelVisible = true;
        m_interval = 1000;
        m_marquee = true;
    }
    m_running = true;
}

void ProgressModel::end(bool success)
{
    // The outcome is put in front of the text given to start(), so a second end() without a new
    // start() would add a second prefix.
    m_label = (success ? QStringLiteral("پايان عمليات ") : QStringLiteral("لغو عمليات ")) + m_label;
    m_running = false;
}

QPoint ProgressModel::placement(const QRect &mainWindow, const QRect &background, const QRect *child,
                                const QSize &progressSize)
{
    // For a background 1000 wide at left 5, a main window at left 100 and a progress window 369
    // wide: 315 + 100 + 5 = 420, or 430 with a child.
    const int left = (background.width() - progressSize.width()) / 2 + mainWindow.left() + background.left();
    if (child)
        return QPoint(left + 10, child->height() * 3 / 4 + mainWindow.top() + child->top());
    return QPoint(left, background.height() * 3 / 4 + mainWindow.top() + background.top());
}

ProgressWindow::ProgressWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("HProgressC"));
    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    auto *lay = new QVBoxLayout(panel);
    lay->setContentsMargins(8, 4, 8, 4);
    lay->setSpacing(2);
    ProgressLabel = new QLabel(m_model.label(), panel);
    ProgressLabel->setObjectName(QStringLiteral("ProgressLabel"));
    ProgressBar = new QProgressBar(panel);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    ButtonCancel = new QPushButton(QStringLiteral("انصراف"), panel);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    auto *row = new QHBoxLayout;
    row->addWidget(ProgressBar, 1);
    row->addWidget(ButtonCancel);
    lay->addWidget(ProgressLabel);
    lay->addLayout(row);
    // The bar takes the width the cancel button leaves; the height is what the label and the row need.
    setFixedSize(369, qMax(68, outer->sizeHint().height()));
    // The button only raises the flag; the running operation sees it and ends.
    connect(ButtonCancel, &QPushButton::clicked, this, [] { ProcessCancelled = true; });

    tickTimer = new QTimer(this);
    tickTimer->setInterval(1000);
    connect(tickTimer, &QTimer::timeout, this, [this] {
        m_model.tick();
        refresh();
    });
    closeTimer = new QTimer(this);
    closeTimer->setSingleShot(true);
    closeTimer->setInterval(1000);
    connect(closeTimer, &QTimer::timeout, this, [this] { close(); });
    refresh();
}

void ProgressWindow::refresh()
{
    ProgressLabel->setText(m_model.label());
    ButtonCancel->setVisible(m_model.cancelVisible());
    // A range of 0 to 0 turns QProgressBar into a busy indicator. Once the model stops running,
    // the normal range comes back.
    if (m_model.marquee() && m_model.running()) {
        ProgressBar->setRange(0, 0);
    } else {
        ProgressBar->setRange(0, ProgressModel::Maximum);
        ProgressBar->setValue(m_model.position());
    }
}

void ProgressWindow::StartProcess(const QString &processTxt, int processStep)
{
    // After a failed operation the close is still pending for a second; left running, it would
    // close the window on the new operation.
    closeTimer->stop();
    m_model.start(processTxt, processStep);
    tickTimer->setInterval(m_model.interval());
    refresh();
    tickTimer->start();
    if (m_place)
        move(m_place(size()));
    // Taken before show(), while the user's field still has the keyboard. If the window is already
    // up, the earlier record is kept, since a new one would capture the focus of the moment.
    if (!isVisible())
        m_focusBack = std::make_unique<FocusReturn>();
    show();
    raise();
    // Paints now, because the caller may work for long without returning to the event loop.
    repaint();
}

void ProgressWindow::EndProcess(bool success)
{
    m_model.end(success);
    ProgressLabel->setText(m_model.label());
    tickTimer->stop();
    if (success) {
        close();
    } else {
        ProgressLabel->repaint();
        closeTimer->start();
    }
}

void ProgressWindow::closeEvent(QCloseEvent *e)
{
    tickTimer->stop();
    closeTimer->stop();
    // Closing a window that is already hidden skips the hold. Otherwise repaint() must come before
    // msleep(), which blocks this thread and with it all painting and clicks.
    if (isVisible()) {
        // The full bar stays visible for a moment before the window goes.
        ProgressBar->setRange(0, ProgressModel::Maximum);
        ProgressBar->setValue(ProgressModel::Maximum);
        repaint();
        if (m_closeHoldMs > 0)
            QThread::msleep(m_closeHoldMs);
    }
    e->accept();
    // After the hide that follows this event: the keyboard goes back then.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // StartProcess() may have shown the window again before this queued call runs; the
            // focus record must then last until the next close.
            if (!isVisible())
                m_focusBack.reset();
        },
        Qt::QueuedConnection);
}

// Defined here because the header only declares FocusReturn, and unique_ptr needs the full type to
// delete it.
ProgressWindow::~ProgressWindow() = default;

ProgressWindow *progressWindow()
{
    // QPointer turns null if the window is deleted, so the next call builds a new one instead of
    // returning a dangling pointer.
    static QPointer<ProgressWindow> w;
    if (!w)
        w = new ProgressWindow;
    return w;
}
