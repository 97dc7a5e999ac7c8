// The program pelmaraan: a Persian, right-to-left general-ledger accounting program.
#include "data/DataModule.h"
#include "shell/EventGuard.h"
#include "reports/ReportWindows.h"
#include "shell/Startup.h"
#include "shell/TerminationSignal.h"
#include "vouchers/ProgramParts.h"

int main(int argc, char **argv)
{
    ProgramApplication app(argc, argv); // no exception of a command reaches the event loop
    QApplication::setApplicationName(QStringLiteral("pelmaraan"));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    TerminationSignal::install(); // a logout or shutdown ends the program cleanly
    // The subsystems above the shell register their windows before start-up
    // creates the long-lived ones, and plug in the login and the data module.
    DataModule dataModule; // the one data module, DM
    InstallProgramParts(dataModule);
    RegisterReportWindows();
    return Startup::run(app);
}
