#pragma once
#include <QString>

// Whether a company database is on this computer, read from its Firebird
// connection string (the forms of fb::ConnectionTarget: "/path" local,
// "host:/path" and "host/port:/path" through a server).
struct DatabaseLocation {
    bool viaServer = false;    // reached through a database server
    QString host;
    int port = 0;
    QString path;
    bool otherMachine = false; // the server is not this computer
    bool valid = true;         // false: empty, or a server without a usable host or path

    static DatabaseLocation parse(const QString &connection);
    // True for loopback names and this computer's own host name.
    static bool isThisMachine(const QString &host);
};
