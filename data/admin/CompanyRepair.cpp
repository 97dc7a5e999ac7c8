/*
 * Runs validation, backup and restore in turn on a chosen company database and gathers what each
 * achieved in one RepairOutcome. A refused choice or password ends the run before stage one; after
 * that a stage's failure is recorded and the run goes on to the closing message. The backup is
 * tried even when validation fails, but the restore needs the backup's file.
 */
#include "data/admin/CompanyRepair.h"

#include "data/SessionIdentity.h"
#include "data/admin/AdminChecks.h"
#include "data/admin/BackupFiles.h"
#include "data/admin/ChosenCompany.h"
#include "data/admin/CompanyBackup.h"
#include "data/admin/CompanyRestore.h"
#include "data/fb/DbErrorLog.h"
#include "shell/BackgroundWork.h"
#include "shell/LogCategories.h"
#include "data/fb/Services.h"
#include "shell/MessageDialog.h"

#include <QDir>
#include <QFileInfo>

CompanyRepair::CompanyRepair(AdminContext context) : ctx_(std::move(context)) {}

RepairOutcome CompanyRepair::run(const RepairRequest &r)
{
    RepairOutcome o;
    ChosenCompany chosen;
    if (!chosen.choose(ctx_, r.caption, r.supervisor))
        return o;
    const QString name = chosen.row.SNam.trimmed();
    if (closeDatabase)
        closeDatabase();
    {
        fb::Attachment db;
        if (!AdminChecks::supervisorGate(ctx_, db, chosen.file, name, r.supervisor, r.password,
                                         QStringLiteral("امكان بازكردن بانک اطلاعاتی وجود ندارد !")))
            return o;
        // The password check's attachment is let go here, because the validation needs the
        // database to itself.
        db.detach();
    }
    // Tells a refusal from a failed repair: a refused run returns with this false and message
    // empty.
    o.started = true;
    auto stage = [&](int n, const QString &text) {
        if (onStage)
            onStage(n, text);
    };

    stage(1, QStringLiteral("مرحله اول: ترمیم اطلاعات با استفاده از برنامه GFIX ..."));
    try {
        // On a worker thread with its own service handle: the window stays responsive.
        fb::ValidationReport found;
        const fb::Credentials credentials = ctx_.credentials;
        const QString database = ctx_.database(chosen.file);
        // The lambda captures found and the locals by reference, and found is read as soon as run
        // returns, so the worker must be done by then.
        BackgroundWork::run([&](BackgroundWork &) { found = fb::ServiceManager(credentials).mend(database); });
        qCInfo(lcAdministration).noquote() << "repair of" << database << "- mend found" << found.errors() << "errors,"
                                           << found.warnings() << "warnings";
        o.errorsFound = found.errors();
        o.warningsFound = found.warnings();
        // Set last, so an error from the mend leaves it false and both counts at 0.
        o.mended = true;
    } catch (const fb::DbError &e) {
        fb::logDbError(e, QStringLiteral("repair (mend)"));
        // The backup below may still save what can be read.
    }

    stage(2, QStringLiteral("مرحله دوم: ایجاد خودکار پشتیبان اطلاعاتی..."));
    const QString folder = BackupFiles::repairBackupFolder(ctx_.dataDir, ctx_.workingDate);
    if (!QDir().mkpath(folder)) {
        // backedUp stays false here, which skips stage three but still leads to the report.
        ctx_.message(QStringLiteral("برنامه در تهيه پشتيبان خودکار با مشکل مواجه شد"), MsgErrorIn);
    } else {
        Session().Label_Alias = name;
        BackupRequest b;
        b.database = ctx_.database(chosen.file);
        b.shortName = name;
        b.targetFolder = folder;
        b.silent = true;
        // Read past what the first stage marked as broken.
        b.options.ignoreChecksums = b.options.ignoreLimbo = b.options.noGarbageCollect = true;
        CompanyBackup backup(ctx_);
        backup.onLine = onLine;
        const BackupOutcome done = backup.run(b);
        o.backedUp = done.ok;
        // The first file is enough for the restore, which looks for the other volumes beside it.
        // An empty list gives an empty name, and the test below then skips stage three.
        o.backupFile = done.files.value(0);
    }

    if (o.backedUp && QFileInfo::exists(o.backupFile)) {
        stage(3, QStringLiteral("مرحله سوم: بازیابی خودکار پشتیبان اطلاعاتی..."));
        CompanyRestore restore(ctx_);
        restore.onLine = onLine;
        restore.openTables = openTables;
        RestoreRequest rr;
        rr.backupFile = o.backupFile;
        // Drops the restore's confirmations and closing notice, and a missing volume ends it
        // without a question. The password is still checked, against the damaged database or, when
        // that does not open, against the restored copy.
        rr.silent = true;
        rr.password = r.password;
        const RestoreOutcome done = restore.run(rr);
        o.restored = done.ok;
        o.keptFile = done.keptFile;
    }

    stage(4, QStringLiteral("پایان عملیات ترمیم بانک اطلاعاتی"));
    o.message = report(o);
    ctx_.message(o.message, o.complete() ? MsgNotice : MsgErrorIn);
    return o;
}

QString CompanyRepair::report(const RepairOutcome &o)
{
    const QString done = QStringLiteral("انجام شد");
    const QString failed = QStringLiteral("با مشکل مواجه شد");
    const QString skipped = QStringLiteral("انجام نشد");
    QStringList lines;
    lines << (o.complete() ? QStringLiteral("ترمیم بانک اطلاعاتی به پایان رسید!")
                           : QStringLiteral("ترمیم بانک اطلاعاتی کامل نشد!"));
    QString first = QStringLiteral("مرحله اول (ترمیم): ") + (o.mended ? done : failed);
    // The error count appears only after a mend that worked; warnings are left out of the text.
    if (o.mended)
        first += o.errorsFound > 0
                     ? QStringLiteral("، تعداد خطاهای یافت شده: ") + QString::number(o.errorsFound)
                     : QStringLiteral("، خطایی یافت نشد");
    lines << first;
    lines << QStringLiteral("مرحله دوم (پشتیبان): ") + (o.backedUp ? done + QStringLiteral(" (") + o.backupFile + u')' : failed);
    // backedUp true with restored false reads as failed; both false reads as not done, since stage
    // three never started.
    lines << QStringLiteral("مرحله سوم (بازیابی): ") + (o.restored ? done : o.backedUp ? failed : skipped);
    if (!o.keptFile.isEmpty())
        lines << QStringLiteral("فایل قبلی بانک اطلاعاتی در ") + o.keptFile + QStringLiteral(" نگهداری شد");
    return lines.join(u'\n');
}
