// Backup and restore of a company of 100,000 vouchers of 10 rows through the
// program (the service manager in this process, the files kept and copied as
// the administration does) beside the engine's own gbak tool on the same
// file. Goal: the program within 1.2 x gbak -b and gbak -c. Then, as the
// windows run them: the window's thread serves its events during the work
// (a 10 ms timer's longest wait), the progress rises with the work, and a
// cancel half-way leaves nothing half-made.
#include "bench/BenchCompany.h"
#include "bench/BenchGoals.h"
#include "data/admin/BackupFiles.h"
#include "data/admin/CompanyBackup.h"
#include "data/admin/CompanyRestore.h"
#include "data/company/IndexStatistics.h"
#include "data/fb/Services.h"
#include "shell/MessageDialog.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <vector>
#include <cstdio>

namespace {

double seconds(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e9; }

double gbak(const QStringList &args)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("gbak"), args); // embedded, this process's engine root, no credentials
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        throw std::runtime_error("gbak failed: " + p.readAll().toStdString());
    return seconds(t);
}

qint64 vouchersIn(const QString &path)
{
    fb::Attachment db;
    db.attach(path);
    const qint64 n = bench::countRows(db, QStringLiteral("SANAD_D"));
    db.detach();
    return n;
}

double megabytes(const QString &path) { return QFileInfo(path).size() / 1e6; }

// Watches this thread's event service while work runs: a 10 ms timer's
// ticks, its longest wait, and the progress reported with its time.
class EventWatch {
public:
    EventWatch()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const double now = clock_.nsecsElapsed() / 1e6;
            longestWaitMs = std::max(longestWaitMs, now - lastMs_);
            lastMs_ = now;
            ++ticks;
        });
        clock_.start();
        timer_.start();
    }
    void progress(double fraction) { reports.push_back({clock_.nsecsElapsed() / 1e9, fraction}); }
    double seconds() const { return clock_.nsecsElapsed() / 1e9; }
    // The fraction reported by the time `share` of the whole run had passed.
    double fractionAt(double share, double total) const
    {
        double f = 0;
        for (const auto &[t, v] : reports)
            if (t <= share * total)
                f = v;
        return f;
    }
    bool rising() const
    {
        for (size_t i = 1; i < reports.size(); ++i)
            if (reports[i].second < reports[i - 1].second)
                return false;
        return true;
    }

    int ticks = 0;
    double longestWaitMs = 0;
    std::vector<std::pair<double, double>> reports;

private:
    QTimer timer_;
    QElapsedTimer clock_;
    double lastMs_ = 0;
};

void reportWatch(const char *what, const EventWatch &w, double total)
{
    std::printf("%s: %.2f s, %d timer ticks served, %zu progress reports; progress at a quarter, half and three "
                "quarters of the time: %.2f, %.2f, %.2f\n",
                what, total, w.ticks, w.reports.size(), w.fractionAt(0.25, total), w.fractionAt(0.5, total),
                w.fractionAt(0.75, total));
    bench::goal(QStringLiteral("%1: longest wait of the window's events").arg(QString::fromLatin1(what)),
                QStringLiteral("%1 ms").arg(w.longestWaitMs, 0, 'f', 0), QStringLiteral("100 ms"),
                w.longestWaitMs <= 100);
    bench::goal(QStringLiteral("%1: progress rises with the work (reports, never back)").arg(QString::fromLatin1(what)),
                QStringLiteral("%1 reports%2").arg(w.reports.size()).arg(w.rising() ? QString() : QStringLiteral(", went back")),
                QStringLiteral("10 reports"), w.reports.size() >= 10 && w.rising());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // no window is shown
    QApplication app(argc, argv);
    fb::prepareEngine(QDir::tempPath() + QStringLiteral("/pel-bench-fbroot"));
    // Messages of the work are answered, never shown.
    MessageDialog::setAnswerer([](int, const QString &, const QString &) { return int(MsgYes); });

    // --window: only the runs as the windows make them (the comparison with gbak left out).
    const bool windowOnly = app.arguments().contains(QStringLiteral("--window"));
    const bench::BigCompany company = bench::bigCompany(100000);
    // The statistics the program keeps (its opening refreshes stale ones) measure the progress.
    IndexStatistics::refreshFile(company.path, {});
    std::printf("backup: company %s (%.0f MB)%s\n", qPrintable(company.path), megabytes(company.path),
                company.buildSeconds > 0 ? qPrintable(QStringLiteral(", built in %1 s").arg(company.buildSeconds, 0, 'f', 1))
                                         : "");
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/pel-bench-backup-XXXXXX"));
    AdminContext ctx;
    ctx.workDir = dir.filePath(QStringLiteral("work"));
    ctx.dataDir = dir.filePath(QStringLiteral("data"));
    ctx.workingDate = 14030512;
    QDir().mkpath(ctx.dataDir);
    const QString target = dir.filePath(QStringLiteral("target"));
    QDir().mkpath(target);

    BackupRequest b;
    b.database = company.path;
    b.shortName = QStringLiteral("BIG");
    b.targetFolder = target;
    b.silent = true;
    QString file;
    QString restoredTarget;
    if (windowOnly) {
        file = CompanyBackup(ctx).run(b).files.value(0);
        restoredTarget = CompanyRestore(ctx).run({file, true, false, QString()}).target;
        if (file.isEmpty() || restoredTarget.isEmpty())
            throw std::runtime_error("the backup or restore failed");
    } else {
    // Backup: gbak first (a warm file for both), then the program.
    const QString gbakFile = dir.filePath(QStringLiteral("gbak.fbk"));
    gbak({QStringLiteral("-b"), company.path, gbakFile});
    QFile::remove(gbakFile);
    const double gbakBackup = gbak({QStringLiteral("-b"), company.path, gbakFile});

    QElapsedTimer t;
    t.start();
    int lines = 0;
    CompanyBackup backup(ctx);
    backup.onLine = [&](const QString &) { ++lines; };
    const BackupOutcome done = backup.run(b);
    const double ours = seconds(t);
    if (!done.ok)
        throw std::runtime_error("the program's backup failed");
    file = done.files.value(0);

    t.restart();
    const QString serviceFile = dir.filePath(QStringLiteral("service.fbk"));
    fb::ServiceManager().backup(company.path, {{serviceFile, 0}});
    const double serviceOnly = seconds(t);

    std::printf("backup: gbak -b %.2f s (%.0f MB); program %.2f s (%.0f MB, %d progress lines, copied into the "
                "chosen folder; the service alone, another run: %.2f s); ratio %.2f (goal <= 1.2)\n",
                gbakBackup, megabytes(gbakFile), ours, megabytes(file), lines, serviceOnly, ours / gbakBackup);

    // Volumes of 1,440,000 bytes: a measuring backup, then the set.
    t.restart();
    BackupRequest v = b;
    v.volumes = true;
    v.targetFolder = dir.filePath(QStringLiteral("volumes"));
    QDir().mkpath(v.targetFolder);
    const BackupOutcome set = CompanyBackup(ctx).run(v);
    std::printf("backup: in volumes %.2f s, %d volumes of at most %lld bytes (%s)\n", seconds(t), int(set.files.size()),
                BackupFiles::VolumeLimit, set.ok ? "done" : "FAILED");
    for (const QString &f : set.files)
        QFile::remove(f);

    // Restore: gbak -c, then the program (beside the target, then the swap).
    const QString gbakDb = dir.filePath(QStringLiteral("gbak.fdb"));
    const double gbakRestore = gbak({QStringLiteral("-c"), gbakFile, gbakDb});
    QFile::remove(gbakDb);
    QFile::remove(serviceFile);

    t.restart();
    const RestoreOutcome r = CompanyRestore(ctx).run({file, true, false, QString()});
    const double oursRestore = seconds(t);
    if (!r.ok)
        throw std::runtime_error("the program's restore failed");
    std::printf("restore: gbak -c %.2f s; program %.2f s; ratio %.2f (goal <= 1.2)\n", gbakRestore, oursRestore,
                oursRestore / gbakRestore);

    // Over the existing database: the old file moves into the dated keeping folder.
    t.restart();
    const RestoreOutcome again = CompanyRestore(ctx).run({file, true, false, QString()});
    std::printf("restore: over the existing database %.2f s (kept in %s)\n", seconds(t), qPrintable(again.keptFile));
    std::printf("restore: %lld voucher rows restored (of %lld)\n", vouchersIn(r.target),
                qint64(company.vouchers) * company.rowsPerVoucher);
    restoredTarget = r.target;
    }

    // As the windows run them: the service on a worker thread, this thread serving events.
    {
        EventWatch w;
        CompanyBackup watched(ctx);
        watched.onProgress = [&](double f) { w.progress(f); };
        watched.cancelRequested = [] { return false; };
        const BackupOutcome o = watched.run(b);
        reportWatch("backup from the window", w, w.seconds());
        if (!o.ok)
            throw std::runtime_error("the watched backup failed");
    }
    {
        EventWatch w;
        CompanyRestore watched(ctx);
        watched.onProgress = [&](double f) { w.progress(f); };
        watched.cancelRequested = [] { return false; };
        const RestoreOutcome o = watched.run({file, true, false, QString()});
        reportWatch("restore from the window", w, w.seconds());
        if (!o.ok)
            throw std::runtime_error("the watched restore failed");
    }

    // Cancel half-way: no backup file anywhere; the company's database as it was.
    {
        const QString cancelTarget = dir.filePath(QStringLiteral("cancelled"));
        QDir().mkpath(cancelTarget);
        BackupRequest c = b;
        c.targetFolder = cancelTarget;
        double reached = 0;
        CompanyBackup stopped(ctx);
        stopped.onProgress = [&](double f) { reached = f; };
        stopped.cancelRequested = [&] { return reached >= 0.5; };
        const QStringList workBefore = QDir(ctx.backupWorkDir()).entryList(QDir::Files);
        const BackupOutcome o = stopped.run(c);
        // Files the stopped run made: new ones in the work folder, any in the chosen one.
        int left = int(QDir(cancelTarget).entryList(QDir::Files).size());
        for (const QString &name : QDir(ctx.backupWorkDir()).entryList(QDir::Files))
            left += workBefore.contains(name) ? 0 : 1;
        bench::goal(QStringLiteral("backup cancelled at %1: files left").arg(reached, 0, 'f', 2),
                    QString::number(left) + (o.cancelled ? QString() : QStringLiteral(" (not stopped)")),
                    QStringLiteral("0"), o.cancelled && left == 0);
    }
    {
        const qint64 before = vouchersIn(restoredTarget);
        double reached = 0;
        CompanyRestore stopped(ctx);
        stopped.onProgress = [&](double f) { reached = std::max(reached, f); }; // 0 again before the stop is told
        stopped.cancelRequested = [&] { return reached >= 0.5; };
        const RestoreOutcome o = stopped.run({file, true, false, QString()});
        // The restore's own file or folder (".restoring-<pid>") left in the data folder.
        bool halfMadeLeft = false;
        for (const QString &e : QDir(ctx.dataDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            halfMadeLeft = halfMadeLeft || e.contains(QLatin1String("restoring"));
        const qint64 after = vouchersIn(restoredTarget);
        bench::goal(QStringLiteral("restore cancelled at %1: company untouched (rows before/after, half-made file)")
                        .arg(reached, 0, 'f', 2),
                    QStringLiteral("%1/%2, %3%4").arg(before).arg(after)
                        .arg(halfMadeLeft ? QStringLiteral("left") : QStringLiteral("none"))
                        .arg(o.cancelled ? QString() : QStringLiteral(" (not stopped)")),
                    QStringLiteral("same rows, none"), o.cancelled && before == after && !halfMadeLeft);
    }
    std::printf("machine load while measuring: %s", qPrintable(QString::fromLatin1([] {
        QFile f(QStringLiteral("/proc/loadavg"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?\n");
    }())));
    return 0;
}
