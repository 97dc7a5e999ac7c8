#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// The waiting loop of the logical locks, apart from the database: it tries
// to take the lock, and while another workstation holds it shows the
// cancellable wait message and tries again until the lock is taken or the
// user cancels. ProcessCancelled is left as it was found.
//
// The waiting itself is the engine's: each try waits in the database (up to
// the update transaction's lock timeout) and ends the moment the holder
// commits, so every waiter is back at once and none is overtaken by one that
// happened to try while the others slept; of the waiters woken together the
// one that has waited longest tries first. Between tries the window messages
// are processed, so Cancel is seen within one lock timeout. With a
// transaction that does not wait, the loop pauses RetryMs between tries.
namespace LockWait {

enum class Try { Locked, Busy };

constexpr int RetryMs = 300;

QString waitText(); // "انتظار برای اتمام رویداد مشابه در شبکه"

struct Ui {
    std::function<void(const QString &)> start; // show / refresh the cancellable wait message
    std::function<void(bool success)> end;       // close it
};

// The lock timeout of the update transaction, in seconds: how long one try
// waits in the engine before the wait message is refreshed.
constexpr int EngineWaitSeconds = 1;
// A try that ends sooner than this was woken by the holder's commit.
constexpr int WokenByCommitMs = 200;

// Runs `attempt` until it gives Locked (true) or the user cancels (false);
// retryMs 0: `attempt` waits in the engine itself.
// An exception from `attempt` (an error other than a busy lock) closes the
// wait message, restores the flag and reaches the caller.
bool run(const std::function<Try()> &attempt, const Ui &ui, int retryMs = RetryMs);

// The default wait message: the shared progress window.
Ui progressWindowUi();

} // namespace LockWait
