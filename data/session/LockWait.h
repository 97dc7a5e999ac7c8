#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// The waiting loop of the logical locks, apart from the database: it tries
// to take the lock, and while another workstation holds it shows the
// cancellable wait message and tries again every 300 ms until the lock is
// taken or the user cancels. ProcessCancelled is left as it was found.
namespace LockWait {

enum class Try { Locked, Busy };

constexpr int RetryMs = 300;

QString waitText(); // "انتظار برای اتمام رویداد مشابه در شبکه"

struct Ui {
    std::function<void(const QString &)> start; // show / refresh the cancellable wait message
    std::function<void(bool success)> end;       // close it
};

// Runs `attempt` until it gives Locked (true) or the user cancels (false).
// An exception from `attempt` (an error other than a busy lock) closes the
// wait message, restores the flag and reaches the caller.
bool run(const std::function<Try()> &attempt, const Ui &ui, int retryMs = RetryMs);

// The default wait message: the shared progress window.
Ui progressWindowUi();

} // namespace LockWait
