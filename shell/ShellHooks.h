#pragma once
#include <QString>
#include <QVariant>
#include <exception>
#include <functional>
#include <optional>

class QWidget;

// Entry points through which the higher layers (data module, login, account
// picker, voucher window) plug into the shell at program start. Every hook may
// stay empty: the shell then behaves as with no company database open.
struct ShellHooks
{
    // Shows the login window modally. Start-up calls it when the Data folder exists;
    // the "open database" item and status-bar panel 6 call it too.
    std::function<void(QWidget *mainWindow)> showLogin;
    // Disconnects the company connection and the schema-template connection
    // (before the login window is opened again from the menu).
    std::function<void()> disconnectDatabase;
    // Closes the company connection (the "close database" item).
    std::function<void()> closeDatabase;
    // A company database is open (the data module's detail-accounts table is open).
    std::function<bool()> isDatabaseOpen;
    // The company connection is open.
    std::function<bool()> isCompanyConnectionOpen;
    // Keeps what is being typed when the program must end without a question
    // (a logout or shutdown): an edited voucher's rows go to its recovery file.
    std::function<void()> keepUnsavedWork;
    // The voucher header table is being edited or inserted.
    std::function<bool()> voucherHeaderEditing;
    // Refreshes the working-dates record TD from the fiscal year and WorkingDate.
    std::function<void()> refreshWorkingDates;
    // The user's rights mask for a rights node; nullopt when there is no user or no
    // rights row for the node.
    std::function<std::optional<int>(int node)> rightsMask;
    // Fiscal year of the login and whether it is locked.
    std::function<QString()> fiscalYear;
    std::function<bool()> fiscalYearLocked;
    // Hint text of the login window's company list (shown in the About box).
    std::function<QString()> companyListHint;
    // Called after the voucher window was opened by its own menu action: moves the
    // voucher header to LastSanadCode (or the last voucher when it is 0).
    std::function<void()> positionVoucherForMenu;
    // Account picker: level mask, focus level, general and subsidiary codes, then
    // sub-subsidiary and three detail codes (null when absent).
    std::function<bool(const QString &mask, int focusLevel, int kcod, int mcod, const QVariant &tcod,
                       const QVariant &bcod, const QVariant &bcod2, const QVariant &bcod3)>
        pickAccount;
    // A Persian sentence for an error of a lower layer (a database error)
    // that escaped a command; empty when it has none.
    std::function<QString(const std::exception &e)> errorText;
    // Captions of the saved print layouts of a report (slot, caption), by slot.
    std::function<QList<QPair<int, QString>>(const QString &reportName)> printLayoutCaptions;
};

ShellHooks &shellHooks();
