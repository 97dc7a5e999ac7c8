#include "data/admin/CompanyRestore.h"
#include "shell/PrivateFiles.h"

#include "data/company/IndexStatistics.h"

#include "data/SessionIdentity.h"
#include "data/admin/AdminChecks.h"
#include "data/admin/AdminFiles.h"
#include "data/admin/BackupFiles.h"
#include "data/admin/DatabaseFiles.h"
#include "data/admin/RestoreCheck.h"
#include "data/fb/DbErrorLog.h"
#include "data/fb/Services.h"
#include "data/admin/ServiceWork.h"
#include "shell/BackgroundWork.h"
#include "shell/LogCategories.h"
#include "shell/MessageDialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using BackupFiles::joinPath;

CompanyRestore::CompanyRestore(AdminContext context) : ctx_(std::move(context)) {}

QStringList CompanyRestore::backupSet(const QString &chosen, bool silent)
{
    const BackupFiles::VolumeHead head = BackupFiles::readVolumeHead(chosen);
    if (!head.isVolume)
        return {chosen};
    const QFileInfo info(chosen);
    QString base = info.fileName();
    base.remove(QRegularExpression(QStringLiteral("\\.[gG][0-9]+$")));
    QStringList set;
    for (int i = 1; i <= head.total; ++i) {
        const QString name = BackupFiles::volumeFileName(base, i);
        for (;;) {
            const QString found = BackupFiles::findAnyCase(info.absolutePath(), name);
            QString problem;
            if (found.isEmpty()) {
                problem = QStringLiteral(" در پوشه وجود ندارد ، لطفا پوشه را تصحيح نمائيد ، ادامه ؟");
            } else {
                const BackupFiles::VolumeHead h = BackupFiles::readVolumeHead(found);
                if (h.isVolume && h.number == i && h.total == head.total && h.stamp == head.stamp) {
                    set << found;
                    break;
                }
                problem = QStringLiteral(" از همين پشتيبان نيست ، لطفا پوشه را تصحيح نمائيد ، ادامه ؟");
            }
            if (silent
                || ctx_.message(QStringLiteral("فايل ") + joinPath(info.absolutePath(), name) + problem, MsgWarningAsk)
                       == MsgNo)
                return {};
        }
    }
    return set;
}

RestoreOutcome CompanyRestore::run(const RestoreRequest &r)
{
    RestoreOutcome out;
    if (!ctx_.settingsProblem.isEmpty()) {
        ctx_.message(ctx_.settingsProblem, MsgErrorIn);
        return out;
    }
    if (r.backupFile.trimmed().isEmpty() || !QFileInfo(r.backupFile).isFile()) {
        ctx_.message(QStringLiteral("ابتدا محل فايل پشتيبان را مشخص نمائيد"), MsgErrorIn);
        return out;
    }
    if (r.companyOpen) {
        ctx_.message(QStringLiteral("قبل از ادامه بايد اطلاعات بسته شود"), MsgErrorIn);
        return out;
    }
    const QString name = BackupFiles::companyNameOfBackup(r.backupFile);
    if (!BackupFiles::isSafeFileName(name)) {
        ctx_.message(QStringLiteral(" نام فايل اطلاعاتي صحيح نيست "), MsgErrorIn);
        return out;
    }
    out.target = ctx_.databaseFile(name);
    const bool targetExists = QFileInfo::exists(out.target);
    // A database others work in cannot be replaced: said before any question.
    if (targetExists && AdminChecks::otherAttachments(ctx_.database(out.target), ctx_.credentials) > 0) {
        ctx_.message(AdminChecks::inUseText(name), MsgErrorIn);
        return out;
    }
    // The file is looked at before anything is asked: it is restored into a
    // file of its own beside the company's database and checked whole; the
    // company's database stays as it is until then, and after any refusal.
    const QStringList set = backupSet(r.backupFile, r.silent);
    if (set.isEmpty())
        return out;
    out.started = true;

    if (!QDir().mkpath(ctx_.dataDir)) {
        ctx_.message(QStringLiteral("سيستم نميتواند دايركتوري ") + ctx_.dataDir + QStringLiteral(" را ايجاد نمايد"),
                     MsgErrorIn);
        return out;
    }
    const QString restored = joinPath(ctx_.dataDir, name + QStringLiteral(".restoring.gdb"));
    QFile::remove(restored);
    if (!restoreWhole(set, restored, targetExists ? ctx_.database(out.target) : QString(), out))
        return out;
    if (!r.silent) {
        const bool go =
            ctx_.message(QStringLiteral(" بازيابي فايل پشتيبان "), MsgConfirmAsk) != MsgNo
            && (!targetExists
                || (ctx_.message(QStringLiteral("فايل مشابه در حال حاضر وجود دارد ، در صورت ادامه فايل مذكور جايگزين خواهد شد ، ادامه ؟"),
                                 MsgWarningAsk)
                        != MsgNo
                    && ctx_.message(QStringLiteral("آخرين هشدار ،  در صورت ادامه اطلاعات شركت با نام ") + name
                                        + QStringLiteral(".GDB جايگزين خواهد شد ، ادامه ؟"),
                                    MsgWarningAsk)
                           != MsgNo));
        if (!go) {
            QFile::remove(restored);
            return out;
        }
    }
    // The supervisor of the database being replaced must agree; a database
    // that does not open (or none) leaves the check to the restored copy.
    std::optional<bool> allowed;
    if (targetExists && !(allowed = supervisorAllows(out.target, r.password)).value_or(true)) {
        QFile::remove(restored);
        return out;
    }
    Session().Label_Alias = name;
    if (!allowed) {
        const std::optional<bool> ok = supervisorAllows(restored, r.password);
        if (!ok)
            ctx_.message(QStringLiteral("امكان بازكردن بانک اطلاعاتی وجود ندارد !"), MsgErrorIn);
        if (!ok.value_or(false)) {
            QFile::remove(restored);
            return out;
        }
    }
    if (openTables && !openTables(ctx_.database(restored))) {
        QFile::remove(restored);
        out.serverError = QStringLiteral("the restored tables did not open");
        ctx_.message(QStringLiteral("بازيابي پشتيبان با مشكل مواجه شد"), MsgPlainError);
        return out;
    }
    if (!swapIn(restored, out.target, out)) {
        QFile::remove(restored);
        return out;
    }
    out.ok = true;
    if (!r.silent) {
        QString notice = QStringLiteral("بازيابي  پشتيبان به پايان رسيد");
        if (!out.keptFile.isEmpty())
            notice += QStringLiteral("\nفايل قبلي بانك اطلاعاتي در ") + QDir::toNativeSeparators(out.keptFile)
                      + QStringLiteral(" نگهداري مي شود");
        ctx_.message(notice, MsgNotice);
    }
    return out;
}

bool CompanyRestore::restoreWhole(const QStringList &set, const QString &restored, const QString &current,
                                  RestoreOutcome &out)
{
    const fb::Credentials credentials = ctx_.companyOwner();
    const QString into = ctx_.database(restored);
    RestoreLog log;
    QString lacking;
    try {
        qCInfo(lcAdministration).noquote() << "restore of" << set.join(QStringLiteral(", ")) << "for" << out.target;
        BackgroundWork::run(
            [&](BackgroundWork &work) {
                // The company's tables as its current database holds them measure the work.
                fb::ServiceProgress progress(fb::ServiceProgress::Kind::Restore,
                                             current.isEmpty() ? fb::ServiceProgress::Measure()
                                                               : ServiceWork::measureOf(current, credentials));
                fb::ServiceRun run = ServiceWork::measuredRun(work, progress, onLine, onProgress);
                run.onLine = [&log, shown = run.onLine](const QString &line) {
                    log.take(line);
                    shown(line);
                };
                if (!cancelRequested)
                    run.cancelRequested = {};
                fb::ServiceManager(credentials).restore(set, into, {}, run);
                // The whole backup, or nothing: what the output named must be there.
                {
                    fb::Attachment db;
                    db.attach(into, credentials);
                    lacking = RestoreCheck::missing(db, log);
                    if (lacking.isEmpty())
                        ctx_.grantWorkstationRights(db); // the backup may hold none, or an older owner's
                    db.detach();
                }
                if (!lacking.isEmpty())
                    return;
                // Measured again, whatever the backup's engine left in the catalogue.
                try {
                    IndexStatistics::refreshFile(restored, credentials);
                } catch (const fb::DbError &) {
                }
                if (onProgress)
                    work.post([this] { onProgress(1.0); });
            },
            cancelRequested);
    } catch (const fb::ServiceCancelled &) {
        qCInfo(lcAdministration) << "restore stopped by the user; the company's database is as it was";
        QFile::remove(restored);
        out.cancelled = true;
        ctx_.message(QStringLiteral("عمليات بازيابي پشتيبان متوقف شد"), MsgNotice);
        return false;
    } catch (const fb::DbError &e) {
        fb::logDbError(e, QStringLiteral("restore"));
        if (log.hasErrors())
            qCWarning(lcAdministration).noquote() << "restore output:" << log.errorText();
        QFile::remove(restored);
        out.serverError = e.text();
        ctx_.message(QStringLiteral("بازيابي پشتيبان با مشكل مواجه شد") + u'\n' + RestoreCheck::failureText(log, &e),
                     MsgPlainError);
        return false;
    }
    if (!lacking.isEmpty()) {
        qCWarning(lcAdministration).noquote() << "restore of" << set.join(QStringLiteral(", "))
                                              << "did not finish whole:" << lacking;
        QFile::remove(restored);
        out.serverError = lacking;
        ctx_.message(QStringLiteral("بازيابي پشتيبان با مشكل مواجه شد") + u'\n' + RestoreCheck::failureText(log, nullptr),
                     MsgPlainError);
        return false;
    }
    if (ctx_.server.isEmpty())
        PrivateFiles::restrict(restored); // the server road's files are the server's (0660)
    return true;
}

std::optional<bool> CompanyRestore::supervisorAllows(const QString &database, const QString &password)
{
    // The database part on the worker (a big file's attachment may take a
    // moment), the answer with its messages here.
    std::optional<AdminChecks::Supervisor> check;
    const QString supervisor = SupervisorName();
    BackgroundWork::run([&](BackgroundWork &) {
        try {
            fb::Attachment db;
            db.attach(ctx_.database(database), ctx_.companyOwner());
            check = AdminChecks::checkSupervisor(db, supervisor, password, /*storeHash=*/false);
        } catch (const fb::DbError &) {
        }
    });
    if (!check)
        return std::nullopt;
    return AdminChecks::supervisorAccepted(ctx_, *check);
}

bool CompanyRestore::swapIn(const QString &restored, const QString &target, RestoreOutcome &out)
{
    const QString name = QFileInfo(target).completeBaseName();
    const QString moveFailed = QStringLiteral(
        "انتقال فايل موجود به پوشه پشتيبان با مشكل مواجه شد، براي بازيابي پشتيبان ابتدا بايد فايل موجود بصورت دستي به محل ديگري منتقل شود");
    if (QFileInfo::exists(target)) {
        const QString keep = BackupFiles::keepingFolder(ctx_.dataDir, ctx_.workingDate);
        if (keep.isEmpty() || !QDir().mkpath(keep)) {
            ctx_.message(moveFailed, MsgErrorIn);
            return false;
        }
        out.keptFile = joinPath(keep, QFileInfo(target).fileName());
        // The engine's shutdown and the move on the worker: the window stays responsive.
        DatabaseFiles::Move moved = DatabaseFiles::Move::Failed;
        BackgroundWork::run([&](BackgroundWork &) { moved = DatabaseFiles::moveAside(ctx_, target, out.keptFile); });
        if (moved != DatabaseFiles::Move::Moved) {
            QDir().rmdir(keep);
            out.keptFile.clear();
            ctx_.message(moved == DatabaseFiles::Move::InUse ? AdminChecks::inUseText(name) : moveFailed, MsgErrorIn);
            return false;
        }
    }
    if (!AdminFiles::moveFile(restored, target)) {
        if (!out.keptFile.isEmpty())
            AdminFiles::moveFile(out.keptFile, target);
        out.keptFile.clear();
        ctx_.message(QStringLiteral("سيستم نميتواند فايل ") + target + QStringLiteral(" را ايجاد نمايد"), MsgPlainError);
        return false;
    }
    return true;
}
