#pragma once
// A Firebird server of the tests' own: Debian's server program started with a
// configuration root in a temporary folder (its own firebird.conf bound to
// 127.0.0.1 on a free port, its own security database whose SYSDBA password
// the fixture chooses), so the tests reach company databases over TCP as
// workstations of an office do. Nothing of the machine's own Firebird set-up
// is read or changed, and the machine's server (if one runs) is not reached.
//
// The server runs in SuperClassic mode, as the program's embedded engine does,
// so a test may prepare a file embedded while the server serves it.
//
//     auto &server = testsupport::PrivateFirebirdServer::shared();
//     fb::Attachment db;
//     db.attach(server.connection(path), server.admin());
#include "data/fb/Attachment.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

class PrivateFirebirdServer {
public:
    // Prepares the root and starts the server; throws std::runtime_error
    // when the server program is missing or does not answer.
    PrivateFirebirdServer();
    ~PrivateFirebirdServer(); // stops the server

    // One server per test process, started on first use, stopped at exit.
    static PrivateFirebirdServer &shared();
    // Debian's server program (/usr/sbin/firebird, else where dpkg puts it);
    // empty when the package is not installed.
    static QString serverProgram();

    // Stops the server (its clients lose their connections); start() brings
    // it back on the same port with the same databases and password.
    void stop();
    void start();
    bool running() const;
    qint64 processId() const;

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return port_; }
    // "127.0.0.1/<port>": the server part of a connection string.
    QString address() const;
    // The connection string of a database file on this machine: "127.0.0.1/<port>:<file>".
    QString connection(const QString &file) const;
    // The database administrator: SYSDBA with the password set by the fixture.
    fb::Credentials admin() const;
    // A folder of the root for databases the server creates.
    QString dataFolder() const;
    QString root() const { return root_.path(); }

    // Writes the installation settings (Pelmaraan.ini) of a working folder:
    // the administrator's name and password, this server's host and port.
    void writeInstallSettings(const QString &workDir) const;

private:
    void prepareRoot();
    QString outputFile() const; // what the server program prints
    void waitUntilAnswering();

    QTemporaryDir root_;
    int port_ = 0;
    QString password_;
    std::unique_ptr<QProcess> process_;
};

} // namespace testsupport
