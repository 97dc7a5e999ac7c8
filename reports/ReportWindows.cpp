/*
 * Maps text keys to small factory functions, so that a report window can be created by key without
 * its caller including the window's class. Registering creates no window; each factory tests the
 * database connection when it is called and then gives a new window or null.
 */
#include "reports/ReportWindows.h"

#include "data/DataModule.h"
#include "reports/AccountDetailWindow.h"
#include "reports/AccountReviewWindow.h"
#include "reports/VoucherRowsWindow.h"
#include "reports/LedgerWindow.h"
#include "reports/ComprehensiveReportWindow.h"
#include "reports/FinancialStatementWindow.h"
#include "reports/TrialBalanceWindow.h"
#include "reports/TurnoverVoucherWindow.h"
#include "shell/WindowFactories.h"

void RegisterReportWindows()
{
    // Report windows read an open company.
    WindowFactories::add(QStringLiteral("H31C"), [](QWidget *parent) -> QObject * {
        // DM is tested before DM->DB is read, so a call made while no data module exists ends in
        // null instead of a crash. The test sits inside the lambda because a company may be opened
        // or closed after registration.
        return DM && DM->DB.isAttached() ? new TrialBalanceWindow(parent) : nullptr;
    });
    WindowFactories::add(QStringLiteral("H32C"), [](QWidget *parent) -> QObject * {
        return DM && DM->DB.isAttached() ? new LedgerWindow(parent) : nullptr;
    });
    WindowFactories::add(QStringLiteral("H33C"), [](QWidget *parent) -> QObject * {
        return DM && DM->DB.isAttached() ? new TurnoverVoucherWindow(parent) : nullptr;
    });
    WindowFactories::add(QStringLiteral("H34C"), [](QWidget *parent) -> QObject * {
        return DM && DM->DB.isAttached() ? new BalanceSheetWindow(parent) : nullptr;
    });
    WindowFactories::add(QStringLiteral("H35C"), [](QWidget *parent) -> QObject * {
        return DM && DM->DB.isAttached() ? new IncomeStatementWindow(parent) : nullptr;
    });
    WindowFactories::add(QStringLiteral("H37C"), [](QWidget *parent) -> QObject * {
        return DM && DM->DB.isAttached() ? new ComprehensiveReportWindow(parent) : nullptr;
    });
    WindowFactories::add(QStringLiteral("H38C"), [](QWidget *parent) -> QObject * {
        return DM && DM->DB.isAttached() ? new AccountReviewWindow(parent) : nullptr;
    });
    WindowFactories::add(QStringLiteral("View_DetailC"), [](QWidget *parent) -> QObject * {
        return DM && DM->DB.isAttached() ? new AccountDetailWindow(parent) : nullptr;
    });
    // This key differs from the previous one only by the missing underscore, yet it opens another
    // class: "View_DetailC" gives AccountDetailWindow, "ViewDetailC" gives VoucherRowsWindow.
    WindowFactories::add(QStringLiteral("ViewDetailC"), [](QWidget *parent) -> QObject * {
        return DM && DM->DB.isAttached() ? new VoucherRowsWindow(parent) : nullptr;
    });
}
