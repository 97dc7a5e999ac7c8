#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QApplication;
class MainWindow;

// Program start-up, in this order: floating-point behaviour, the database
// service check, the date formats, the title and the keyboard layout; then the
// main window, the message dialog and every long-lived window in a fixed order;
// the working dates; the login window when the Data folder exists; the message
// loop with the main window maximised.
//
// Later subsystems add the factories of their long-lived windows to
// WindowFactories before run(); a name of the creation order without a factory
// is skipped. The login plugs in through ShellHooks::showLogin.
struct StartupOptions
{
    bool checkDatabaseService = true;
    // Shows the warning of the service check; default: a plain message box (no
    // program window exists yet).
    std::function<void(const QString &)> warn;
    bool showLogin = true;
};

class Startup
{
public:
    using Options = StartupOptions;

    // Instance names of the long-lived windows in creation order.
    static const QStringList &creationOrder();

    static void maskFloatingPointExceptions();
    // False when the working folder cannot be used (told, and logged).
    static bool prepareProcess(const Options &options);
    // The Persian message naming `dir` when it cannot be made or written;
    // empty when the program can work in it.
    static QString workDirProblem(const QString &dir);
    // The exit code of a start-up ended for want of a working folder.
    static constexpr int kWorkDirUnusable = 1;
    // Creates the windows of the creation order; returns the main window.
    static MainWindow *createWindows();
    static void prepareWorkingDates();
    // Shows the login window when there are companies to log into (the Data
    // folder, or the list of companies Databases.xml) and a login is plugged
    // in; its outcome does not stop the start-up. True when it was shown.
    static bool showLoginIfCompanies(MainWindow *main);
    // Everything above, then the message loop; returns the loop's exit code
    // (kWorkDirUnusable when the working folder cannot be used).
    static int run(QApplication &app, const Options &options = Options());

    static QString applicationTitle() { return QStringLiteral("نرم افزار حسابداری پلماران"); }
};
