#include "reports/ReportWindows.h"

#include "data/DataModule.h"
#include "reports/AccountDetailWindow.h"
#include "reports/TrialBalanceWindow.h"
#include "shell/WindowFactories.h"

void RegisterReportWindows()
{
    // Report windows read an open company.
    WindowFactories::add(QStringLiteral("H31C"), [](QWidget *parent) -> QObject * {
        return DM && DM->DB.isAttached() ? new TrialBalanceWindow(parent) : nullptr;
    });
    WindowFactories::add(QStringLiteral("View_DetailC"), [](QWidget *parent) -> QObject * {
        return DM && DM->DB.isAttached() ? new AccountDetailWindow(parent) : nullptr;
    });
}
