/*
 * Keeps track of the environment in force and supplies the base answers for running without a main
 * window. programEnvironment gives the installed object or else a shared default, so callers have
 * a usable reference at any time. Apart from message, rights, fiscalYear and workingDate, which
 * get their answers elsewhere, the base methods do nothing or return 0, false or null.
 */
#include "shell/ProgramEnvironment.h"

#include "shell/MessageDialog.h"
#include "shell/ProgramValues.h"
#include "shell/ShellHooks.h"

namespace {

// Not owned: nothing here deletes it.
ProgramEnvironment *installed = nullptr;

ProgramEnvironment &withoutMainWindow()
{
    static ProgramEnvironment environment;
    return environment;
}

} // namespace

// Looked up on each call, so a reference kept by a caller does not follow a later
// setProgramEnvironment.
ProgramEnvironment &programEnvironment() { return installed ? *installed : withoutMainWindow(); }

void setProgramEnvironment(ProgramEnvironment *environment) { installed = environment; }

ProgramEnvironment *installedProgramEnvironment() { return installed; }

ProgramEnvironment::~ProgramEnvironment()
{
    // Destroying an environment that has already been replaced must leave its successor installed.
    // The derived part is gone when this runs, so the pointer is cleared only at the very end of
    // the object's life.
    if (installed == this)
        installed = nullptr;
}

int ProgramEnvironment::message(const QString &text, int kind, const QString &title, QWidget *owner)
{
    return messageDialog()->ask(text, kind, title, owner);
}

void ProgramEnvironment::hint(const QString &, const QString &) {}
void ProgramEnvironment::startProcess(const QString &, int) {}
void ProgramEnvironment::endProcess(bool) {}
void ProgramEnvironment::advanceProgress(int) {}
void ProgramEnvironment::setProgress(int) {}
void ProgramEnvironment::finishProgress() {}

// The base keeps no session: after setCurrentUser(5) this still answers 0.
int ProgramEnvironment::currentUser() const { return 0; }
void ProgramEnvironment::setCurrentUser(int) {}
bool ProgramEnvironment::connectionFromNetwork() const { return false; }
void ProgramEnvironment::setConnectionFromNetwork(bool) {}
RightsFlags ProgramEnvironment::rights() const { return CurrentRights(); }

QString ProgramEnvironment::fiscalYear() const
{
    // The hook may be unset; the year is then an empty string.
    return shellHooks().fiscalYear ? shellHooks().fiscalYear() : QString();
}

int ProgramEnvironment::workingDate() const { return WorkingDate; }

// Dialogs created with this as their parent, such as the pick list, then have no parent.
QWidget *ProgramEnvironment::mainWindow() const { return nullptr; }
QWidget *ProgramEnvironment::activeChild() const { return nullptr; }
QWidget *ProgramEnvironment::childWindow(const QString &) const { return nullptr; }
void ProgramEnvironment::registerChild(QWidget *) {}
NavigableDataset *ProgramEnvironment::navigatorSource() const { return nullptr; }
void ProgramEnvironment::setNavigatorSource(NavigableDataset *) {}
QObject *ProgramEnvironment::longLived(const QString &) const { return nullptr; }
QAction *ProgramEnvironment::action(const QString &) const { return nullptr; }
bool ProgramEnvironment::isMenuItemMarked(const QString &) const { return false; }
void ProgramEnvironment::markMenuItem(const QString &, bool) {}
void ProgramEnvironment::updateRecordActions() {}
void ProgramEnvironment::setPanelText(int, const QString &) {}
void ProgramEnvironment::setWorkingDatePanel(qint64) {}
void ProgramEnvironment::clearPanel(int) {}
void ProgramEnvironment::showVoucherWindowAtCurrentRow(QObject *) {}

bool ProgramEnvironment::pickAccount(const QString &, int, int, int, const QVariant &, const QVariant &,
                                     const QVariant &, const QVariant &)
{
    // Answers as if no account had been picked, without asking the user.
    return false;
}

void ProgramEnvironment::setAskOnExit(bool) {}
void ProgramEnvironment::setTitleCompany(const QString &) {}
