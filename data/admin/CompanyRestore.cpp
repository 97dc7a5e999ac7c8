#include "data/admin/CompanyRestore.h"
#include "shell/PrivateFiles.h"

#include "data/company/IndexStatistics.h"

#include "data/SessionIdentity.h"
#include "data/admin/AdminChecks.h"
#include "data/admin/AdminFiles.h"
#include "data/admin/BackupFiles.h"
#include "data/admin/DatabaseFiles.h"
#include "data/admin/RestoreCheck.h"
#include "data/session/CompanyDatabaseKind.h"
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

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using BackupFiles::joinPath;

namespace {

// The embedded engine makes every database file it creates 0660. A restore is
// therefore built in a folder of its own that only this user can enter
// (dataDir/.restoring-<pid>), the file made private as soon as it appears,
// and the folder goes with the file whatever the outcome.
const QString kRestoringPrefix = QStringLiteral(".restoring-");

QString privateRestoringFolder(const QString &dataDir)
{
    return joinPath(dataDir, kRestoringPrefix + QString::number(::getpid()));
}

bool makePrivateFolder(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), 0700) != 0 && !QFileInfo(folder).isDir())
        return false;
    // No set-group-id inherited from the data folder: nobody else enters.
    return ::chmod(name.constData(), 0700) == 0;
}

// Folders of restores whose program was killed before it could remove them.
void removeAbandonedRestores(const QString &dataDir)
{
    const QStringList folders =
        QDir(dataDir).entryList({kRestoringPrefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &f : folders) {
        bool number = false;
        const qint64 pid = f.mid(kRestoringPrefix.size()).toLongLong(&number);
        if (!number || pid <= 0 || pid == ::getpid())
            continue;
        // Only a program that no longer runs leaves its folder to others.
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        QDir(joinPath(dataDir, f)).removeRecursively();
    }
}

} // namespace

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
    // file of its own and checked whole and to be a company of this program;
    // the company's database stays as it is until then, and after any refusal.
    const QStringList set = backupSet(r.backupFile, r.silent);
    if (set.isEmpty())
        return out;
    out.started = true;

    if (!QDir().mkpath(ctx_.dataDir)) {
        refuse(QStringLiteral("سيستم نميتواند دايركتوري ") + ctx_.dataDir + QStringLiteral(" را ايجاد نمايد"),
               MsgErrorIn);
        return out;
    }
    removeAbandonedRestores(ctx_.dataDir);
    // A server writes the file itself, beside the company's (its files are the server's, 0660).
    const QString restoringFolder = ctx_.server.isEmpty() ? privateRestoringFolder(ctx_.dataDir) : QString();
    if (!restoringFolder.isEmpty() && !makePrivateFolder(restoringFolder)) {
        refuse(QStringLiteral("سيستم نميتواند دايركتوري ") + restoringFolder + QStringLiteral(" را ايجاد نمايد"),
               MsgErrorIn);
        return out;
    }
    const QString restored = restoringFolder.isEmpty()
                                 ? joinPath(ctx_.dataDir, name + QStringLiteral(".restoring.gdb"))
                                 : joinPath(restoringFolder, name + QStringLiteral(".gdb"));
    QFile::remove(restored);
    // Whatever the outcome, nothing of the new file stays behind but the company's database.
    struct Tidy {
        QString file, folder;
        ~Tidy()
        {
            QFile::remove(file);
            if (!folder.isEmpty())
                QDir(folder).removeRecursively();
        }
    } tidy{restored, restoringFolder};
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
            refuse(QStringLiteral("امكان بازكردن بانک اطلاعاتی وجود ندارد !"), MsgErrorIn);
        if (!ok.value_or(false)) {
            QFile::remove(restored);
            return out;
        }
    }
    if (openTables && !openTables(ctx_.database(restored))) {
        QFile::remove(restored);
        out.serverError = QStringLiteral("the restored tables did not open");
        refuse(QStringLiteral("بازيابي پشتيبان با مشكل مواجه شد"), MsgPlainError);
        return out;
    }
    if (!swapIn(restored, out.target, out)) {
        QFile::remove(restored);
        return out;
    }
    if (ctx_.server.isEmpty())
        PrivateFiles::restrict(out.target); // as the data folder's files are
    out.ok = true;
    if (onProgress)
        onProgress(1.0);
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
    bool foreign = false;
    try {
        qCInfo(lcAdministration).noquote() << "restore of" << set.join(QStringLiteral(", ")) << "for" << out.target;
        BackgroundWork::run(
            [&](BackgroundWork &work) {
                // The company's tables as its current database holds them measure the work.
                fb::ServiceProgress progress(fb::ServiceProgress::Kind::Restore,
                                             current.isEmpty() ? fb::ServiceProgress::Measure()
                                                               : ServiceWork::measureOf(current, credentials));
                fb::ServiceRun run = ServiceWork::measuredRun(work, progress, onLine, onProgress);
                // The engine makes the file 0660: made private as soon as it is there.
                bool madePrivate = !ctx_.server.isEmpty();
                run.onLine = [&, shown = run.onLine](const QString &line) {
                    log.take(line);
                    if (!madePrivate)
                        madePrivate = PrivateFiles::restrict(restored);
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
                    // A whole backup of another program's database is no company of ours.
                    foreign = lacking.isEmpty() && RecogniseCompanyDatabase(db) == CompanyDatabaseKind::Foreign;
                    if (lacking.isEmpty() && !foreign)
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
                // A stop asked while the copy was checked counts as well.
                if (work.stopRequested())
                    throw fb::ServiceCancelled();
            },
            cancelRequested);
    } catch (const fb::ServiceCancelled &) {
        qCInfo(lcAdministration) << "restore stopped by the user; the company's database is as it was";
        QFile::remove(restored);
        out.cancelled = true;
        refuse(QStringLiteral("عمليات بازيابي پشتيبان متوقف شد"), MsgNotice);
        return false;
    } catch (const fb::DbError &e) {
        fb::logDbError(e, QStringLiteral("restore"));
        if (log.hasErrors())
            qCWarning(lcAdministration).noquote() << "restore output:" << log.errorText();
        QFile::remove(restored);
        out.serverError = e.text();
        refuse(QStringLiteral("بازيابي پشتيبان با مشكل مواجه شد") + u'\n' + RestoreCheck::failureText(log, &e),
                     MsgPlainError);
        return false;
    }
    if (!lacking.isEmpty()) {
        qCWarning(lcAdministration).noquote() << "restore of" << set.join(QStringLiteral(", "))
                                              << "did not finish whole:" << lacking;
        QFile::remove(restored);
        out.serverError = lacking;
        refuse(QStringLiteral("بازيابي پشتيبان با مشكل مواجه شد") + u'\n' + RestoreCheck::failureText(log, nullptr),
                     MsgPlainError);
        return false;
    }
    if (foreign) {
        qCWarning(lcAdministration).noquote() << "restore of" << set.join(QStringLiteral(", "))
                                              << "holds no company database of this program";
        QFile::remove(restored);
        out.serverError = QStringLiteral("the backup holds another program's database");
        refuse(QStringLiteral("بازيابي پشتيبان با مشكل مواجه شد") + u'\n' + RestoreCheck::foreignBackupText(),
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
    if (*check != AdminChecks::Supervisor::Matches && onProgress)
        onProgress(0.0); // the refusal that follows ends the restore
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
            refuse(moveFailed, MsgErrorIn);
            return false;
        }
        out.keptFile = joinPath(keep, QFileInfo(target).fileName());
        // The engine's shutdown and the move on the worker: the window stays responsive.
        DatabaseFiles::Move moved = DatabaseFiles::Move::Failed;
        BackgroundWork::run([&](BackgroundWork &) { moved = DatabaseFiles::moveAside(ctx_, target, out.keptFile); });
        if (moved != DatabaseFiles::Move::Moved) {
            QDir().rmdir(keep);
            out.keptFile.clear();
            refuse(moved == DatabaseFiles::Move::InUse ? AdminChecks::inUseText(name) : moveFailed, MsgErrorIn);
            return false;
        }
    }
    if (!AdminFiles::moveFile(restored, target)) {
        if (!out.keptFile.isEmpty())
            AdminFiles::moveFile(out.keptFile, target);
        out.keptFile.clear();
        refuse(QStringLiteral("سيستم نميتواند فايل ") + target + QStringLiteral(" را ايجاد نمايد"), MsgPlainError);
        return false;
    }
    return true;
}

void CompanyRestore::refuse(const QString &text, int kind)
{
    if (onProgress)
        onProgress(0.0);
    ctx_.message(text, kind);
}
