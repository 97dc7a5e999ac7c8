#pragma once
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class FocusReturn;

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// Rules of the progress window, kept apart from the widget.
class ProgressModel {
public:
    static constexpr int Maximum = 100;

    // ProcessStep 0: open-ended and cancellable (marquee bar, 1000 ms ticks);
    // above 0: determinate, no Cancel button, a tick every step * 100 ms.
    void start(const QString &text, int step);
    // tickTimer: a tenth of the remaining distance.
    void tick() { m_position += (Maximum - m_position) / 10; }
    // Success closes at once; otherwise the window stays one more second.
    void end(bool success);

    QString label() const { return m_label; }
    int position() const { return m_position; }
    bool cancelVisible() const { return m_cancelVisible; }
    bool marquee() const { return m_marquee; }
    int interval() const { return m_interval; }
    bool running() const { return m_running; }

    // Top-left of the window: with an active child, three quarters down the
    // child; else three quarters down the background; centred across the
    // background (plus 10 with a child). All rectangles in screen coordinates
    // except `child`, which is relative to the background.
    static QPoint placement(const QRect &mainWindow, const QRect &background, const QRect *child,
                            const QSize &progressSize);

private:
    QString m_label = QStringLiteral("تهیه گزارش");
    int m_position = 0;
    bool m_cancelVisible = true;
    bool m_marquee = false;
    int m_interval = 1000;
    bool m_running = false;
};

// The small always-on-top progress window ("HProgressC").
class ProgressWindow : public QWidget {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget *parent = nullptr);
    ~ProgressWindow() override;

    void StartProcess(const QString &processTxt, int processStep);
    void EndProcess(bool success);

    const ProgressModel &model() const { return m_model; }
    QPushButton *cancelButton() const { return ButtonCancel; }
    // The full bar stays this long when the window closes (1000 ms; tests shorten it).
    void setCloseHoldMs(int ms) { m_closeHoldMs = ms; }
    int closeHoldMs() const { return m_closeHoldMs; }
    // Where the window goes when shown (set by the main window).
    void setPlacementSource(std::function<QPoint(QSize)> f) { m_place = std::move(f); }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void refresh();

    ProgressModel m_model;
    QLabel *ProgressLabel;
    QProgressBar *ProgressBar;
    QPushButton *ButtonCancel;
    QTimer *tickTimer;
    QTimer *closeTimer;
    int m_closeHoldMs = 1000;
    std::function<QPoint(QSize)> m_place;
    // The window and field that had the keyboard when the window showed: they
    // have it back when it closes.
    std::unique_ptr<FocusReturn> m_focusBack;
};

// The process-wide progress window (created on first use).
ProgressWindow *progressWindow();
