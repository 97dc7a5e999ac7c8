/*
 * Gives the administration windows their common look and layout, and lets them use the program's
 * data module on a database they name. openWithDataModule and runMaintenance both follow the same
 * path: choose the credentials for that file, connect, open the working tables and disconnect
 * again. Both turn a database error into a plain result, so the windows need no handler for it.
 * The state they share is the global data module, whose credentials stay changed afterwards.
 */
#include "data/admin/AdminWindowSupport.h"

#include "data/DataModule.h"
#include "data/company/CompanyMaintenance.h"
#include "data/fb/DbError.h"
#include "data/session/InstallSettings.h"
#include "shell/FormKeys.h"
#include "shell/HelpContext.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/ProcessCancel.h"
#include "shell/ProgramFont.h"
#include "shell/ShellHooks.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>
#include <QProgressBar>
#include <algorithm>

namespace AdminWindow {

void prepare(QDialog *form, const QString &objectName, const QString &caption, int helpContext)
{
    form->setObjectName(objectName);
    form->setWindowTitle(caption);
    form->setLayoutDirection(Qt::RightToLeft);
    form->setFont(ProgramFont::font());
    if (helpContext)
        SetHelpContext(form, helpContext);
    FormKeys::use(form);
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text, bool isDefault)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setDefault(isDefault);
    return b;
}

QBoxLayout *formLayout(QWidget *form, QLayout *boxes, QPushButton *first, QPushButton *second)
{
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(first);
    buttons->addWidget(second);
    auto *lay = new QVBoxLayout(form);
    lay->addLayout(boxes);
    lay->addLayout(buttons);
    // Wide enough for a full path, a company's name and the longer Persian labels.
    lay->addStrut(form->fontMetrics().averageCharWidth() * 42);
    return lay;
}

AdminContext context(QWidget *form)
{
    AdminContext c = AdminContext::standard();
    c.messageParent = form;
    if (!c.settingsRefusal.isEmpty())
        c.message(c.settingsRefusal, MsgErrorIn);
    return c;
}

bool openWithDataModule(const QString &database)
{
    // Without a data module there is nothing to open, which counts as success so that the caller
    // can go on.
    if (!DM)
        return true;
    try {
        // The user depends on the database file, so it is set before each connect.
        DM->Credentials = InstallSettings::DatabaseUserFor(database);
        DM->Connect(database);
        const bool ok = DM->openWorkingTables();
        DM->Disconnect();
        return ok;
    } catch (const fb::DbError &) {
        DM->Disconnect();
        return false;
    }
}

void runMaintenance(const QString &database)
{
    // The object itself is not used: its presence tells that the program has the settings window.
    QObject *company = s_Main ? s_Main->longLived(QStringLiteral("COMPANYC")) : nullptr;
    if (!company || !DM)
        return;
    try {
        DM->Credentials = InstallSettings::DatabaseUserFor(database);
        DM->Connect(database);
        if (DM->openWorkingTables())
            CompanyMaintenance::Run(*DM); // by code: without the menu's notice
    } catch (const fb::DbError &) {
    }
    // Reached after success, after tables that would not open and after a database error, so the
    // connection does not outlast the maintenance.
    closeCompany();
}

void closeCompany()
{
    if (shellHooks().closeDatabase)
        shellHooks().closeDatabase();
    if (s_Main)
        s_Main->updateFileMenu();
}

// Without the hook no company counts as open.
bool companyOpen() { return shellHooks().isDatabaseOpen && shellHooks().isDatabaseOpen(); }

void showProgress(QProgressBar *bar, double fraction)
{
    if (!bar)
        return;
    const int span = bar->maximum() - bar->minimum();
    // Adding 0.5 rounds to the nearest step: 0.25 on a bar of 0 to 10000 gives 2500. A fraction
    // outside 0 to 1 is clamped first.
    const int value = bar->minimum() + int(std::clamp(fraction, 0.0, 1.0) * span + 0.5);
    // To start a bar again the caller must set its value directly.
    if (value > bar->value())
        bar->setValue(value);
}

} // namespace AdminWindow
