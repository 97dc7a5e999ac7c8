#pragma once
#include <QString>

// Where a company database lives, read from the Firebird connection string
// kept in the registry:
//   /path/file.gdb, file.gdb            a local file (embedded engine)
//   host:/path/file.gdb                 through the server on `host`
//   host/port:/path/file.gdb            same, on another port
//   inet://host[:port]/path             the URL form of the same
// A Windows drive letter ("C:\...") is a local path.
struct DatabaseLocation {
    bool valid = true;        // false when the text names a host but no path
    bool viaServer = false;   // reached through a database server
    QString host;             // empty for a local file
    int port = 0;             // 0: the default port
    QString path;             // file path on the machine that holds it
    bool otherMachine = false;// the server is not this computer

    static DatabaseLocation parse(const QString &connection);
    // True for loopback names and this computer's own host name.
    static bool isThisMachine(const QString &host);
};
