#include "data/session/InstallSettings.h"
#include "shell/AppPaths.h"
#include "shell/DbService.h"

#include <QSettings>

namespace InstallSettings {

fb::Credentials DatabaseAdmin()
{
    QSettings s(AppPaths::installSettingsFile(), QSettings::IniFormat);
    fb::Credentials c;
    c.user = s.value(QStringLiteral("Database/AdminUser"), QStringLiteral("SYSDBA")).toString();
    c.password = s.value(QStringLiteral("Database/AdminPassword"), QString()).toString();
    return c;
}

QString DatabaseServer()
{
    const DbService::Config c = DbService::fromSettings();
    if (DbService::isEmbedded(c))
        return {};
    return c.port == 3050 ? c.server.trimmed() : c.server.trimmed() + u'/' + QString::number(c.port);
}

QString SupervisorInitialPassword()
{
    QSettings s(AppPaths::installSettingsFile(), QSettings::IniFormat);
    return s.value(QStringLiteral("Login/SupervisorInitialPassword"), QString()).toString();
}

} // namespace InstallSettings
