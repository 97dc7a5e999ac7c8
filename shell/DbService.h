#pragma once
#include <QString>
#include <QStringList>

// The database service check of the start-up. The embedded engine needs no
// service. A configured Firebird server is checked by connecting to its TCP port;
// a server on this machine that does not answer is started with its configured
// program (argument list, no shell) and checked again.
//
// Settings (Pelmaraan.ini in the working folder, group "Database"):
//   Server         host name or address of the server; empty = embedded engine
//   Port           TCP port (3050)
//   StartProgram   program that starts the local server (for example /usr/sbin/firebird)
//   StartArguments its arguments, separated by spaces
class DbService
{
public:
    struct Config
    {
        QString server;      // empty: embedded engine
        int port = 3050;
        QString startProgram;
        QStringList startArguments;
        int startWaitMs = 3000;   // how long a started server is given to answer
    };
    enum class Status { Running, Stopped, Unknown };

    static Config fromSettings();
    static bool isEmbedded(const Config &c) { return c.server.trimmed().isEmpty(); }
    static bool isLocalHost(const QString &host);
    // The engine that serves the databases runs on this machine (embedded, or a
    // local server).
    static bool serverOnThisMachine(const Config &c);

    // Whether something accepts connections on host:port within the time limit.
    static bool portOpen(const QString &host, int port, int timeoutMs = 500);
    static Status status(const Config &c);
    // Sends the start request (local server, stopped, with a start program).
    static bool start(const Config &c);

    // The check of the start-up: status, a start request when not running, the
    // status once more. Returns true when the service runs (or none is needed).
    static bool ensureRunning(const Config &c);

    // The start-up's warning when the service does not run.
    static QString notRunningText();
};
