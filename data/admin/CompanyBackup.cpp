/*
 * Makes a backup of one company database and brings it to the folder the user chose. run() checks
 * the request, has serviceBackup() or backupVolumes() write into the work folder, then hands each
 * file to copyOut(). The engine's work goes to a worker thread, and the outcome object travels
 * through the private methods, gathering the cancel flag and error text. The methods that fail
 * show their own message, so run() simply returns when they come back empty.
 */
#include "data/admin/CompanyBackup.h"
#include "shell/PrivateFiles.h"

#include "data/admin/AdminFiles.h"
#include "data/admin/ServiceWork.h"
#include "shell/BackgroundWork.h"
#include "shell/LogCategories.h"
#include "data/fb/DbErrorLog.h"
#include "shell/MessageDialog.h"

#include "data/fb/Engine.h"

#include <ibase.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using BackupFiles::joinPath;

namespace {

const QString kRetryCopy = QStringLiteral("كپي فايل با مشكل مواجه شد مجددا سعي شود ؟");

// Settles two things: whose credentials the backup uses, and whether a refused sign-in is
// explained as a server matter.
bool servedByServer(const QString &database) { return !fb::ConnectionTarget::parse(database).isEmbedded(); }

// The engine refused the sign-in, or the backup to a user who does not own
// the database.
bool refusedToThisUser(const fb::DbError &e)
{
    return e.hasCode(isc_login) || e.hasCode(isc_no_priv) || e.hasCode(isc_adm_task_denied);
}

} // namespace

CompanyBackup::CompanyBackup(AdminContext context) : ctx_(std::move(context)) {}

QString CompanyBackup::serverBackupRefusal()
{
    return QStringLiteral("تهيه پشتيبان از اطلاعات شركتي كه روي سرور قرار دارد تنها از دستگاه فايل سرور و با رمز عبور مدير "
                          "بانك اطلاعاتي در تنظيمات برنامه امکان پذير مي باشد");
}

const fb::Credentials &CompanyBackup::backupUser(const QString &database) const
{
    return servedByServer(database) ? ctx_.credentials : ctx_.companyOwner();
}

BackupOutcome CompanyBackup::run(const BackupRequest &r)
{
    BackupOutcome out;
    const QString base = BackupFiles::backupName(r.shortName);
    if (base.isEmpty()) {
        ctx_.message(QStringLiteral("نام بانك اطلاعاتي وارد نشده است"), MsgErrorIn);
        return out;
    }
    if (!BackupFiles::isSafeFileName(base)) {
        ctx_.message(QStringLiteral(" نام فايل اطلاعاتي صحيح نيست "), MsgErrorIn);
        return out;
    }
    if (r.targetFolder.trimmed().isEmpty()) {
        ctx_.message(QStringLiteral("ابتدا محل ايجاد فايل پشتيبان را مشخص نمائيد"), MsgErrorIn);
        return out;
    }
    if (servedByServer(r.database) && backupUser(r.database).password.isEmpty()) {
        // The engine would refuse it: say why before any file is made.
        qCInfo(lcAdministration).noquote() << "backup of" << r.database << "refused: no administrator's password";
        ctx_.message(serverBackupRefusal(), MsgPlainError);
        return out;
    }
    const QString work = ctx_.backupWorkDir();
    if (!QDir().mkpath(work)) {
        ctx_.message(QStringLiteral("سيستم نميتواند دايركتوري ") + work + QStringLiteral(" را ايجاد نمايد"), MsgErrorIn);
        return out;
    }
    const QString target = r.targetFolder.trimmed();
    const QString firstName = BackupFiles::volumeFileName(base, 1);
    // Tested before the engine starts, so that a folder that cannot be written to is reported at
    // once and not after a long backup.
    if (!AdminFiles::canWriteIn(target)) {
        ctx_.message(QStringLiteral("سيستم نميتواند فايل ") + joinPath(target, firstName) + QStringLiteral(" را ايجاد نمايد"),
                     MsgPlainError);
        return out;
    }
    // When both are the same folder, the engine writes straight into its final place and copyOut()
    // is skipped below.
    const bool sameFolder = AdminFiles::sameFolder(work, target);

    QStringList made; // in the work folder
    if (r.volumes) {
        made = backupVolumes(r, work, base, out);
    } else {
        const QString file = joinPath(work, firstName);
        // Backing up straight into the chosen folder: the earlier copy moves aside first.
        if (sameFolder && !AdminFiles::moveOlderCopyAside(work, base)) {
            ctx_.message(QStringLiteral("سيستم نميتواند فايل ") + file + QStringLiteral(" را ايجاد نمايد"), MsgPlainError);
            return out;
        }
        if (serviceBackup(r.database, {{file, 0}}, r.options, out))
            made << file;
    }
    // The message has been shown by then; out carries the cancel flag or the error text, and ok is
    // still false.
    if (made.isEmpty())
        return out;

    for (const QString &file : made) {
        PrivateFiles::restrict(file); // the whole company with its password hashes
        const QString name = QFileInfo(file).fileName();
        // If the user gives up at a later volume, out.files keeps the ones already copied while ok
        // stays false, so callers must test ok first.
        if (!sameFolder && !copyOut(file, target, base, name, r.volumes))
            return out; // the user gave up: the backup stays in the work folder
        out.files << joinPath(target, name);
    }
    out.ok = true;
    if (!r.silent) {
        if (r.volumes)
            ctx_.message(QStringLiteral("تهيه پشتيبان به پايان رسيد "), MsgNotice);
        else
            ctx_.message(QStringLiteral("تهيه پشتيبان به پايان رسيد، فايل پشتيبان با نام (") + out.files.value(0)
                             + QStringLiteral(") ايجاد شد"),
                         MsgNotice);
    }
    return out;
}

bool CompanyBackup::serviceBackup(const QString &database, const std::vector<fb::BackupVolume> &files,
                                  const fb::BackupOptions &options, BackupOutcome &out, double from, double to)
{
    const fb::Credentials credentials = backupUser(database);
    // An exception thrown in the worker surfaces from BackgroundWork::run() on this thread, which
    // is why the messages can be shown in the handlers below.
    try {
        qCInfo(lcAdministration).noquote() << "backup of" << database << "into" << files.front().path;
        BackgroundWork::run(
            [&](BackgroundWork &work) {
                fb::ServiceProgress progress(fb::ServiceProgress::Kind::Backup,
                                             ServiceWork::measureOf(database, credentials));
                fb::ServiceRun run = ServiceWork::measuredRun(work, progress, onLine, onProgress, from, to);
                // Without a caller's cancelRequested there is nothing to poll, so the run's own
                // hook is emptied.
                if (!cancelRequested)
                    run.cancelRequested = {};
                fb::ServiceManager(credentials).backup(database, files, options, run);
                // Closes this run's share of the bar at exactly `to`, which is captured by value
                // because the posted call may run after this lambda has ended.
                if (onProgress)
                    work.post([this, to] { onProgress(to); });
            },
            cancelRequested);
        return true;
    } catch (const fb::ServiceCancelled &) {
        qCInfo(lcAdministration) << "backup stopped by the user";
        out.cancelled = true;
        ctx_.message(QStringLiteral("عمليات تهيه پشتيبان متوقف شد"), MsgNotice);
    } catch (const fb::DbError &e) {
        fb::logDbError(e, QStringLiteral("backup"));
        out.serverError = e.text();
        if (servedByServer(database) && refusedToThisUser(e))
            ctx_.message(serverBackupRefusal(), MsgPlainError);
        else
            ctx_.message(QStringLiteral("تهيه پشتيبان با مشكل مواجه شد") + u'\n' + e.text(), MsgPlainError);
    }
    // Reached after a stop and after an engine error alike: no partial file of the set stays. A
    // volume that was never written is simply not there to remove.
    for (const fb::BackupVolume &f : files)
        QFile::remove(f.path);
    return false;
}

QStringList CompanyBackup::backupVolumes(const BackupRequest &r, const QString &work, const QString &base,
                                         BackupOutcome &out)
{
    // A one-file backup measures how many volumes the set needs.
    const QString measure = joinPath(work, base + QStringLiteral(".g00"));
    QFile::remove(measure);
    // Measuring fills the first half of the progress and writing the set the second. The size 0
    // goes with a single-file backup, as in run().
    if (!serviceBackup(r.database, {{measure, 0}}, r.options, out, 0, 0.5))
        return {};
    qint64 size = QFileInfo(measure).size();
    QFile::remove(measure);

    // gbak lets the last file grow past its limit: when the database grew
    // since the measure, the set is made again with more volumes.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int count = BackupFiles::volumesNeeded(size, r.volumeLimit);
        std::vector<fb::BackupVolume> set;
        QStringList paths;
        for (int i = 1; i <= count; ++i) {
            const QString p = joinPath(work, BackupFiles::volumeFileName(base, i));
            QFile::remove(p);
            set.push_back({p, r.volumeLimit});
            paths << p;
        }
        if (!serviceBackup(r.database, set, r.options, out, 0.5, 1))
            return {};
        // Only the last file can exceed the limit, so its size alone tells whether the set fits.
        const qint64 last = QFileInfo(paths.last()).size();
        if (last <= r.volumeLimit)
            return paths;
        // Works out the real size from what was written. With 3 volumes of limit 1000, a head of
        // 24 bytes and a last file of 1500, it is 2 * 976 + 1500 = 3452, and the next attempt
        // counts its volumes from that.
        size = (count - 1) * (r.volumeLimit - BackupFiles::VolumeHeadBytes) + last;
        for (const QString &p : paths)
            QFile::remove(p);
    }
    // Three sets in a row were too small; each was removed at the end of its own attempt.
    out.serverError = QStringLiteral("the backup kept outgrowing its volumes");
    ctx_.message(QStringLiteral("تهيه پشتيبان با مشكل مواجه شد"), MsgPlainError);
    return {};
}

bool CompanyBackup::copyOut(const QString &source, const QString &folder, const QString &base, const QString &name,
                            bool volumeMode)
{
    const QString dest = joinPath(folder, name);
    for (;;) {
        // Names are compared without regard to case, so an earlier file counts as present even if
        // its name is written in other letters.
        if (AdminFiles::existsAnyCase(folder, name)) {
            if (!volumeMode) {
                AdminFiles::moveOlderCopyAside(folder, base); // the earlier backup is kept as NAME.g02...
            } else if (ctx_.message(QStringLiteral("فايل پشتيبان ") + dest
                                        + QStringLiteral(" در پوشه مقصد وجود دارد ، فايل مذكور پاك شود ؟"),
                                    MsgWarningAsk)
                       != MsgNo) {
                AdminFiles::removeAnyCase(folder, name); // a volume of an earlier set
            }
        }
        // Looked up again because the step above may have failed or the user may have kept the
        // file. In either case the copy is not tried, and the retry question follows.
        if (!AdminFiles::existsAnyCase(folder, name) && AdminFiles::copyWhole(source, dest))
            return true;
        // Any answer but No starts over from the existence check, so a file still in the way is
        // dealt with again. No makes run() stop, leaving the backup in the work folder.
        if (ctx_.message(kRetryCopy, MsgWarningAsk) == MsgNo)
            return false;
    }
}
