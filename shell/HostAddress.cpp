/*
 * Walks the system's interface list and takes the first address that qualifies; if the list cannot
 * be read or nothing in it fits, the host name is the answer.
 */
#include "shell/HostAddress.h"

#include <QSysInfo>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

QString ComputerNetworkAddress()
{
    QString found;
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) == 0) {
        for (ifaddrs *i = list; i && found.isEmpty(); i = i->ifa_next) {
            // Some interfaces have no address at all, and the cast to sockaddr_in below holds only
            // for AF_INET.
            if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET)
                continue;
            if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK))
                continue;
            char buf[INET_ADDRSTRLEN] = {};
            const auto *a = reinterpret_cast<const sockaddr_in *>(i->ifa_addr);
            if (inet_ntop(AF_INET, &a->sin_addr, buf, sizeof buf))
                found = QString::fromLatin1(buf);
        }
        // The list is allocated by getifaddrs() and exists only when that call succeeded.
        freeifaddrs(list);
    }
    return found.isEmpty() ? QSysInfo::machineHostName() : found;
}
