// Backup and restore of a company of 100,000 vouchers of 10 rows through the
// program (the service manager in this process, the files kept and copied as
// the administration does) beside the engine's own gbak tool on the same
// file. Goal: the program within 1.2 x gbak -b and gbak -c.
#include "bench/BenchCompany.h"
#include "data/admin/BackupFiles.h"
#include "data/admin/CompanyBackup.h"
#include "data/admin/CompanyRestore.h"
#include "data/fb/Services.h"
#include "shell/MessageDialog.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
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

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // no window is shown
    QApplication app(argc, argv);
    fb::prepareEngine(QDir::tempPath() + QStringLiteral("/pel-bench-fbroot"));
    // Messages of the work are answered, never shown.
    MessageDialog::setAnswerer([](int, const QString &, const QString &) { return int(MsgYes); });

    const bench::BigCompany company = bench::bigCompany(100000);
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

    // Backup: gbak first (a warm file for both), then the program.
    const QString gbakFile = dir.filePath(QStringLiteral("gbak.fbk"));
    gbak({QStringLiteral("-b"), company.path, gbakFile});
    QFile::remove(gbakFile);
    const double gbakBackup = gbak({QStringLiteral("-b"), company.path, gbakFile});

    BackupRequest b;
    b.database = company.path;
    b.shortName = QStringLiteral("BIG");
    b.targetFolder = target;
    b.silent = true;
    QElapsedTimer t;
    t.start();
    int lines = 0;
    CompanyBackup backup(ctx);
    backup.onLine = [&](const QString &) { ++lines; };
    const BackupOutcome done = backup.run(b);
    const double ours = seconds(t);
    if (!done.ok)
        throw std::runtime_error("the program's backup failed");
    const QString file = done.files.value(0);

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
    return 0;
}
