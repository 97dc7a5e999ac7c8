// Start-up time: from the program's entry to the main window shown (offscreen
// platform, embedded engine so no service to wait for). The first run is the cold
// start a user sees; the following runs build the windows again in one process.
#include "mainwindow/MainWindow.h"
#include "mainwindow/Startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
double showOnce()
{
    QElapsedTimer t;
    t.start();
    StartupOptions options;
    options.warn = [](const QString &) {};
    Startup::prepareProcess(options);
    MainWindow *main = Startup::createWindows();
    main->setAskOnExit(false);
    Startup::prepareWorkingDates();
    Startup::showLoginIfCompanies(main);
    bool shown = false;
    QObject::connect(main, &MainWindow::firstShown, [&] { shown = true; });
    main->showMaximized();
    while (!shown)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();   // first paint
    const double ms = t.nsecsElapsed() / 1e6;
    delete main;
    return ms;
}
} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer total;
    total.start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir work;
    qputenv("PEL_WORK_DIR", work.path().toUtf8());
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    const double appMs = total.nsecsElapsed() / 1e6;
    const double cold = showOnce();

    std::vector<double> warm;
    for (int i = 0; i < 10; ++i)
        warm.push_back(showOnce());
    std::sort(warm.begin(), warm.end());
    std::printf("startup: application object %.1f ms\n", appMs);
    std::printf("startup: cold, entry to main window shown %.1f ms (goal < 300 ms)\n", appMs + cold);
    std::printf("startup: warm, windows built and shown again: median %.1f ms, max %.1f ms\n",
                warm[warm.size() / 2], warm.back());
    const double coldMs = appMs + cold;
    std::printf("goal: cold start, entry to main window shown %.1f ms (target 300 ms) %s\n", coldMs,
                coldMs < 300.0 ? "met" : "missed");
    return 0;
}
