/*
 * Ties the account windows to the rest of the program by name: each factory is a small function
 * stored under a text key, and it creates its window only when it is called. Two further
 * registrations are left to the record search and title list windows themselves. The last part
 * fills two hooks, through which other code can pick an account or show the detail accounts
 * without knowing the window classes.
 */
#include "accounts/AccountWindows.h"

#include "accounts/AccountPickerWindow.h"
#include "accounts/AccountTitleListWindow.h"
#include "accounts/ChartHooks.h"
#include "accounts/ChartWindow.h"
#include "accounts/DetailWindow.h"
#include "accounts/KindsWindow.h"
#include "accounts/NameSearchWindow.h"
#include "accounts/RecordSearchWindow.h"
#include "accounts/SearchPopupWindow.h"
#include "accounts/TurnoverWindow.h"
#include "data/DataModule.h"
#include "mainwindow/MainWindow.h"
#include "shell/ShellHooks.h"
#include "shell/WindowFactories.h"

void RegisterAccountWindows()
{
    // Child windows work on an open company.
    WindowFactories::add(QStringLiteral("H20C"), [](QWidget *parent) -> QObject * {
        // DM is tested before it is used, as it may still be null. Without an open company the
        // factory returns null, so its caller must be ready to get no window.
        return DM && DM->person.isOpen() ? new ChartWindow(parent) : nullptr;
    });
    WindowFactories::add(QStringLiteral("B11C"), [](QWidget *parent) -> QObject * {
        return DM && DM->person.isOpen() ? new DetailAccountsWindow(parent) : nullptr;
    });
    WindowFactories::add(QStringLiteral("B121C"), [](QWidget *parent) -> QObject * {
        return DM && DM->person.isOpen() ? new DetailKindsWindow(parent) : nullptr;
    });
    WindowFactories::add(QStringLiteral("h_hesabc"), [](QWidget *parent) -> QObject * { return new AccountPickerWindow(parent); });
    WindowFactories::add(QStringLiteral("h_SrchNamC"),
                         [](QWidget *parent) -> QObject * { return new NameSearchWindow(parent); });
    WindowFactories::add(QStringLiteral("SearchPopupC"),
                         [](QWidget *parent) -> QObject * { return new SearchPopupWindow(parent); });
    RegisterRecordSearchWindow();
    RegisterAccountTitleListWindow();
    WindowFactories::add(QStringLiteral("GrdsC"), [](QWidget *parent) -> QObject * { return new TurnoverWindow(parent); });

    // The three detail codes travel to the picker as one list, in this order. Without an attached
    // database the answer is false and the picker is not touched.
    shellHooks().pickAccount = [](const QString &mask, int focusLevel, int kcod, int mcod, const QVariant &tcod,
                             const QVariant &bcod, const QVariant &bcod2, const QVariant &bcod3) {
        if (!DM || !DM->DB.isAttached())
            return false;
        return accountPicker()->pickAccount(mask, focusLevel, kcod, mcod, tcod, {bcod, bcod2, bcod3});
    };
    // A failed save of a detail account shows the record in its window.
    chartWindowHooks().showDetailWindow = [] {
        // With no main window the request is dropped.
        if (s_Main)
            s_Main->openChild(QStringLiteral("B11C"));
    };
}
