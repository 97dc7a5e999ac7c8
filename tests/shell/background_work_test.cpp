// Long work on a worker thread: the calling thread serves its events, posted
// calls come back in order before the end, a failure comes back with its
// type, and a cancel seen on the calling thread reaches the work.
#include "shell/BackgroundWork.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

TEST(BackgroundWork, TheCallingThreadServesItsEventsWhileTheWorkRuns)
{
    int ticks = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    QThread *workThread = nullptr;
    BackgroundWork::run([&](BackgroundWork &) {
        workThread = QThread::currentThread();
        QThread::msleep(300);
    });
    EXPECT_NE(workThread, QThread::currentThread());
    EXPECT_GE(ticks, 5); // a blocked thread would have served none
}

TEST(BackgroundWork, PostedCallsRunOnTheCallingThreadInOrderBeforeTheEnd)
{
    std::vector<int> seen;
    bool allOnCaller = true;
    QThread *caller = QThread::currentThread();
    BackgroundWork::run([&](BackgroundWork &work) {
        for (int i = 0; i < 200; ++i)
            work.post([&, i] {
                allOnCaller = allOnCaller && QThread::currentThread() == caller;
                seen.push_back(i);
            });
    });
    ASSERT_EQ(seen.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(seen[size_t(i)], i);
    EXPECT_TRUE(allOnCaller);
}

TEST(BackgroundWork, AFailureOfTheWorkIsThrownAgainWithItsType)
{
    EXPECT_THROW(BackgroundWork::run([](BackgroundWork &) { throw std::out_of_range("past the end"); }),
                 std::out_of_range);
    // The next run is not disturbed by the earlier failure.
    int done = 0;
    BackgroundWork::run([&](BackgroundWork &) { done = 1; });
    EXPECT_EQ(done, 1);
}

TEST(BackgroundWork, ACancelOnTheCallingThreadStopsTheWork)
{
    bool cancel = false;
    bool stopped = false;
    QElapsedTimer t;
    t.start();
    BackgroundWork::run(
        [&](BackgroundWork &work) {
            // The first progress report is where the user clicks Cancel.
            work.post([&] { cancel = true; });
            while (!work.stopRequested() && t.elapsed() < 10000)
                QThread::msleep(1);
            stopped = work.stopRequested();
        },
        [&] { return cancel; });
    EXPECT_TRUE(stopped);
    EXPECT_LT(t.elapsed(), 5000);
}

TEST(BackgroundWork, WithoutACancelQuestionTheWorkIsNeverAskedToStop)
{
    bool stopAsked = true;
    BackgroundWork::run([&](BackgroundWork &work) {
        QThread::msleep(120); // past a few polls
        stopAsked = work.stopRequested();
    });
    EXPECT_FALSE(stopAsked);
}
