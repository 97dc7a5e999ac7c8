#pragma once
// The rules of the company row (COMPANY) and of the company settings window:
// the save events of the table, the company's caption in the list of
// databases and the per-user backup on exit.
#include <QString>

class DatabaseRegistry;
class DataModule;

namespace CompanyRules {

// The entry of the current database in the list: the first whose short name
// is the alias, or, for an entry with a stored path, "N~T" + the alias; -1.
int FindEntry(const DatabaseRegistry &reg, const QString &alias);

// The window's save, step 3: the entry's caption in the list in memory
// becomes the company name, with " ( شبكه )" after it for an entry with a
// path. Returns the new caption (empty when there is no entry).
QString ShowNameInList(DatabaseRegistry &reg, const QString &alias, const QString &name);

// compBeforePost, step 2: the company name changed from `stored` to `name`.
// A network connection with an "N~T" entry gets "( شبكه ) " + name, otherwise
// the alias's entry gets the name; the list is then written. Returns whether
// an entry was renamed.
bool RenameInRegistry(DatabaseRegistry &reg, const QString &alias, bool network, const QString &stored,
                      const QString &name);

// The login window's list of companies while it lives (it hands itself in
// and out): a company renamed here is renamed in that list too.
class LoginCompanyList {
public:
    virtual ~LoginCompanyList() = default;
    virtual DatabaseRegistry &companyRegistry() = 0;
    // The company box follows a caption that changed.
    virtual void followRenamedCaption(const QString &oldLabel, const QString &newLabel) = 0;
};
void setLoginCompanyList(LoginCompanyList *list);
LoginCompanyList *loginCompanyList();

// Hangs compBeforePost and compAfterPost on dm.comp.
void Install(DataModule &dm);

// The backup on exit as the window shows it: MakeBackup of the settings file
// and the folder of the user's value 212 (there are no drive letters here: a
// letter stored by the older program, or no value, is the home folder).
struct BackupChoice {
    bool onExit = false;
    QString place;
};
BackupChoice ReadBackupChoice(int userCode);
// Writes both (the window's save, steps 1 and 2); false when the settings
// file could not be written.
bool WriteBackupChoice(int userCode, const BackupChoice &choice);

// The caution shown after the company settings are saved.
QString SavedCautionText();

} // namespace CompanyRules
