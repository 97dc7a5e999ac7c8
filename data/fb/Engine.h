#pragma once
#include <QString>

namespace fb {

// Folder of the Firebird libraries, messages and plugins on this system.
QString firebirdInstallDir();

// The program's private engine configuration root: a folder holding
// firebird.conf ("ServerMode = SuperClassic", so several processes on this
// machine can open one database file at once) and links to the installed
// plugins, intl, UDF, lib, firebird.msg and plugins.conf.
// Default location: "firebird" in the working folder in use, mode 0700.
QString defaultEngineRoot();

// The lock folder the engines of the machine share: FIREBIRD_LOCK, or
// Firebird's own /tmp/firebird.
QString sharedLockFolder();
// True when this user may keep locks in `folder` (or make it).
bool canUseLockFolder(const QString &folder);

// Creates or completes the root in `folder` (default: defaultEngineRoot())
// and points env FIREBIRD at it; where the shared lock folder is not this
// user's to write, points FIREBIRD_LOCK at the root's own lock/ folder. Must run before the first fbclient call of
// the process; later calls return the root already chosen and change nothing.
// Throws DbError when the folder cannot be prepared.
QString prepareEngine(const QString &folder = {});

// The root chosen by prepareEngine(), empty before it ran.
QString engineRoot();

// Where a database lives. An empty host means the embedded engine
// (a local file opened in-process); otherwise a Firebird server.
struct ConnectionTarget {
    QString host;
    int port = 0; // 0: the server's default port
    QString path;

    bool isEmbedded() const { return host.isEmpty(); }
    // "/path", "host:/path" or "host/port:/path".
    QString toString() const;
    // Reads the three forms above. A leading drive-like "C:" is not a host
    // on this system, so a single letter before ':' is kept in the path.
    static ConnectionTarget parse(const QString &text);
};

} // namespace fb
