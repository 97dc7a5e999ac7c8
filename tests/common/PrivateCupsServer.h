/*
 * Runs a throwaway cupsd as a child process for as long as the object lives and drives it through
 * the CUPS command-line tools. The constructor checks what it needs, picks a port, writes the
 * configuration, starts cupsd and polls the port; a step that fails there leaves its text in
 * skipReason and running() stays false. A test therefore asks running() first, then adds a
 * printer, prints, waits for the queue to empty and reads the output file.
 */
#pragma once
// A CUPS server of a test's own: cupsd with its own configuration folder and
// spool, listening on a free port of 127.0.0.1, and printers whose jobs land
// as PDF files in its folder (the job's PDF after CUPS's own PDF filter, which
// applies copies and page ranges). CUPS_SERVER points the test's process at
// it. cupsd runs as root (as in CI); elsewhere the tests skip with the reason.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <sys/stat.h>
#include <unistd.h>

// CUPS_SERVER belongs to the whole process, so a second object alive at the same time would turn
// the process to its own server.
class PrivateCupsServer {
public:
    PrivateCupsServer()
    {
        const QString cupsd = QStringLiteral("/usr/sbin/cupsd");
        if (!QFile::exists(cupsd) || QStandardPaths::findExecutable(QStringLiteral("lpadmin")).isEmpty()) {
            skipReason = QStringLiteral("CUPS (cups) is not installed");
            return;
        }
        if (geteuid() != 0) {
            skipReason = QStringLiteral("a private cupsd needs root here");
            return;
        }
        if (!m_dir.isValid()) {
            skipReason = QStringLiteral("no temporary folder");
            return;
        }
        // Port 0 lets the system pick a free port. The number has to be read before close(),
        // because serverPort() gives 0 once the socket no longer listens.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        m_port = probe.serverPort();
        probe.close();
        const QString root = m_dir.path();
        // QTemporaryDir makes its folder for the owner alone. Mode 0755 lets the filters' user
        // pass through it to reach tmp.
        QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                        | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                        | QFileDevice::ExeOther);
        for (const char *sub : {"spool", "tmp", "log", "state", "cache", "out"})
            QDir(root).mkpath(QString::fromLatin1(sub));
        // The filters run as CUPS's own user and write their temporary files here.
        ::chmod(QFile::encodeName(root + QStringLiteral("/tmp")).constData(), 01777);
        write(QStringLiteral("cups-files.conf"),
              QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/tmp\nStateDir %1/state\n"
                             "CacheDir %1/cache\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                             "PageLog %1/log/page_log\nDataDir /usr/share/cups\nServerBin /usr/lib/cups\n"
                             "FileDevice Yes\n")
                  .arg(root));
        // With no authentication and open locations, lpadmin can add and remove printers without a
        // password prompt, which no one could answer in a test. Only loopback is listened on.
        write(QStringLiteral("cupsd.conf"),
              QStringLiteral("Listen 127.0.0.1:%1\nLogLevel warn\nBrowsing Off\nDefaultAuthType None\n"
                             "WebInterface No\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n")
                  .arg(m_port));
        // A printer that takes PDF: CUPS's PDF filter makes the copies and the page range.
        write(QStringLiteral("pdf.ppd"),
              QStringLiteral("*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
                             "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"PDFFILE.PPD\"\n"
                             "*Manufacturer: \"Test\"\n*Product: \"(PDF file)\"\n*ModelName: \"PDF file\"\n"
                             "*ShortNickName: \"PDF file\"\n*NickName: \"PDF file\"\n*PSVersion: \"(3010.000) 0\"\n"
                             "*LanguageLevel: \"3\"\n*ColorDevice: True\n*DefaultColorSpace: RGB\n*FileSystem: False\n"
                             "*Throughput: \"1\"\n*cupsManualCopies: True\n"
                             "*cupsFilter2: \"application/vnd.cups-pdf application/pdf 0 -\"\n"
                             "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n"
                             "*DefaultPageSize: A4\n*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
                             "*CloseUI: *PageSize\n*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"0 0 595 842\"\n"
                             "*DefaultPaperDimension: A4\n*PaperDimension A4/A4: \"595 842\"\n"));
        // -f keeps cupsd in the foreground, so m_cupsd stays the server itself and the
        // destructor's terminate() reaches it.
        m_cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"),
                              QStringLiteral("-s"), root + QStringLiteral("/cups-files.conf")});
        if (!m_cupsd.waitForStarted(5000)) {
            skipReason = QStringLiteral("cupsd did not start");
            return;
        }
        QElapsedTimer t;
        t.start();
        // A started process does not listen yet, so the port is tried for about ten seconds: up to
        // 200 ms for a connection, then a pause of 100 ms.
        while (t.elapsed() < 10000) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, m_port);
            if (s.waitForConnected(200)) {
                m_running = true;
                break;
            }
            if (m_cupsd.state() != QProcess::Running)
                break;
            QThread::msleep(100);
        }
        if (!m_running) {
            skipReason = QStringLiteral("cupsd did not listen: ") + QString::fromLocal8Bit(m_cupsd.readAll());
            return;
        }
        // Set only after the server has accepted a connection, so a skipped test leaves the
        // environment as it was.
        qputenv("CUPS_SERVER", address().toUtf8());
    }

    // The server is stopped in the body, before the members go, so the temporary folder is removed
    // after cupsd has ended. It gets five seconds to end by itself, then it is killed.
    ~PrivateCupsServer()
    {
        if (m_cupsd.state() != QProcess::NotRunning) {
            m_cupsd.terminate();
            if (!m_cupsd.waitForFinished(5000))
                m_cupsd.kill();
            m_cupsd.waitForFinished(2000);
        }
    }

    bool running() const { return m_running; }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

    // A printer whose jobs land in `outputFile`.
    bool addPdfPrinter(const QString &name, QString *outputFile)
    {
        *outputFile = m_dir.filePath(QStringLiteral("out/") + name + QStringLiteral(".pdf"));
        return run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                                                QStringLiteral("file://") + *outputFile, QStringLiteral("-P"),
                                                m_dir.filePath(QStringLiteral("pdf.ppd"))});
    }
    bool removePrinter(const QString &name) { return run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name}); }

    // Waits until no job is left; false after `ms`.
    bool waitForJobs(int ms = 20000)
    {
        QElapsedTimer t;
        t.start();
        // The limit is looked at between rounds only, so a slow lpstat can carry the wait somewhat
        // past `ms`.
        while (t.elapsed() < ms) {
            QProcess p;
            // lpstat inherits CUPS_SERVER from this process, so it lists the private server's
            // jobs; blank output means an empty queue.
            p.start(QStringLiteral("lpstat"), {QStringLiteral("-o")});
            p.waitForFinished(5000);
            if (p.readAllStandardOutput().trimmed().isEmpty())
                return true;
            QThread::msleep(200);
        }
        return false;
    }

    // Stays empty when the server came up; otherwise it holds the text for the test's skip
    // message.
    QString skipReason;

private:
    void write(const QString &name, const QString &text)
    {
        QFile f(m_dir.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(text.toUtf8());
    }
    bool run(const QString &tool, const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), address());
        p.setProcessEnvironment(env);
        p.start(tool, args);
        // True needs all three: finished within 15 seconds, no crash, and exit code 0.
        return p.waitForFinished(15000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/pel-cups-XXXXXX")};
    QProcess m_cupsd;
    quint16 m_port = 0;
    // Tells that start-up succeeded; it is not updated if cupsd ends later.
    bool m_running = false;
};
