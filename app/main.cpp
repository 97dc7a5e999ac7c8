// The program pelmaraan: a Persian, right-to-left general-ledger accounting program.
#include "app/CommandLine.h"
#include "data/DataModule.h"
#include "shell/AppPaths.h"
#include "shell/EventGuard.h"
#include "shell/LogCategories.h"
#include "shell/ProgramTranslation.h"
#include "reports/ReportWindows.h"
#include "mainwindow/Startup.h"
#include "shell/TerminationSignal.h"
#include "vouchers/ProgramParts.h"

namespace {

void LogStart()
{
    qCInfo(lcSession).noquote() << QCoreApplication::applicationName() << QCoreApplication::applicationVersion()
                                << "- program files:" << AppPaths::programDir()
                                << "- working folder:" << AppPaths::workDir();
}

} // namespace

int main(int argc, char **argv)
{
    DescribeProgram();
    SetUpProgramLogging();
    if (const std::optional<int> exitCode = HandleCommandLine(argc, argv))
        return *exitCode;
    ProgramApplication app(argc, argv); // no exception of a command reaches the event loop
    ProgramTranslation::installQtPersian();
    QApplication::setLayoutDirection(Qt::RightToLeft);
    TerminationSignal::install(); // a logout or shutdown ends the program cleanly
    LogStart();
    // The subsystems above the shell register their windows before start-up
    // creates the long-lived ones, and plug in the login and the data module.
    DataModule dataModule; // the one data module, DM
    InstallProgramParts(dataModule);
    RegisterReportWindows();
    return Startup::run(app);
}
