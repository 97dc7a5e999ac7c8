#include "shell/BackgroundWork.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <exception>
#include <memory>

void BackgroundWork::run(const std::function<void(BackgroundWork &)> &work,
                         const std::function<bool()> &cancelRequested)
{
    BackgroundWork state;
    QObject receiver;
    state.m_receiver = &receiver;
    state.m_cancelRequested = cancelRequested;
    std::exception_ptr failure;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work(state);
        } catch (...) {
            failure = std::current_exception();
        }
    }));

    QEventLoop loop;
    // Queued: the end arrives after everything the work posted.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] { state.askCancel(); });
    if (cancelRequested)
        poll.start();
    thread->start();
    loop.exec();
    // The loop also ends when the program is made to end (every loop is left):
    // the work is asked once more, so a stop requested meanwhile is seen and
    // the work can tidy up before the program goes.
    if (!thread->isFinished())
        state.askCancel();
    thread->wait();
    poll.stop();
    // Whatever the work posted last is shown before run() returns.
    QCoreApplication::sendPostedEvents(&receiver, QEvent::MetaCall);
    if (failure)
        std::rethrow_exception(failure);
}

void BackgroundWork::askCancel()
{
    if (m_cancelRequested && !m_stop.load() && m_cancelRequested())
        m_stop.store(true);
}

void BackgroundWork::post(std::function<void()> f)
{
    // A posted call may be where the user's Cancel is seen (a window reacting
    // to progress): the question follows it at once.
    QMetaObject::invokeMethod(
        m_receiver,
        [this, f = std::move(f)] {
            f();
            askCancel();
        },
        Qt::QueuedConnection);
}
