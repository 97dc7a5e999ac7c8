/*
 * Decides whether the database engine can be reached and, for a local server, tries to launch it.
 * An empty server name means embedded, which counts as running without any probe. Otherwise
 * ensureRunning() probes the port, calls start() if nothing answers, and polls until the port
 * opens or the wait time is over.
 */
#include "shell/DbService.h"
#include "shell/AppPaths.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QSysInfo>
#include <QThread>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

DbService::Config DbService::fromSettings()
{
    QSettings s(AppPaths::installSettingsFile(), QSettings::IniFormat);
    s.beginGroup(QStringLiteral("Database"));
    Config c;
    c.server = s.value(QStringLiteral("Server")).toString().trimmed();
    c.port = s.value(QStringLiteral("Port"), 3050).toInt();
    c.startProgram = s.value(QStringLiteral("StartProgram")).toString();
    // The split knows no quoting, so one argument cannot contain a space; repeated spaces add no
    // empty arguments. startWaitMs is not read here and keeps its default.
    c.startArguments = s.value(QStringLiteral("StartArguments")).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return c;
}

bool DbService::isLocalHost(const QString &host)
{
    // Only the text is compared and no name is looked up, so another alias of this machine counts
    // as remote.
    const QString h = host.trimmed().toLower();
    return h.isEmpty() || h == QLatin1String("localhost") || h == QLatin1String("127.0.0.1")
           || h == QLatin1String("::1") || h == QSysInfo::machineHostName().toLower();
}

bool DbService::serverOnThisMachine(const Config &c) { return isEmbedded(c) || isLocalHost(c.server); }

bool DbService::portOpen(const QString &host, int port, int timeoutMs)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *res = nullptr;
    const QByteArray h = host.toUtf8();
    const QByteArray p = QByteArray::number(port);
    if (getaddrinfo(h.constData(), p.constData(), &hints, &res) != 0)
        return false;
    bool open = false;
    // IPv4 and IPv6 addresses are tried in turn until one accepts. The time limit applies to each
    // address, so a name with two addresses can take twice as long, and the name lookup before it
    // is not limited.
    for (addrinfo *ai = res; ai && !open; ai = ai->ai_next) {
        const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0)
            continue;
        int rc = ::connect(fd, ai->ai_addr, ai->ai_addrlen);
        if (rc == 0) {
            open = true;
        } else if (errno == EINPROGRESS) {
            // The non-blocking connect is still under way. The socket turns writable on failure as
            // well as on success, so SO_ERROR has to tell which it was; a timeout leaves open
            // false.
            pollfd pfd{fd, POLLOUT, 0};
            if (::poll(&pfd, 1, timeoutMs) == 1) {
                int err = 0;
                socklen_t len = sizeof err;
                open = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
            }
        }
        ::close(fd);
    }
    freeaddrinfo(res);
    return open;
}

DbService::Status DbService::status(const Config &c)
{
    if (isEmbedded(c))
        return Status::Running;
    return portOpen(c.server, c.port) ? Status::Running : Status::Stopped;
}

bool DbService::start(const Config &c)
{
    if (isEmbedded(c) || !isLocalHost(c.server) || c.startProgram.isEmpty())
        return false;
    // True means only that the process was launched, not that it accepts connections yet. It is
    // detached and keeps running after this program ends.
    return QProcess::startDetached(c.startProgram, c.startArguments);
}

bool DbService::ensureRunning(const Config &c)
{
    try {
        if (status(c) == Status::Running)
            return true;
        if (!start(c))
            return false;
        // A freshly started server needs a moment before it answers.
        QElapsedTimer t;
        t.start();
        // Each round probes for up to 200 ms per address and then rests 100 ms, so a server that
        // comes up early ends the wait early. One more probe with the longer default limit follows
        // the loop.
        while (t.elapsed() < c.startWaitMs) {
            if (portOpen(c.server, c.port, 200))
                return true;
            QThread::msleep(100);
        }
        return status(c) == Status::Running;
    } catch (...) {
        return status(c) == Status::Running;
    }
}

QString DbService::notRunningText()
{
    return QStringLiteral("سرویس نرم افزار SQL-Server اجرا نشده است. نرم افزار قابل اجرا نیست. در صورت امکان سرویس مذکور را بصورت دستی فعال نمائید.");
}
