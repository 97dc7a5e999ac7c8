/*
 * Makes the administration windows known by name to the window factories and drives the upgrade
 * check at login. The check hands CompanyUpgrade two callbacks, one that disconnects the data
 * module and one that shows the modal copy window. After a successful upgrade it runs the
 * maintenance, which leaves the database closed, and then connects again and opens the two tables
 * named at its end.
 */
#include "data/admin/AdminWindows.h"

#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/admin/AdminWindowSupport.h"
#include "data/admin/CompanyUpgrade.h"
#include "data/fb/DbError.h"
#include "data/session/InstallSettings.h"
#include "mainwindow/MainWindow.h"
#include "shell/WindowFactories.h"


void RegisterAdminWindows()
{
    WindowFactories::add(QStringLiteral("F3C"), [](QWidget *parent) -> QObject * { return new CreateCompanyWindow(parent); });
    WindowFactories::add(QStringLiteral("DelSalC"), [](QWidget *parent) -> QObject * { return new DeleteCompanyWindow(parent); });
    WindowFactories::add(QStringLiteral("RepairDBC"), [](QWidget *parent) -> QObject * { return new RepairWindow(parent); });
    WindowFactories::add(QStringLiteral("BckUpC"), [](QWidget *parent) -> QObject * { return new BackupWindow(parent); });
    WindowFactories::add(QStringLiteral("RstoreC"), [](QWidget *parent) -> QObject * { return new RestoreWindow(parent); });
}

void RunLoginUpgradeCheck()
{
    if (!DM || !DM->Connected())
        return;
    // Kept before the upgrade starts, because the connection is closed on the way and the path is
    // needed again for the maintenance and the new connection.
    const QString path = DM->DB.connectionString();
    CompanyUpgrade upgrade(AdminWindow::context(s_Main));
    upgrade.closeConnection = [] { DM->Disconnect(); };
    upgrade.copyWindow = [](const QString &from, const QString &to) {
        UpgradeWindow window(from, to, s_Main);
        window.exec();
        // The copy's own result counts here, not the dialog's return code.
        return window.copied();
    };
    const CompanyUpgrade::Outcome out = upgrade.run(
        DM->DB, {path, Session().Label_Alias, s_Main && s_Main->DBConnectionIsFromNetwork});
    if (out == CompanyUpgrade::Outcome::Upgraded) {
        // The maintenance sets the generators above the copied keys; then the
        // login goes on with the upgraded file at the old path.
        AdminWindow::runMaintenance(path);
        try {
            DM->Credentials = InstallSettings::DatabaseUserFor(path);
            DM->Connect(path);
            DM->openOrRepairTable(DM->User);
            DM->openOrRepairTable(DM->sal);
        } catch (const fb::DbError &) {
        }
    }
}
