#include "shell/TerminationSignal.h"
#include "shell/ProgramEnvironment.h"
#include "shell/ProgramValues.h"
#include "shell/ShellHooks.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace TerminationSignal {

namespace {

int g_pipe[2] = {-1, -1};
std::atomic<bool> g_requested{false};

extern "C" void onTerminationSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    // Only async-signal-safe calls here; a full pipe already carries the news.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

// Leaves every event loop, now and whenever one starts later (a loop that was
// about to begin when the signal came); runs until the program is gone.
void leaveEventLoops()
{
    QCoreApplication::exit(0);
    auto *again = new QTimer(QCoreApplication::instance());
    again->setInterval(200);
    QObject::connect(again, &QTimer::timeout, [] { QCoreApplication::exit(0); });
    again->start();
}

// A last resort when something below the loops does not return (a dead
// server holding a call): the company was detached before this starts.
void endAfterDeadline()
{
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::seconds(4));
        ::_exit(0);
    }).detach();
}

} // namespace

bool requested() { return g_requested.load(); }

void endProgram()
{
    if (g_requested.exchange(true))
        return;
    ProcessCancelled = true; // a long report or check running below stops at its next step
    const ShellHooks &h = shellHooks();
    try {
        if (h.keepUnsavedWork)
            h.keepUnsavedWork();
    } catch (...) {
        // Whatever could not be kept, the database is still let go below.
    }
    try {
        if (h.closeDatabase)
            h.closeDatabase();
    } catch (...) {
    }
    programEnvironment().setAskOnExit(false);
    // An open dialog's loop ends with the others: nothing waits for an answer.
    leaveEventLoops();
}

bool install()
{
    if (g_pipe[0] >= 0)
        return true;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return false;
    }
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char buffer[16];
        while (::read(g_pipe[0], buffer, sizeof buffer) > 0) {
        }
        endProgram();
        endAfterDeadline();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Ctrl+C in the terminal that started the program ends it the same way,
    // unless whoever started it asked for SIGINT to be ignored.
    struct sigaction interrupt = {};
    const bool interruptIgnored = ::sigaction(SIGINT, nullptr, &interrupt) == 0 && interrupt.sa_handler == SIG_IGN;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGHUP, &action, nullptr) == 0
           && (interruptIgnored || ::sigaction(SIGINT, &action, nullptr) == 0);
}

} // namespace TerminationSignal
