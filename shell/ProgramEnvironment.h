#pragma once
#include "shell/MessageKinds.h"
#include "shell/Rights.h"

#include <QString>
#include <QVariant>

class NavigableDataset;
class QAction;
class QObject;
class QWidget;

// What the rules, the data module, login and administration, printing and the
// shell's services need of the running program: its message dialog, the
// session's user, rights, year and working date, and the main window's
// services (hints, progress, status panels, menus, child windows).
//
// The main window installs its own when it is created. Without one (rule
// tests, unattended runs) this base class answers as the program does while
// no main window exists: messages go to the message dialog, the window
// services do nothing and report no window.
class ProgramEnvironment
{
public:
    ProgramEnvironment() = default;
    virtual ~ProgramEnvironment();
    ProgramEnvironment(const ProgramEnvironment &) = delete;
    ProgramEnvironment &operator=(const ProgramEnvironment &) = delete;

    // ---- Messages
    // The program's message dialog (kinds and results in MessageKinds.h),
    // above `owner`, or above the window it speaks for when none is given.
    virtual int message(const QString &text, int kind, const QString &title = QString(), QWidget *owner = nullptr);
    // The fading hint window (the title is not shown).
    virtual void hint(const QString &text, const QString &title = QString());
    // The progress window (step 0: cancellable) and its end.
    virtual void startProcess(const QString &text, int step);
    virtual void endProcess(bool success);
    // The status bar's progress bar: a step forward (never past its maximum),
    // a value, and its maximum.
    virtual void advanceProgress(int by);
    virtual void setProgress(int value);
    virtual void finishProgress();

    // ---- The session
    // The logged-in user's code (0 before a login).
    virtual int currentUser() const;
    virtual void setCurrentUser(int user);
    // The company database was reached over the network.
    virtual bool connectionFromNetwork() const;
    virtual void setConnectionFromNetwork(bool network);
    // Rights of the active child window (CanRight6 and the others).
    virtual RightsFlags rights() const;
    // Fiscal year of the login (Label_Year) and the working date (yyyymmdd).
    virtual QString fiscalYear() const;
    virtual int workingDate() const;

    // ---- The main window
    // nullptr while the program shows no main window.
    virtual QWidget *mainWindow() const;
    virtual QWidget *activeChild() const;
    virtual QWidget *childWindow(const QString &formName) const;
    // Registers a child window as the active one (its record navigator and rights).
    virtual void registerChild(QWidget *child);
    virtual NavigableDataset *navigatorSource() const;
    virtual void setNavigatorSource(NavigableDataset *dataset);
    // A window created at start-up, by instance name.
    virtual QObject *longLived(const QString &instance) const;
    // A menu or toolbar action by name.
    virtual QAction *action(const QString &name) const;
    // Menu items the user has no access right to.
    virtual bool isMenuItemMarked(const QString &item) const;
    virtual void markMenuItem(const QString &item, bool marked);
    virtual void updateRecordActions();
    // Status bar panels: a text, and the working date as " yyyy/mm/dd".
    virtual void setPanelText(int index, const QString &text);
    virtual void setWorkingDatePanel(qint64 date);
    // Empties a panel and shrinks it to no width (panel 0 once a company opens or closes).
    virtual void clearPanel(int index);
    // Brings the voucher window forward at its current row, when it is open.
    virtual void showVoucherWindowAtCurrentRow(QObject *dataset);
    // The account picker: level mask, focus level, general and subsidiary
    // codes, then sub-subsidiary and three detail codes (null when absent).
    virtual bool pickAccount(const QString &mask, int focusLevel, int kcod, int mcod, const QVariant &tcod,
                             const QVariant &bcod, const QVariant &bcod2, const QVariant &bcod3);
    // Exit asks its question first; off for a logout or shutdown.
    virtual void setAskOnExit(bool ask);
    // The title bar: the program's name, then the company and year (empty: no company open).
    virtual void setTitleCompany(const QString &companyAndYear);
};

// The environment in force: the installed one, else the one without a main window.
ProgramEnvironment &programEnvironment();
// Installs an environment; nullptr goes back to the one without a main window.
// The caller keeps ownership and removes it before it is destroyed.
void setProgramEnvironment(ProgramEnvironment *environment);
// The installed environment (nullptr when none is), to put back afterwards.
ProgramEnvironment *installedProgramEnvironment();
