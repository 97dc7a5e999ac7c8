#include "shell/TerminationSignal.h"
#include "shell/LogCategories.h"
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
#include <dlfcn.h>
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
void endAfterDeadline(int exitCode = 0)
{
    std::thread([exitCode] {
        std::this_thread::sleep_for(std::chrono::seconds(4));
        ::_exit(exitCode);
    }).detach();
}

// Keeps what is being typed, then detaches the company.
void keepWorkAndLetTheCompanyGo()
{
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
}

// The display went away (the X server killed, a desktop session gone before
// its SIGTERM came): Xlib and Qt's X11 connection both end the process with
// exit(1) then, whose exit handlers shut the database engine down with the
// company still attached, and the engine was seen spinning there for good. So the
// work is kept and the company detached first, and the process ends with
// the same code without running the exit handlers.
[[noreturn]] void endOnLostDisplay()
{
    if (!g_requested.exchange(true)) {
        endAfterDeadline(1);
        qCWarning(lcSession) << "display lost: the work is kept and the company let go";
        keepWorkAndLetTheCompanyGo();
    }
    ::_exit(1);
}

// Xlib's handler of a broken connection (its Display is not needed here).
extern "C" int onDisplayConnectionLost(void *) { endOnLostDisplay(); }

QtMessageHandler g_previousMessageHandler = nullptr;

// Qt's X11 connection reports a broken connection with this warning and
// calls exit(1) right after it.
void watchQtMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (g_previousMessageHandler)
        g_previousMessageHandler(type, context, text);
    if (type == QtWarningMsg && text.startsWith(QLatin1String("The X11 connection broke")))
        endOnLostDisplay();
}

// Only when the program draws on an X display: Xlib is loaded then (by Qt's
// platform plugin), and asked for here without loading it otherwise.
void watchForLostDisplay()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    g_previousMessageHandler = qInstallMessageHandler(watchQtMessages);
    void *x11 = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11)
        return;
    using IOErrorHandler = int (*)(void *);
    using SetIOErrorHandler = IOErrorHandler (*)(IOErrorHandler);
    if (auto set = reinterpret_cast<SetIOErrorHandler>(::dlsym(x11, "XSetIOErrorHandler")))
        set(onDisplayConnectionLost);
}

} // namespace

bool requested() { return g_requested.load(); }

void endProgram()
{
    if (g_requested.exchange(true))
        return;
    keepWorkAndLetTheCompanyGo();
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
    watchForLostDisplay();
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
