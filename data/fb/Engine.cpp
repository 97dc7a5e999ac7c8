#include "data/fb/Engine.h"

#include "data/fb/DbError.h"
#include "shell/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <cstdio>
#include <dlfcn.h>
#include <ibase.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fb {

namespace {

QMutex rootMutex;
QString chosenRoot;

const char *const kLinkedEntries[] = {"plugins", "intl", "UDF", "lib", "firebird.msg", "plugins.conf"};

const char kConf[] =
    "# Written by the program: its own engine root for embedded use.\n"
    "# SuperClassic lets several processes on this machine share one database file.\n"
    "ServerMode = SuperClassic\n";

void ensureLink(const QString &target, const QString &link)
{
    const QFileInfo info(link);
    if (info.isSymLink()) {
        if (info.symLinkTarget() == target)
            return;
        QFile::remove(link);
    } else if (info.exists()) {
        return; // a real file or folder put there on purpose stays
    }
    if (!QFileInfo::exists(target))
        return; // not every installation ships every part (UDF, lib)
    // Another process may be preparing the same root at this moment.
    if (!QFile::link(target, link) && QFileInfo(link).symLinkTarget() != target)
        throw DbError(QStringLiteral("cannot link %1 to %2").arg(link, target));
}

void ensureConf(const QString &path)
{
    QFile f(path);
    if (f.exists() && f.open(QIODevice::ReadOnly)) {
        if (f.readAll().contains("ServerMode = SuperClassic"))
            return;
        f.close();
    }
    // Written whole under a temporary name, so a process starting meanwhile
    // never reads half a file.
    const QString tmp = path + QStringLiteral(".") + QString::number(QCoreApplication::applicationPid());
    QFile out(tmp);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(kConf) < 0)
        throw DbError(QStringLiteral("cannot write %1").arg(tmp));
    out.close();
    if (::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(tmp);
        throw DbError(QStringLiteral("cannot write %1").arg(path));
    }
}

// The engine root and its lock folder hold the engine's configuration and
// lock tables of the user's companies: 0700 whatever the umask and the
// working folder's group.
void makePrivateFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw DbError(QStringLiteral("cannot create the engine folder %1").arg(folder));
    const QByteArray name = QFile::encodeName(folder);
    struct stat st {};
    if (::stat(name.constData(), &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 07777) != 0700)
        ::chmod(name.constData(), 0700);
}

// The client library catches SIGTERM and SIGINT itself and then shuts the
// engine down on a thread of its own, racing the program's own ending (which
// keeps the voucher being typed and detaches first) and the process's exit.
// The program ends itself on those signals: the library's shutdown is refused.
int refuseShutdownOnSignal(const int reason, const int, void *)
{
    return reason == fb_shutrsn_signal ? 1 : 0;
}

} // namespace

namespace {

// Debian keeps the engine's files beside the client library, under
// <library folder>/firebird/3.0, whatever the processor.
QString engineFolderBesideClientLibrary()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void *>(&isc_attach_database), &info) == 0 || !info.dli_fname)
        return QString();
    const QFileInfo library(QFile::decodeName(info.dli_fname));
    const QString folder = QFileInfo(library.canonicalFilePath()).absolutePath() + QStringLiteral("/firebird/3.0");
    return QFileInfo::exists(folder + QStringLiteral("/plugins")) ? folder : QString();
}

} // namespace

QString firebirdInstallDir()
{
    static const QString folder = [] {
        const QString found = engineFolderBesideClientLibrary();
        // Otherwise the folder of the processor the program was built for.
        return found.isEmpty() ? QStringLiteral(PEL_FIREBIRD_INSTALL_DIR) : found;
    }();
    return folder;
}

QString defaultEngineRoot()
{
    return AppPaths::workDir() + QStringLiteral("firebird");
}

QString sharedLockFolder()
{
    const QString chosen = qEnvironmentVariable("FIREBIRD_LOCK");
    return chosen.isEmpty() ? QStringLiteral("/tmp/firebird") : chosen;
}

bool canUseLockFolder(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder);
    if (::access(name.constData(), F_OK) == 0)
        return ::access(name.constData(), R_OK | W_OK | X_OK) == 0;
    // Missing: the engine makes it where its parent lets it.
    const QByteArray parent = QFile::encodeName(QFileInfo(folder).absolutePath());
    return ::access(parent.constData(), W_OK | X_OK) == 0;
}

QString engineRoot()
{
    QMutexLocker lock(&rootMutex);
    return chosenRoot;
}

QString prepareEngine(const QString &folder)
{
    QMutexLocker lock(&rootMutex);
    if (!chosenRoot.isEmpty())
        return chosenRoot;
    const QString root = QDir(folder.isEmpty() ? defaultEngineRoot() : folder).absolutePath();
    makePrivateFolder(root);
    const QString install = firebirdInstallDir();
    for (const char *name : kLinkedEntries)
        ensureLink(install + u'/' + QLatin1String(name), root + u'/' + QLatin1String(name));
    ensureConf(root + QStringLiteral("/firebird.conf"));
    qputenv("FIREBIRD", QFile::encodeName(root));
    // Debian's server makes the engines' shared lock folder /tmp/firebird its
    // own group's (0770): a user outside that group keeps the locks of the
    // program's engine in the root's lock/ folder, which the README's isql-fb
    // and gbak commands are given as FIREBIRD_LOCK too. Every process opening
    // one file must use the same lock folder; a tool without it is refused
    // by the shared one rather than opening the file beside the program.
    if (!canUseLockFolder(sharedLockFolder())) {
        const QString lock = root + QStringLiteral("/lock");
        makePrivateFolder(lock);
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
    }
    ISC_STATUS_ARRAY status;
    fb_shutdown_callback(status, refuseShutdownOnSignal, fb_shut_confirmation, nullptr);
    chosenRoot = root;
    return root;
}

QString ConnectionTarget::toString() const
{
    if (host.isEmpty())
        return path;
    if (port > 0)
        return host + u'/' + QString::number(port) + u':' + path;
    return host + u':' + path;
}

ConnectionTarget ConnectionTarget::parse(const QString &text)
{
    ConnectionTarget t;
    const QString s = text.trimmed();
    const int colon = s.indexOf(u':');
    // A local absolute path starts with '/'; "x:" with one letter is a drive, not a host.
    if (colon <= 1 || s.startsWith(u'/')) {
        t.path = s;
        return t;
    }
    QString server = s.left(colon);
    t.path = s.mid(colon + 1);
    const int slash = server.indexOf(u'/');
    if (slash >= 0) {
        bool ok = false;
        const int port = server.mid(slash + 1).toInt(&ok);
        if (ok && port > 0 && port < 65536)
            t.port = port;
        server = server.left(slash);
    }
    t.host = server;
    return t;
}

} // namespace fb
