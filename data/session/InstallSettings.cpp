#include "data/session/InstallSettings.h"
#include "shell/AppPaths.h"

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

QString SupervisorInitialPassword()
{
    QSettings s(AppPaths::installSettingsFile(), QSettings::IniFormat);
    return s.value(QStringLiteral("Login/SupervisorInitialPassword"), QString()).toString();
}

} // namespace InstallSettings
