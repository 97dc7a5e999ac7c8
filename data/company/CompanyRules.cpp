/*
 * Ties side effects to the saving of the company row and keeps the company's caption in the list
 * of databases in step with its name. Install hangs two handlers on the table: before the post a
 * pending level row is saved and a changed name goes to the registry file, and after it the level
 * table and the values derived from the row are renewed. The login list, when one is registered,
 * supplies the registry and is told of changed captions. ShowNameInList changes the caption in
 * memory ahead of the post, and RenameInRegistry later writes it to the file.
 */
#include "data/company/CompanyRules.h"

#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/fb/Queries.h"
#include "data/session/DatabaseRegistry.h"
#include "shell/ExitBackup.h"
#include "shell/ProgramEnvironment.h"
#include "shell/ProgramSettings.h"
#include "shell/ProgramValues.h"
#include "shell/UserValues.h"

using namespace Qt::StringLiterals;

namespace CompanyRules {

namespace {

QString networkPrefix() { return u"N~T"_s; }

// Borrowed, not owned. It must be set back to null before the list object is destroyed, because
// the handlers use it whenever it is not null.
LoginCompanyList *s_loginList = nullptr;

void followInLogin(const QString &oldLabel, const QString &newLabel)
{
    if (s_loginList && oldLabel != newLabel)
        s_loginList->followRenamedCaption(oldLabel, newLabel);
}

void compBeforePost(DataModule &dm)
{
    // 1. A level row being edited is saved with the company (its own error
    // translation reports a failure when the grid saves it).
    if (dm.AccLevel.state() == fb::DatasetState::Edit || dm.AccLevel.state() == fb::DatasetState::Insert) {
        // Any failure is swallowed here, so an unsaved level row does not stop the company row
        // from being posted.
        try {
            dm.AccLevel.post();
        } catch (...) {
        }
    }
    // 2. A changed company name renames the database's entry.
    const QString stored = fb::queryValue(dm.DB, u"Select F_Nam1 From Company"_s).toString().trimmed();
    // The database still holds the old name, because the post has not happened yet, while the
    // dataset already holds the typed one. Both are trimmed, so a change in the outer spaces alone
    // is no rename.
    const QString name = dm.comp.asString(u"F_NAM1"_s).trimmed();
    if (name == stored)
        return;
    if (s_loginList) {
        DatabaseRegistry &reg = s_loginList->companyRegistry();
        const bool network = programEnvironment().connectionFromNetwork();
        const int i = FindEntry(reg, Session().Label_Alias);
        // The old caption has to be read before RenameInRegistry overwrites it, since the company
        // box is searched by the old text.
        const QString before = i >= 0 ? reg.rows()[i].SLabel : QString();
        if (RenameInRegistry(reg, Session().Label_Alias, network, stored, name) && i >= 0)
            followInLogin(before, reg.rows()[i].SLabel);
    }
}

void compAfterPost(DataModule &dm)
{
    // 1. The level switches are computed again when the level table opens.
    if (dm.AccLevel.isOpen() && dm.AccLevel.state() == fb::DatasetState::Browse)
        dm.AccLevel.close();
    // Opens the table that was closed just above, or one that was not open at all. A level row
    // still in edit was not closed, so its changes are not thrown away.
    if (!dm.AccLevel.isOpen())
        dm.openOrRepairTable(dm.AccLevel);
    // 2.
    ArzActive = dm.comp.asString(u"ARZ"_s).trimmed() == QLatin1String("Y");
    // 3. The voucher rows' column set-up (level captions) again.
    if (dm.sanad_d.isOpen() && dm.sanad_d.afterOpen)
        dm.sanad_d.afterOpen(dm.sanad_d);
}

} // namespace

void setLoginCompanyList(LoginCompanyList *list) { s_loginList = list; }
LoginCompanyList *loginCompanyList() { return s_loginList; }

int FindEntry(const DatabaseRegistry &reg, const QString &alias)
{
    const QString a = alias.trimmed();
    // An empty alias would otherwise match an entry whose short name is empty.
    if (a.isEmpty())
        return -1;
    const auto &rows = reg.rows();
    for (int i = 0; i < rows.size(); ++i) {
        const QString sn = rows[i].SNam.trimmed();
        // For the alias "acc" an entry "acc" matches with or without a path, while "N~Tacc"
        // matches only if the entry has a path.
        if (sn == a || (!rows[i].Path.isEmpty() && sn == networkPrefix() + a))
            return i;
    }
    return -1;
}

QString ShowNameInList(DatabaseRegistry &reg, const QString &alias, const QString &name)
{
    const int i = FindEntry(reg, alias);
    if (i < 0)
        return QString();
    // Only the list in memory: the file is written when the company row is saved.
    RegistryRow &row = reg.rows()[i];
    // Taken before the assignment below, because row refers to the registry's own entry and not to
    // a copy.
    const QString before = row.SLabel;
    row.SLabel = name.trimmed() + (row.Path.isEmpty() ? QString() : u" ( شبكه )"_s);
    followInLogin(before, row.SLabel);
    return row.SLabel;
}

bool RenameInRegistry(DatabaseRegistry &reg, const QString &alias, bool network, const QString &stored,
                      const QString &name)
{
    if (stored.trimmed() == name.trimmed())
        return false;
    const QString a = alias.trimmed();
    const auto &rows = reg.rows();
    int target = -1;
    QString caption;
    if (network) {
        // The first matching entry ends the loop through the test on target. On a network
        // connection without a prefixed entry the search falls through to the plain alias below.
        for (int i = 0; i < rows.size() && target < 0; ++i)
            if (rows[i].SNam.trimmed() == networkPrefix() + a) {
                target = i;
                caption = u"( شبكه ) "_s + name.trimmed();
            }
    }
    if (target < 0) {
        for (int i = 0; i < rows.size() && target < 0; ++i)
            if (rows[i].SNam.trimmed() == a) {
                target = i;
                caption = name.trimmed();
            }
    }
    if (target < 0)
        return false;
    // A copy is changed and handed back through update, and save then writes the list. When no
    // entry was found, the file is not touched.
    RegistryRow row = rows[target];
    row.SLabel = caption;
    reg.update(target, row);
    reg.save();
    return true;
}

void Install(DataModule &dm)
{
    // The handlers keep a reference to dm, which is also the owner of the table they hang on.
    AddHandler(dm.comp.beforePost, [&dm](fb::Dataset &) { compBeforePost(dm); });
    AddHandler(dm.comp.afterPost, [&dm](fb::Dataset &) { compAfterPost(dm); });
}

BackupChoice ReadBackupChoice(int userCode)
{
    BackupChoice c;
    // The switch is read without a user code and so is the same for all users of the settings
    // file; the folder is kept per user.
    c.onExit = ProgramSettings::makeBackup();
    c.place = BackupPlaceFolder(ReadValue(UserValue::BackupDrive, userCode));
    return c;
}

bool WriteBackupChoice(int userCode, const BackupChoice &choice)
{
    // The result speaks for the switch alone. The folder is written even when the settings file
    // could not be.
    const bool written = ProgramSettings::setMakeBackup(choice.onExit);
    WriteValue(UserValue::BackupDrive, userCode, choice.place.trimmed());
    return written;
}

QString SavedCautionText()
{
    return u"در صورت تغيير برخي از گزينه هاي اين پنجره نياز به مرتب سازي بانک اطلاعاتي مي باشد، در اولين فرصت گزينه مرتب سازي بانک اطلاعاتي واقع در منوي پرونده را اجرا نمائيد."_s;
}

} // namespace CompanyRules
