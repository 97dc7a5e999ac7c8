/*
 * Reads the sign-ins and the supervisor's first password from the installation settings file,
 * which is opened again on each call. A sign-in checks the file first and then takes its password
 * through InstallSecrets; a refusal from either step leaves as one kind of fb::DbError.
 * DatabaseUserFor() catches that kind for embedded connections and goes on with a user name alone.
 */
#include "data/session/InstallSettings.h"
#include "data/fb/DbError.h"
#include "data/fb/Engine.h"
#include "data/session/InstallSecrets.h"
#include "shell/AppPaths.h"
#include "shell/DbService.h"
#include "shell/SettingsFileCheck.h"

#include <QSettings>

namespace InstallSettings {

namespace {

QString settingsContext() { return QStringLiteral("installation settings"); }

[[noreturn]] void refuse(const QString &message)
{
    throw fb::DbError(fb::DbError::LayerKind::SettingsRefused, message, QString(), settingsContext());
}

// A settings file that exists but cannot be read refuses as a password
// in a file others can read does.
void refuseUnreadableFile()
{
    const QString problem = SettingsFileCheck::problem(AppPaths::installSettingsFile());
    if (!problem.isEmpty())
        refuse(problem);
}

// Reading may also rewrite the file, since InstallSecrets::read() moves a password into the
// keyring when it can.
QString secret(const QString &key)
{
    const QString file = AppPaths::installSettingsFile();
    const InstallSecrets::Secret s = InstallSecrets::read(file, key);
    if (s.refused())
        refuse(s.refusal);
    return s.value;
}

} // namespace

QString FileProblem() { return SettingsFileCheck::problem(AppPaths::installSettingsFile()); }

bool IsSettingsRefusal(const fb::DbError &e) { return e.isSettingsRefusal(); }

fb::Credentials DatabaseAdmin()
{
    // Must come before QSettings, which gives defaults for a file it cannot read: the sign-in
    // would quietly become SYSDBA.
    refuseUnreadableFile();
    QSettings s(AppPaths::installSettingsFile(), QSettings::IniFormat);
    fb::Credentials c;
    c.user = s.value(QStringLiteral("Database/AdminUser"), QStringLiteral("SYSDBA")).toString();
    c.password = secret(QStringLiteral("Database/AdminPassword"));
    return c;
}

fb::Credentials DatabaseUser()
{
    refuseUnreadableFile();
    QSettings s(AppPaths::installSettingsFile(), QSettings::IniFormat);
    const QString user = s.value(QStringLiteral("Database/User")).toString().trimmed();
    // A User of blanks counts as unset, and then Database/Password is not read at all.
    if (user.isEmpty())
        return DatabaseAdmin();
    fb::Credentials c;
    c.user = user;
    c.password = secret(QStringLiteral("Database/Password"));
    return c;
}

fb::Credentials DatabaseUserFor(const QString &connection, QString *refusal)
{
    try {
        return DatabaseUser();
    } catch (const fb::DbError &e) {
        // Other database errors, and refusals for a server's company, go on to the caller.
        if (!IsSettingsRefusal(e) || !fb::ConnectionTarget::parse(connection).isEmbedded())
            throw;
        if (refusal)
            *refusal = e.text();
        fb::Credentials c;
        c.user = QStringLiteral("SYSDBA");
        // The refusal may concern only the password, in which case the names in the file can still
        // be used.
        if (FileProblem().isEmpty()) {
            QSettings s(AppPaths::installSettingsFile(), QSettings::IniFormat);
            const QString user = s.value(QStringLiteral("Database/User")).toString().trimmed();
            // With neither User nor AdminUser set, the SYSDBA assigned above stays.
            c.user = user.isEmpty() ? s.value(QStringLiteral("Database/AdminUser"), c.user).toString() : user;
        }
        return c;
    }
}

QString DatabaseServer()
{
    const DbService::Config c = DbService::fromSettings();
    if (DbService::isEmbedded(c))
        return {};
    // 3050 is Firebird's default port and is left out; port 3051 on "host" gives "host/3051".
    return c.port == 3050 ? c.server.trimmed() : c.server.trimmed() + u'/' + QString::number(c.port);
}

QString SupervisorInitialPassword()
{
    QSettings s(AppPaths::installSettingsFile(), QSettings::IniFormat);
    return s.value(QStringLiteral("Login/SupervisorInitialPassword"), QString()).toString();
}

} // namespace InstallSettings
