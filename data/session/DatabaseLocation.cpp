#include "data/session/DatabaseLocation.h"

#include <QSysInfo>

bool DatabaseLocation::isThisMachine(const QString &host)
{
    const QString h = host.trimmed().toLower();
    if (h.isEmpty() || h == QLatin1String("localhost") || h == QLatin1String("localhost.localdomain"))
        return true;
    if (h.startsWith(QLatin1String("127.")) || h == QLatin1String("::1") || h == QLatin1String("[::1]"))
        return true;
    const QString me = QSysInfo::machineHostName().toLower();
    return !me.isEmpty() && (h == me || h.startsWith(me + QLatin1Char('.')));
}

static void splitHostPort(const QString &hostPart, QString *host, int *port)
{
    *port = 0;
    *host = hostPart;
    // host/port or host/service
    const int slash = hostPart.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        *host = hostPart.left(slash);
        bool ok = false;
        const int p = hostPart.mid(slash + 1).toInt(&ok);
        if (ok)
            *port = p;
    }
}

DatabaseLocation DatabaseLocation::parse(const QString &connection)
{
    DatabaseLocation loc;
    const QString s = connection.trimmed();
    if (s.startsWith(QLatin1String("inet://"), Qt::CaseInsensitive)
        || s.startsWith(QLatin1String("inet4://"), Qt::CaseInsensitive)
        || s.startsWith(QLatin1String("inet6://"), Qt::CaseInsensitive)) {
        const QString rest = s.mid(s.indexOf(QLatin1String("://")) + 3);
        const int slash = rest.indexOf(QLatin1Char('/'));
        QString hostPart = slash < 0 ? rest : rest.left(slash);
        loc.path = slash < 0 ? QString() : rest.mid(slash + 1);
        const int colon = hostPart.lastIndexOf(QLatin1Char(':'));
        if (colon > 0 && !hostPart.contains(QLatin1Char(']'), Qt::CaseInsensitive)) {
            loc.port = hostPart.mid(colon + 1).toInt();
            hostPart = hostPart.left(colon);
        }
        loc.host = hostPart;
        loc.viaServer = true;
    } else {
        const int colon = s.indexOf(QLatin1Char(':'));
        // "C:\..." or "C:/..." is a drive letter, not a host.
        const bool drive = colon == 1 && s.size() > 2 && (s[2] == QLatin1Char('\\') || s[2] == QLatin1Char('/'));
        if (colon > 0 && !drive && !s.left(colon).contains(QLatin1Char('\\'))) {
            splitHostPort(s.left(colon), &loc.host, &loc.port);
            loc.path = s.mid(colon + 1);
            loc.viaServer = true;
        } else {
            loc.path = s;
        }
    }
    if (loc.viaServer) {
        loc.valid = !loc.host.trimmed().isEmpty() && !loc.path.trimmed().isEmpty();
        loc.otherMachine = !isThisMachine(loc.host);
    } else {
        loc.valid = !loc.path.isEmpty();
    }
    return loc;
}
