/*
 * Checks how long work is shown to the user, how it is cancelled, and how hints appear and fade.
 * The rules for steps, labels and position are tested on ProgressModel without a window, and the
 * visible behaviour on ProgressWindow. Cancelling is cooperative: a button or a close request sets
 * the global ProcessCancelled, and the running loop has to pump messages and look at the flag.
 * Because the flag outlives a test, the tests that use it clear it before and after.
 */
#include "shell/HintWindow.h"
#include "shell/ProcessCancel.h"
#include "shell/ProgressWindow.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

TEST(Progress, ModelSteps)
{
    ProgressModel m;
    m.start(QStringLiteral("x"), 1);
    EXPECT_FALSE(m.cancelVisible());
    EXPECT_EQ(m.interval(), 100);
    EXPECT_FALSE(m.marquee());
    int ticks = 0;
    int last = -1;
    // Runs until a tick changes nothing. At 90 the rest is 10 and a tenth of it is 1; at 91 the
    // rest is 9 and whole-number division gives 0.
    while (m.position() != last) {
        last = m.position();
        m.tick();
        ++ticks;
    }
    // a tenth of the rest each tick: stops short of the end at 91
    EXPECT_EQ(m.position(), 91);
    m.start(QStringLiteral("تهیه گزارش"), 0);
    EXPECT_TRUE(m.cancelVisible());
    EXPECT_TRUE(m.marquee());
    EXPECT_EQ(m.interval(), 1000);
    EXPECT_EQ(m.position(), 0);
    m.end(false);
    EXPECT_EQ(m.label(), QStringLiteral("لغو عمليات تهیه گزارش"));
    m.start(QStringLiteral("a"), 0);
    m.end(true);
    EXPECT_EQ(m.label(), QStringLiteral("پايان عمليات a"));
}

TEST(Progress, Placement)
{
    const QRect main(100, 50, 1000, 800), bg(0, 30, 1000, 700), child(5, 10, 600, 400);
    const QSize p(369, 68);
    // In whole numbers 631 / 2 is 315, so the window goes to (415, 605). With the child it goes to
    // (425, 360).
    EXPECT_EQ(ProgressModel::placement(main, bg, nullptr, p), QPoint((1000 - 369) / 2 + 100, 700 * 3 / 4 + 50 + 30));
    EXPECT_EQ(ProgressModel::placement(main, bg, &child, p), QPoint((1000 - 369) / 2 + 100 + 10, 400 * 3 / 4 + 50 + 10));
}

TEST(Progress, CancelSetsFlagButKeepsWindow)
{
    ProgressWindow w;
    w.setCloseHoldMs(0);
    ProcessCancelled = false;
    w.StartProcess(QStringLiteral("انتظار"), 0);
    ASSERT_TRUE(w.isVisible());
    EXPECT_TRUE(w.cancelButton()->isVisible());
    w.cancelButton()->click();
    EXPECT_TRUE(ProcessCancelled);
    EXPECT_TRUE(w.isVisible());
    w.EndProcess(false);
    EXPECT_TRUE(w.isVisible()); // closes a second later
    QElapsedTimer t;
    t.start();
    // The window closes from a timer, which runs only while messages are pumped. The limit of 3000
    // ms keeps a failure from hanging the test.
    while (w.isVisible() && t.elapsed() < 3000)
        PumpMessages();
    EXPECT_FALSE(w.isVisible());
    EXPECT_GE(t.elapsed(), 900);
    ProcessCancelled = false;
}

TEST(Progress, StepHidesCancel)
{
    ProgressWindow w;
    w.setCloseHoldMs(0);
    w.StartProcess(QStringLiteral("backup"), 1);
    EXPECT_FALSE(w.cancelButton()->isVisible());
    w.EndProcess(true);
    // With the hold at 0 a successful end closes the window before EndProcess returns, unlike the
    // cancelled end above.
    EXPECT_FALSE(w.isVisible());
}

namespace {
class Busy : public QWidget {
public:
    int closes = 0;
protected:
    void closeEvent(QCloseEvent *e) override
    {
        // A true answer means the close was put off, so it must not be counted or accepted here.
        if (LoopGuard::deferClose(this, e))
            return;
        ++closes;
        e->accept();
    }
};
} // namespace

TEST(Progress, WindowIsNotClosedUnderARunningLoop)
{
    Busy w;
    w.show();
    ProcessCancelled = false;
    int units = 0;
    {
        LoopGuard guard(&w);
        // The zero timer fires inside PumpMessages, so the close arrives in the middle of the
        // loop.
        QTimer::singleShot(0, &w, [&w] { w.close(); });
        for (; units < 1000; ++units) {
            PumpMessages();
            ASSERT_TRUE(w.isVisible()) << "closed under the loop";
            if (ProcessCancelled)
                break;
        }
    }
    EXPECT_LT(units, 1000); // the close request cancelled the loop
    EXPECT_EQ(w.closes, 0);
    // With the guard gone, the postponed close is delivered by the next pump, exactly once.
    PumpMessages();
    EXPECT_EQ(w.closes, 1);
    EXPECT_FALSE(w.isVisible());
    ProcessCancelled = false;
}

TEST(Hint, FadeAndEmptyText)
{
    int op = 255, ticks = 0;
    while (!HintWindow::fadedOut(op)) {
        op = HintWindow::nextOpacity(op);
        ++ticks;
    }
    EXPECT_EQ(ticks, 55 + 19); // about 3.7 s at 50 ms
    HintWindow h;
    h.HintMessage(QStringLiteral("پيام"));
    EXPECT_TRUE(h.isVisible());
    h.HintMessage(QString());
    EXPECT_FALSE(h.isVisible());
    h.HintMessage(QString()); // nothing to close: still nothing shown
    EXPECT_FALSE(h.isVisible());
}

TEST(Hint, BalloonIconKind)
{
    EXPECT_EQ(BalloonTips::iconKind(7), 0);
    // Kinds outside the known range fall back to 0, and AddToolTip stores that corrected number.
    EXPECT_EQ(BalloonTips::iconKind(-1), 0);
    EXPECT_EQ(BalloonTips::iconKind(2), 2);
    QWidget w;
    BalloonTips::AddToolTip(&w, 7, QStringLiteral("متن"), QStringLiteral("عنوان"));
    EXPECT_EQ(w.property("balloonIcon").toInt(), 0);
    EXPECT_TRUE(w.toolTip().contains(QStringLiteral("عنوان")));
}
