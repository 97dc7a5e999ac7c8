#pragma once
#include <QObject>
#include <atomic>
#include <functional>

// Long work (a backup, a restore, a repair, a new company) runs on a thread of
// its own while the window's thread goes on serving its events: windows
// repaint, the progress bar moves, Cancel can be clicked.
//
//   BackgroundWork::run([&](BackgroundWork &work) {
//       fb::Attachment db;            // the worker's own handles, made here
//       ...
//       work.post([=] { bar->setValue(n); });   // back on the window's thread
//       if (work.stopRequested()) ...
//   }, [] { return ProcessCancelled; });
//
// The work must not touch windows or the data module: what the user sees
// changes through post(). An exception of the work is thrown again by run().
class BackgroundWork
{
public:
    // Runs `work` on a new thread and returns when it has ended; the calling
    // thread serves its events meanwhile. `cancelRequested`, when given, is
    // asked on the calling thread every 50 ms and after each posted call;
    // once it answers true, stopRequested() is true for the work.
    static void run(const std::function<void(BackgroundWork &)> &work,
                    const std::function<bool()> &cancelRequested = {});

    // For the work: the caller asked it to stop.
    bool stopRequested() const { return m_stop.load(); }
    // For the work: runs `f` on the calling thread, in the order posted,
    // before run() returns.
    void post(std::function<void()> f);

private:
    BackgroundWork() = default;

    void askCancel();

    QObject *m_receiver = nullptr; // lives on the calling thread
    std::function<bool()> m_cancelRequested;
    std::atomic<bool> m_stop{false};
};
