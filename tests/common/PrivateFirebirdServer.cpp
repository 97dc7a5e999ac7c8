/*
 * Runs a Firebird server as a child process under a temporary root and makes it reachable on one
 * loopback port. The constructor sets the password, then for each attempt picks a port, writes the
 * root with prepareRoot() and calls start(), which launches the program and waits until a real
 * attachment succeeds. Root, port and password outlive stop(), so a later start() brings back the
 * same server. Failures are thrown as std::runtime_error.
 */
#include "tests/common/PrivateFirebirdServer.h"

#include "data/fb/DbError.h"
#include "data/fb/Engine.h"
#include "tests/common/FbTestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QThread>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

// The parts of the installed engine the root links to (as the program's own
// embedded root does).
const char *const kInstalledParts[] = {"plugins", "intl", "UDF", "lib", "firebird.msg", "plugins.conf"};

// A port on 127.0.0.1 nobody listens on at this moment.
int freeLoopbackPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        throw std::runtime_error("no socket for a free port");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    // getsockname() runs only after a successful bind, and the socket is closed before the result
    // is looked at, so the throw below leaks no descriptor.
    const bool ok = ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
                    && ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len) == 0;
    ::close(s);
    if (!ok)
        throw std::runtime_error("no free port on 127.0.0.1");
    // The port is kept in network byte order: on a little-endian machine 3050 (0x0BEA) reads as
    // 0xEA0B, 59915, until ntohs() turns it back.
    return ntohs(a.sin_port);
}

QString randomPassword()
{
    // Letters and digits only: it goes into an SQL literal of the set-up script.
    static const char kChars[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString p;
    // sizeof counts the closing zero byte: 58 for these 57 characters. bounded(57) gives 0 to 56,
    // so the zero is never picked.
    for (int i = 0; i < 14; ++i)
        p += QLatin1Char(kChars[QRandomGenerator::global()->bounded(int(sizeof kChars - 1))]);
    return p;
}

// Used for both the server and isql-fb, so the two work under the same root. The removed variables
// could otherwise bring in a user, password, lock folder or message file from the caller's shell.
QProcessEnvironment serverEnvironment(const QString &root)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), root);
    for (const char *name : {"ISC_USER", "ISC_PASSWORD", "FIREBIRD_LOCK", "FIREBIRD_MSG"})
        env.remove(QString::fromLatin1(name));
    return env;
}

} // namespace

QString PrivateFirebirdServer::serverProgram()
{
    const QString usual = QStringLiteral("/usr/sbin/firebird");
    if (QFileInfo(usual).isExecutable())
        return usual;
    QProcess dpkg;
    dpkg.start(QStringLiteral("dpkg"), {QStringLiteral("-L"), QStringLiteral("firebird3.0-server")});
    if (!dpkg.waitForFinished(10000))
        return {};
    // dpkg -L lists folders as well as files, and a folder may also end in /firebird; isFile()
    // keeps those out.
    for (const QByteArray &line : dpkg.readAllStandardOutput().split('\n')) {
        const QString path = QString::fromLocal8Bit(line.trimmed());
        if (path.endsWith(QStringLiteral("/firebird")) && QFileInfo(path).isFile() && QFileInfo(path).isExecutable())
            return path;
    }
    return {};
}

// The local static is built on the first call. If its constructor throws, the next call tries
// again from the beginning.
PrivateFirebirdServer &PrivateFirebirdServer::shared()
{
    static PrivateFirebirdServer server;
    return server;
}

PrivateFirebirdServer::PrivateFirebirdServer() : root_(QDir::tempPath() + QStringLiteral("/pel-fbserver-XXXXXX"))
{
    if (!root_.isValid())
        throw std::runtime_error("no temporary folder for the server's root");
    if (serverProgram().isEmpty())
        throw std::runtime_error("Debian's Firebird server (firebird3.0-server) is not installed");
    prepareTestEngine(); // the client side of this process
    password_ = randomPassword();
    // A port found free may be taken before the server binds it: try another.
    for (int attempt = 0;; ++attempt) {
        // Attempts 0, 1 and 2 each take a new port, and the failure of the third is passed on.
        // prepareRoot() has to run again each time because firebird.conf holds the port; being
        // outside the try, its own errors end the constructor at once.
        port_ = freeLoopbackPort();
        prepareRoot();
        try {
            start();
            return;
        } catch (const std::runtime_error &) {
            // Drops the failed process. If it were still running, the next start() would return at
            // once and leave the server on the old port.
            stop();
            if (attempt == 2)
                throw;
        }
    }
}

PrivateFirebirdServer::~PrivateFirebirdServer()
{
    // Runs before root_ is destroyed, so the server has let go of its files when the folder is
    // removed.
    stop();
}

// May run repeatedly on one root: existing links and the security database are kept, while
// firebird.conf is written anew with the current port_.
void PrivateFirebirdServer::prepareRoot()
{
    const QString dir = root_.path();
    const QString install = fb::firebirdInstallDir();
    for (const char *name : kInstalledParts) {
        const QString target = install + u'/' + QLatin1String(name);
        const QString link = dir + u'/' + QLatin1String(name);
        // Parts the installation lacks are passed over, and a link made by an earlier attempt is
        // not made twice.
        if (QFileInfo::exists(target) && !QFileInfo(link).isSymLink())
            QFile::link(target, link);
    }
    QDir().mkpath(dataFolder());
    const QString security = dir + QStringLiteral("/security3.fdb");
    QFile conf(dir + QStringLiteral("/firebird.conf"));
    if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write the server's firebird.conf");
    conf.write(QStringLiteral("# The tests' private server: loopback only, its own port and users.\n"
                              "RemoteBindAddress = 127.0.0.1\n"
                              "RemoteServicePort = %1\n"
                              "SecurityDatabase = %2\n"
                              "ServerMode = SuperClassic\n")
                   .arg(port_)
                   .arg(security)
                   .toUtf8());
    conf.close();
    // The database from an earlier attempt already holds password_, which does not change between
    // attempts.
    if (QFileInfo::exists(security))
        return;
    // The security database: an empty database in which the Srp plugin keeps
    // SYSDBA with the fixture's password. Made by Debian's isql embedded, under
    // this root, so the machine's own security database is never used.
    QProcess isql;
    isql.setProcessEnvironment(serverEnvironment(dir));
    // The database is created by a plain path with no host, so isql opens it embedded and needs no
    // running server. It has to exist before start(), whose readiness check logs in as this
    // SYSDBA.
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA")});
    if (!isql.waitForStarted(10000))
        throw std::runtime_error("isql-fb (firebird3.0-utils) does not start");
    isql.write(QStringLiteral("create database '%1';\n"
                              "create user SYSDBA password '%2' using plugin Srp;\n"
                              "commit;\n"
                              "quit;\n")
                   .arg(security, password_)
                   .toUtf8());
    // Closing the channel flushes the script and gives isql its end of input.
    isql.closeWriteChannel();
    // The file is checked besides the exit code, since only its presence shows that the database
    // was made.
    if (!isql.waitForFinished(60000) || isql.exitCode() != 0 || !QFileInfo::exists(security))
        throw std::runtime_error("the server's security database was not made: "
                                 + isql.readAllStandardError().toStdString());
}

// Does nothing while the server runs. Otherwise it makes a new QProcess and returns only when the
// server answers, so callers can attach straight away.
void PrivateFirebirdServer::start()
{
    if (running())
        return;
    process_ = std::make_unique<QProcess>();
    process_->setProgram(serverProgram());
    process_->setProcessEnvironment(serverEnvironment(root_.path()));
    // Its output goes to a file: a pipe nobody reads could stall it.
    process_->setStandardOutputFile(outputFile(), QIODevice::Append);
    // Both streams share one file, and Append keeps the output of earlier starts.
    process_->setStandardErrorFile(outputFile(), QIODevice::Append);
    // The server ends with the test process, whatever way that ends.
    process_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // The modifier runs in the child between fork and exec, so it must keep to async-signal-safe
    // calls. On Linux the death signal follows the thread that started the child, so that thread
    // has to live as long as the server is needed.
    process_->start();
    if (!process_->waitForStarted(10000))
        throw std::runtime_error("the Firebird server does not start");
    waitUntilAnswering();
}

// An attachment as SYSDBA over TCP shows more than an open port: the engine runs, and the password
// is accepted.
void PrivateFirebirdServer::waitUntilAnswering()
{
    const QString security = connection(root_.path() + QStringLiteral("/security3.fdb"));
    QDeadlineTimer deadline(20000);
    // A DbError means not ready yet, and the attempt is repeated after 100 ms. The deadline of 20
    // seconds is looked at only after a failure, so an attachment that succeeds late still counts.
    while (true) {
        if (process_->state() == QProcess::NotRunning) {
            QFile out(outputFile());
            out.open(QIODevice::ReadOnly);
            // Only the last 2000 bytes go into the message, as the file may also hold the output
            // of earlier starts.
            throw std::runtime_error("the Firebird server stopped at once: " + out.readAll().right(2000).toStdString());
        }
        try {
            fb::Attachment db;
            db.attach(security, admin());
            db.detach();
            return;
        } catch (const fb::DbError &e) {
            if (deadline.hasExpired())
                throw std::runtime_error("the Firebird server does not answer: " + e.text().toStdString());
        }
        QThread::msleep(100);
    }
}

// Does nothing without a process. The server has ten seconds to end by itself before it is killed;
// the reset then makes running() false and processId() 0.
void PrivateFirebirdServer::stop()
{
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(10000)) {
            process_->kill();
            process_->waitForFinished(5000);
        }
    }
    process_.reset();
}

bool PrivateFirebirdServer::running() const { return process_ && process_->state() == QProcess::Running; }

qint64 PrivateFirebirdServer::processId() const { return running() ? process_->processId() : 0; }

QString PrivateFirebirdServer::address() const { return host() + u'/' + QString::number(port_); }

QString PrivateFirebirdServer::connection(const QString &file) const { return address() + u':' + file; }

fb::Credentials PrivateFirebirdServer::admin() const { return {QStringLiteral("SYSDBA"), password_, {}}; }

QString PrivateFirebirdServer::outputFile() const { return root_.path() + QStringLiteral("/server-output.txt"); }

QString PrivateFirebirdServer::dataFolder() const { return root_.path() + QStringLiteral("/data"); }

void PrivateFirebirdServer::writeInstallSettings(const QString &workDir) const
{
    QSettings s(QDir(workDir).filePath(QStringLiteral("Pelmaraan.ini")), QSettings::IniFormat);
    s.setValue(QStringLiteral("Database/AdminUser"), admin().user);
    s.setValue(QStringLiteral("Database/AdminPassword"), admin().password);
    s.setValue(QStringLiteral("Database/Server"), host());
    s.setValue(QStringLiteral("Database/Port"), port_);
    // Writes the file out now, so that it exists on disk when its permissions are narrowed to the
    // owner.
    s.sync();
    // A settings file holding a password is read only while it is private.
    QFile::setPermissions(s.fileName(), QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace testsupport
