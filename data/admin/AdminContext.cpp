/*
 * Collects the folders, sign-in data and server that administration work needs, and derives file
 * paths, connection strings and log lines from them. standard() fills the record, and the other
 * methods only read it, so a changed folder or server shows in the next path built. When the
 * settings cannot be used, settingsRefusal holds the reason, and it has to be looked at before
 * work starts.
 */
#include "data/admin/AdminContext.h"

#include "data/admin/BackupFiles.h"
#include "data/fb/DbError.h"
#include "data/schema/WorkstationRights.h"
#include "data/session/InstallSettings.h"
#include "shell/AppPaths.h"
#include "shell/LogCategories.h"
#include "shell/ProgramEnvironment.h"
#include "shell/ProgramValues.h"

#include <QFileInfo>
#include <pwd.h>
#include <unistd.h>

AdminContext AdminContext::standard()
{
    AdminContext c;
    c.workDir = AppPaths::workDir();
    c.dataDir = AppPaths::dataDir();
    c.programDir = AppPaths::programDir();
    c.settingsProblem = InstallSettings::FileProblem();
    // Leaves early with the folders and the working date set, while the credentials and the server
    // stay as constructed.
    if (!c.settingsProblem.isEmpty()) {
        // Nothing of the file is used: nothing is made in a place it did not choose.
        c.settingsRefusal = c.settingsProblem;
        c.workingDate = WorkingDate;
        return c;
    }
    try {
        c.credentials = InstallSettings::DatabaseAdmin();
        c.programUser = InstallSettings::DatabaseUser();
    } catch (const fb::DbError &e) {
        // A password the file may not hold: the settings are not used as
        // written, so nothing is made with them until the file is mended.
        c.settingsRefusal = e.text();
        // Both texts are filled, so code that looks at either one sees the problem. The server and
        // working date are still set below.
        c.settingsProblem = c.settingsRefusal;
    }
    c.server = InstallSettings::DatabaseServer();
    c.workingDate = WorkingDate;
    return c;
}

// Empty when the program signs in as the company owner, compared without regard to case or outer
// blanks. The grant below takes empty as nothing to do.
QString AdminContext::workstationUser() const
{
    const QString user = programUser.user.trimmed();
    return user.compare(companyOwner().user.trimmed(), Qt::CaseInsensitive) == 0 ? QString() : user;
}

void AdminContext::grantWorkstationRights(fb::Attachment &db) const
{
    const QString user = workstationUser();
    if (!user.isEmpty())
        schema::grantWorkstationRights(db, user);
}

QString AdminContext::registryFile() const { return BackupFiles::joinPath(workDir, QStringLiteral("Databases.xml")); }

QString AdminContext::backupWorkDir() const { return BackupFiles::joinPath(workDir, QStringLiteral("Backup")); }

QString AdminContext::databaseFile(const QString &shortName) const
{
    // The blanks around a short name are dropped, so " ACC " gives ACC.gdb in the data folder.
    return BackupFiles::joinPath(dataDir, shortName.trimmed() + QStringLiteral(".gdb"));
}

QString AdminContext::database(const QString &file) const
{
    // With server "srv" and file "/data/a.gdb" the result is "srv:/data/a.gdb". Without a server
    // the path is passed on alone.
    return server.isEmpty() ? file : server + u':' + file;
}

QString AdminContext::schemaTemplate() const { return BackupFiles::joinPath(programDir, QStringLiteral("System.gdb")); }

QString AdminContext::schemaScript() const { return BackupFiles::joinPath(programDir, QStringLiteral("company.sql")); }

QString AdminContext::reportSettingsSeed() const
{
    const QString seed = BackupFiles::joinPath(programDir, QStringLiteral("ReportSettings.Ini"));
    const QString lower = BackupFiles::joinPath(programDir, QStringLiteral("ReportSettings.ini"));
    // The two spellings are different files where the file system minds case. The lower-case one
    // is taken only when it is the only one there. With neither present the first path is
    // returned, so the result may name a file that does not exist.
    return !QFileInfo::exists(seed) && QFileInfo::exists(lower) ? lower : seed;
}

int AdminContext::message(const QString &text, int kind) const
{
    // The message goes through the program environment, with an empty title and messageParent as
    // its parent.
    return programEnvironment().message(text, kind, QString(), messageParent);
}

namespace {

QString systemUser()
{
    // getpwuid returns null when the account has no entry, and the number is used instead, as in
    // "uid 1000". The name is copied at once because the record belongs to the C library and a
    // later call may overwrite it.
    if (const passwd *pw = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return QStringLiteral("uid ") + QString::number(::geteuid());
}

} // namespace

// Logs two accounts because they can differ: the one given to the database and the effective
// system user the process runs as.
void AdminContext::logCompanyWork(const QString &done, const QString &file, const fb::Credentials &as) const
{
    // The embedded engine takes the user name as given (SYSDBA when none).
    const QString databaseUser = as.user.isEmpty() ? QStringLiteral("SYSDBA") : as.user;
    // The file is written through database(), so the line also shows the server when there is one.
    // noquote() keeps Qt from putting quotes around the strings.
    qCInfo(lcAdministration).noquote() << "company" << done << database(file) << "- database user" << databaseUser
                                       << "- system user" << systemUser();
}
