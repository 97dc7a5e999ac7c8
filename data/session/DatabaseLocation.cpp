/*
 * Splits a connection string through fb::ConnectionTarget and adds whether its server is another
 * computer and whether the address is complete.
 */
#include "data/session/DatabaseLocation.h"
#include "data/fb/Engine.h"

#include <QSysInfo>

bool DatabaseLocation::isThisMachine(const QString &host)
{
    const QString h = host.trimmed().toLower();
    if (h.isEmpty() || h == QLatin1String("localhost") || h == QLatin1String("localhost.localdomain"))
        return true;
    if (h.startsWith(QLatin1String("127.")) || h == QLatin1String("::1") || h == QLatin1String("[::1]"))
        return true;
    const QString me = QSysInfo::machineHostName().toLower();
    // The added dot lets "pc1.lan" match a machine named "pc1" while "pc10" does not.
    return !me.isEmpty() && (h == me || h.startsWith(me + QLatin1Char('.')));
}

DatabaseLocation DatabaseLocation::parse(const QString &connection)
{
    const fb::ConnectionTarget t = fb::ConnectionTarget::parse(connection);
    DatabaseLocation loc;
    loc.viaServer = !t.isEmbedded();
    loc.host = t.host;
    loc.port = t.port;
    loc.path = t.path;
    loc.otherMachine = loc.viaServer && !isThisMachine(t.host);
    // A path is needed in both forms, a host only through a server.
    loc.valid = !t.path.trimmed().isEmpty() && (!loc.viaServer || !t.host.trimmed().isEmpty());
    return loc;
}
