/*
 * Makes a new company database, either empty from the schema script or as a copy of a registered
 * company with chosen parts kept. run() checks the request, creates the file through makeEmpty()
 * or makeCopy(), fills it with seed(), and then adds it to the registry. Until the creating step
 * has succeeded, that step removes its own file; afterwards a guard object in run() takes back
 * both file and entry unless keep() is reached. Long work runs on a worker thread and posts its
 * progress to the calling thread through work_ or the worker handle.
 */
#include "data/admin/CompanyCreator.h"
#include "shell/PrivateFiles.h"

#include "data/company/IndexStatistics.h"

#include "data/admin/AdminChecks.h"
#include "data/admin/BackupFiles.h"
#include "data/admin/ReportSettingsImport.h"
#include "data/fb/DbErrorLog.h"
#include "data/fb/Queries.h"
#include "data/fb/ScriptRunner.h"
#include "data/fb/Services.h"
#include "data/fb/Transaction.h"
#include "data/schema/CompanySchema.h"
#include "data/session/DatabaseRegistry.h"
#include "data/session/InstallSettings.h"
#include "data/session/RightsTree.h"
#include "data/session/UserPasswords.h"
#include "data/session/UserRights.h"
#include "data/admin/ServiceWork.h"
#include "data/DbErrorMessages.h"
#include "shell/BackgroundWork.h"
#include "shell/LogCategories.h"
#include "shell/MessageDialog.h"
#include "shell/PersianDate.h"
#include "shell/Rights.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using BackupFiles::joinPath;

namespace {

QString cannotCreate(const QString &path) { return QStringLiteral("سيستم نميتواند فايل ") + path + QStringLiteral(" را ايجاد نمايد"); }

// What follows cannotCreate(): a file or folder that may not be written in
// Persian, naming it; any other refusal as the engine gave it (it names the
// constraint that stopped a copy).
QString creationFailure(const fb::DbError &e) { return e.isWriteRefused() ? DbErrorSentence(e) : e.text(); }

// Rights to write every table while the new database is filled.
class GrantedRights {
public:
    GrantedRights() : saved_(CurrentRights())
    {
        // Starts from the present rights, so flags other than these three keep their values. The
        // destructor puts the saved set back however run() ends, exceptions included.
        RightsFlags all = saved_;
        all.CanInsert = all.CanEdit = all.CanDelete = true;
        SetCurrentRights(all);
    }
    ~GrantedRights() { SetCurrentRights(saved_); }

private:
    RightsFlags saved_;
};

// A company whose making failed half-way is not left behind: neither its
// file nor its entry in Databases.xml.
class HalfMadeCompany {
public:
    // Holds the context by reference, so it must not outlive the creator whose context it was
    // given.
    HalfMadeCompany(const AdminContext &ctx, QString path, QString shortName)
        : ctx_(ctx), path_(std::move(path)), shortName_(std::move(shortName))
    {
    }
    ~HalfMadeCompany()
    {
        if (kept_)
            return;
        // This may run while another exception is unwinding, and a destructor that throws would
        // end the program. Whatever goes wrong with the list, the file is still removed below.
        try {
            if (registered_) {
                DatabaseRegistry registry;
                registry.load(ctx_.registryFile());
                // Goes from the end to the start, since removing a row shifts the ones after it
                // and a forward loop would skip one.
                for (int i = int(registry.rows().size()) - 1; i >= 0; --i)
                    if (registry.rows()[i].SNam.trimmed().compare(shortName_, Qt::CaseInsensitive) == 0)
                        registry.remove(i);
                registry.save();
            }
        } catch (...) {
        }
        QFile::remove(path_);
    }
    // Called only after the list was saved. Before that a failure has no entry to take back, and
    // the list is left untouched.
    void registered() { registered_ = true; }
    void keep() { kept_ = true; }

private:
    const AdminContext &ctx_;
    QString path_, shortName_;
    bool registered_ = false;
    bool kept_ = false;
};

} // namespace

void CreateRequest::normalize()
{
    // Each kept part depends on the ones before it: chart, then sub-subsidiary accounts and
    // details, then vouchers. For example, a copy with the chart and sub-subsidiary accounts but
    // without details loses both voucher flags. keepChosenParts() relies on this, because it tests
    // each flag by itself.
    if (!copy)
        keepChart = false;
    if (!keepChart)
        keepSubSubsidiary = keepDetails = false;
    if (!(keepChart && keepSubSubsidiary && keepDetails))
        keepYearVouchers = keepOtherVouchers = false;
}

CompanyCreator::CompanyCreator(AdminContext context) : ctx_(std::move(context)) {}

QString CompanyCreator::proposedFileName(const DatabaseRegistry &registry)
{
    // Takes the first free number, filling gaps: with SYSTEM1 and system3 registered the proposal
    // is SYSTEM2. Only the registry is looked at; a file of that name on disk is refused later, in
    // run().
    for (int n = 1;; ++n) {
        const QString proposal = QStringLiteral("SYSTEM") + QString::number(n);
        bool taken = false;
        for (const RegistryRow &r : registry.rows())
            taken = taken || r.SNam.trimmed().toUpper() == proposal;
        if (!taken)
            return proposal;
    }
}

CreateOutcome CompanyCreator::run(const CreateRequest &request)
{
    // The request is const, so the flags are normalized in a copy, and everything below must use r
    // and not request.
    CreateRequest r = request;
    r.normalize();
    CreateOutcome out;
    // The making takes a while: each stage is named as it starts, and the
    // display is cleared before any message and however the making ends.
    auto step = [this](const QString &text) {
        if (onProgress)
            onProgress(text);
    };
    // Hands back the outcome as it stands, so ok is still false. A short name or path that was
    // already set stays in it.
    auto refuse = [&](const QString &text, int kind = MsgErrorIn) {
        step(QString());
        ctx_.message(text, kind);
        return out;
    };
    if (!ctx_.settingsProblem.isEmpty())
        return refuse(ctx_.settingsProblem);
    if (r.name.trimmed().isEmpty())
        return refuse(QStringLiteral("نام شركت وارد نشده است"));
    if (r.yearText.trimmed().isEmpty())
        return refuse(QStringLiteral("سال مالي وارد نشده است"));
    bool yearOk = false;
    const int year = r.yearText.trimmed().toInt(&yearOk);
    // Four digits are also what seed() needs to pack the year into yyyymmdd numbers; the largest
    // year, 9999, still fits an int there.
    if (!yearOk || year < 1000 || year > 9999)
        return refuse(QStringLiteral("سال مالي صحيح وارد نشده است و بايد 4 رقمي باشد"));
    if (r.user.trimmed().isEmpty())
        return refuse(QStringLiteral("نام كاربر وارد نشده است"));
    if (!BackupFiles::isSafeFileName(r.fileName))
        return refuse(QStringLiteral(" نام فايل اطلاعاتي صحيح نيست "));
    if (!QFileInfo::exists(ctx_.schemaTemplate()))
        return refuse(QStringLiteral("فايل System.gdb وجود ندارد ، ادامه عمليات ممكن نيست"));
    // The script is needed only for an empty company; a copy brings its tables with it. The
    // template above is required in both cases.
    if (!r.copy && !QFileInfo::exists(ctx_.schemaScript()))
        return refuse(QStringLiteral("فايل company.sql وجود ندارد ، ادامه عمليات ممكن نيست"));

    // A list that is not there yet starts empty: the first company makes it.
    DatabaseRegistry registry;
    registry.load(ctx_.registryFile());
    // Companies are looked up by caption, so two that differ only in case or outer spaces are
    // treated as the same.
    for (const RegistryRow &row : registry.rows())
        if (row.SLabel.trimmed().compare(r.name.trimmed(), Qt::CaseInsensitive) == 0)
            return refuse(QStringLiteral("شركت مورد نظر قبلا ايجاد شده است"));
    if (ctx_.message(QStringLiteral("مشخصات شركت ايجاد گردد ؟"), MsgConfirmAsk) == MsgNo)
        return out;
    if (!QDir().mkpath(ctx_.dataDir))
        return refuse(QStringLiteral("سيستم نميتواند دايركتوري ") + ctx_.dataDir + QStringLiteral(" را ايجاد نمايد"));

    out.shortName = r.fileName.trimmed().toUpper();
    out.path = ctx_.databaseFile(out.shortName);
    // Must come before anything is created: from here on, failure paths delete out.path, and
    // without this check they would delete a database that was already there.
    if (QFileInfo::exists(out.path))
        return refuse(cannotCreate(out.path), MsgPlainError);
    struct StepsEnd {
        std::function<void(const QString &)> step;
        ~StepsEnd() { step(QString()); }
    } stepsEnd{step};
    step(QStringLiteral("در حال ايجاد بانك اطلاعاتي، لطفا تامل نمائيد"));
    // The object can be used for more than one run, so a stop in an earlier one must not be
    // reported again.
    cancelled_ = false;
    // Both methods show their own message and leave no new file behind on the failures they
    // handle, so only the cancel flag is passed on. stopped() is what sets it.
    if (r.copy ? !makeCopy(r, registry, out.path) : !makeEmpty(out.path)) {
        out.cancelled = cancelled_;
        return out;
    }
    if (ctx_.server.isEmpty())
        PrivateFiles::restrict(out.path); // the server road's files are the server's (0660)

    // From here on a failure takes the new file (and its entry) away again.
    HalfMadeCompany undo(ctx_, out.path, out.shortName);
    GrantedRights granted;
    try {
        {
            // The filling runs on a worker thread with its own attachment.
            step(QStringLiteral("در حال ثبت مشخصات شركت، لطفا تامل نمائيد"));
            // A failed attach is kept apart by this flag and gets its own message, while an engine
            // error inside seed() leaves the worker as an exception and reaches the handler below.
            bool opened = true;
            bool imported = true;
            QString error;
            BackgroundWork::run([&](BackgroundWork &work) {
                fb::Attachment db;
                try {
                    db.attach(ctx_.database(out.path), ctx_.companyOwner());
                } catch (const fb::DbError &) {
                    opened = false;
                    return;
                }
                // While this is set, keepChosenParts() posts its stage texts to the calling
                // thread; calling onProgress directly would run it on the worker.
                work_ = &work;
                seed(db, r, year);
                work_ = nullptr;
                imported = ReportSettingsImport::importFile(db, ctx_.reportSettingsSeed(), &error);
                db.detach();
            });
            work_ = nullptr;
            if (!opened)
                return refuse(QStringLiteral("امكان بازكردن فايل وجود ندارد !"));
            if (!imported)
                ctx_.message(error, MsgNotice); // the company is complete without the seed layouts
        }
        RegistryRow row;
        row.SNam = out.shortName;
        row.SLabel = r.name;
        row.Year = year;
        row.hasYear = true;
        // A local company keeps an empty Path, which the administration lists take to mean a
        // database of this machine.
        if (!ctx_.server.isEmpty())
            row.Path = ctx_.database(out.path); // the login reaches it through the same server
        registry.append(row);
        QString error;
        // Saved only once the database is filled, so the list on disk does not name a company that
        // is still being made.
        if (!registry.save(&error))
            return refuse(error);
        undo.registered();
        step(QStringLiteral("در حال باز كردن جداول، لطفا تامل نمائيد"));
        // The hook is optional. If it returns false, the entry just saved is withdrawn along with
        // the file.
        if (openTables && !openTables(ctx_.database(out.path)))
            return refuse(QStringLiteral("امكان بازكردن فايل وجود ندارد !"));
        step(QStringLiteral("در حال مرتب سازي بانك اطلاعاتي، لطفا تامل نمائيد"));
        if (runMaintenance)
            runMaintenance(ctx_.database(out.path));
    } catch (const fb::DbError &e) {
        fb::logDbError(e, QStringLiteral("new company"));
        return refuse(cannotCreate(out.path) + u'\n' + creationFailure(e), MsgPlainError);
    } catch (const std::exception &e) {
        return refuse(cannotCreate(out.path) + u'\n' + QString::fromUtf8(e.what()), MsgPlainError);
    }
    // Has to follow the last step that can fail; any return or exception before it undoes the
    // company.
    undo.keep();
    out.ok = true;
    if (r.copy)
        ctx_.logCompanyWork(QStringLiteral("copied from ") + r.sourceCaption.trimmed() + QStringLiteral(" into:"), out.path,
                            ctx_.companyOwner());
    else
        ctx_.logCompanyWork(QStringLiteral("created:"), out.path, ctx_.companyOwner());
    step(QString());
    ctx_.message(r.name + QStringLiteral(" ايجاد گرديد "), MsgNotice);
    return out;
}

bool CompanyCreator::makeEmpty(const QString &path)
{
    try {
        // The schema script runs on a worker thread with its own attachment.
        BackgroundWork::run([&](BackgroundWork &work) {
            fb::Attachment db;
            // A report every tenth statement is plenty for a bar.
            const fb::ScriptProgress progress = [&](int done, int total) {
                // The fraction is computed now and captured by value, since the posted call runs
                // later: statement 30 of 120 gives 0.25. A total of zero is skipped to avoid
                // dividing by it.
                if (onFraction && total > 0 && done % 10 == 0)
                    work.post([this, f = double(done) / total] { onFraction(f); });
                // Returning false is how a stop request reaches the script, which then ends in the
                // ScriptStopped handled below.
                return !work.stopRequested();
            };
            try {
                schema::createCompanyDatabase(db, ctx_.database(path), ctx_.schemaScript(), ctx_.companyOwner(), progress);
                ctx_.grantWorkstationRights(db);
                db.detach();
            } catch (...) {
                // A half-made database is not left behind.
                try {
                    // Dropping needs a live attachment, hence the test. An error from the drop is
                    // swallowed so that the rethrow below passes on the original failure, which is
                    // the one worth showing.
                    if (db.isAttached())
                        db.dropDatabase();
                } catch (const fb::DbError &) {
                }
                throw;
            }
        }, cancelRequested);
        if (onFraction)
            onFraction(1.0);
        return true;
    } catch (const fb::ScriptStopped &) {
        stopped(path);
        return false;
    } catch (const std::exception &e) {
        QString why = QString::fromUtf8(e.what());
        if (const auto *dbError = dynamic_cast<const fb::DbError *>(&e)) {
            why = creationFailure(*dbError);
            fb::logDbError(*dbError, why);
        }
        // Covers the case where the drop above was not possible; if the file is already gone this
        // does nothing.
        QFile::remove(path);
        ctx_.message(cannotCreate(path) + u'\n' + why, MsgPlainError);
        return false;
    }
}

bool CompanyCreator::makeCopy(const CreateRequest &r, const DatabaseRegistry &registry, const QString &path)
{
    if (r.sourceCaption.trimmed().isEmpty()) {
        ctx_.message(QStringLiteral("نام بانك اطلاعاتي وارد نشده است"), MsgErrorIn);
        return false;
    }
    const int index = registry.indexOfLabel(r.sourceCaption);
    if (index < 0) {
        ctx_.message(QStringLiteral("بانك اطلاعاتي مورد نظر وجود ندارد"), MsgErrorIn);
        return false;
    }
    const QString sourceName = registry.rows()[index].SNam.trimmed();
    if (!BackupFiles::isSafeFileName(sourceName)) {
        ctx_.message(QStringLiteral(" نام فايل اطلاعاتي صحيح نيست "), MsgErrorIn);
        return false;
    }
    const QString source = ctx_.databaseFile(sourceName);
    try {
        fb::Attachment db;
        db.attach(ctx_.database(source), ctx_.companyOwner());
        // The source is opened with the company owner's credentials, so this check is what ties
        // the copy to a supervisor of the source company. It comes before any backup is written.
        const AdminChecks::Supervisor check = AdminChecks::checkSupervisor(db, r.user, r.sourcePassword);
        db.detach();
        if (!AdminChecks::supervisorAccepted(ctx_, check))
            return false;
    } catch (const fb::DbError &) {
        ctx_.message(QStringLiteral("امكان بازكردن پرونده وجود ندارد !"), MsgErrorIn);
        return false;
    }
    // Backup and restore copy a database consistently even while others work in it.
    const QString work = ctx_.backupWorkDir();
    // Named after the new company and not the source: for SYSTEM2.gdb the transfer file is
    // SYSTEM2.copy.fbk.
    const QString transfer = joinPath(work, QFileInfo(path).completeBaseName() + QStringLiteral(".copy.fbk"));
    try {
        // Thrown as a DbError so that a missing folder takes the same clean-up and message as an
        // engine failure.
        if (!QDir().mkpath(work))
            throw fb::DbError(QStringLiteral("cannot create ") + work);
        // Inside the lambda `work` is the worker handle and hides the folder of the same name,
        // which is why the transfer path is built beforehand.
        BackgroundWork::run(
            [&](BackgroundWork &work) {
                // The source's tables measure both halves: its backup, then the restore of that.
                const fb::ServiceProgress::Measure tables = ServiceWork::measureOf(ctx_.database(source), ctx_.companyOwner());
                fb::ServiceManager sm(ctx_.companyOwner());
                fb::ServiceProgress backingUp(fb::ServiceProgress::Kind::Backup, tables);
                sm.backup(ctx_.database(source), {{transfer, 0}}, {},
                          ServiceWork::measuredRun(work, backingUp, {}, onFraction, 0.0, 0.5));
                fb::ServiceProgress restoring(fb::ServiceProgress::Kind::Restore, tables);
                sm.restore({transfer}, ctx_.database(path), {},
                           ServiceWork::measuredRun(work, restoring, {}, onFraction, 0.5, 1.0));
                // Refreshing the statistics is best effort: an engine error here does not spoil a
                // copy that has already been restored.
                try {
                    IndexStatistics::refreshFile(path, ctx_.companyOwner());
                } catch (const fb::DbError &) {
                }
                // The copy is the administrator's whoever owned the source.
                fb::Attachment copied;
                copied.attach(ctx_.database(path), ctx_.companyOwner());
                ctx_.grantWorkstationRights(copied);
                copied.detach();
            },
            cancelRequested);
        QFile::remove(transfer);
        if (onFraction)
            onFraction(1.0);
        return true;
    } catch (const fb::ServiceCancelled &) {
        // The transfer file holds the whole source company, so it is removed on success, stop and
        // engine failure alike.
        QFile::remove(transfer);
        stopped(path);
        return false;
    } catch (const fb::DbError &e) {
        fb::logDbError(e, QStringLiteral("company copy"));
        QFile::remove(transfer);
        QFile::remove(path);
        ctx_.message(cannotCreate(path) + u'\n' + creationFailure(e), MsgPlainError);
        return false;
    }
}

void CompanyCreator::stopped(const QString &path)
{
    // Shared by both ways of making a company. The flag set next is what run() turns into
    // out.cancelled after it gets false back.
    QFile::remove(path);
    cancelled_ = true;
    qCInfo(lcAdministration).noquote() << "making of" << path << "stopped by the user; nothing of it stays";
    ctx_.message(QStringLiteral("عمليات ايجاد شركت متوقف شد"), MsgNotice);
}

void CompanyCreator::seed(fb::Attachment &db, const CreateRequest &r, int year)
{
    // The supervisor, alone, with every right.
    const QString typed = r.password.isEmpty() ? InstallSettings::SupervisorInitialPassword() : r.password;
    // The new user's code is handed out through the transaction's return value, because the rights
    // saved below are stored under it.
    const int code = fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        // Rights rows of the users that go would otherwise await any new user of the same code.
        fb::executeSql(db, tr, QStringLiteral("DELETE FROM USERDEF"));
        fb::executeSql(db, tr, QStringLiteral("DELETE FROM USERS"));
        // Asked for after USERS has been emptied and within the same transaction, so the code
        // suits the table as the insert will find it.
        const int c = fb::executeProcedure(db, tr, QStringLiteral("USERS_CODE")).value(0).toInt();
        // An empty password is stored as NULL, not as a hash; any other goes in hashed. That is
        // the case only when neither the request nor the initial password supplies one.
        fb::executeSql(db, tr,
                       QStringLiteral("INSERT INTO USERS (U_NAME, P_WORD, DEFA, U_CODE, ISMANAGER, SCUR) "
                                      "VALUES (?, ?, '*', ?, 1, 99)"),
                       {r.user.trimmed(), typed.isEmpty() ? QVariant() : QVariant(UserPasswords::StorePasswordHash(typed)), c});
        return c;
    });
    RightsTree rights;
    rights.grantAll(true);
    UserRights::save(rights, db, code, true);

    // Must precede the block below: it may delete other years from SAL_MALI, and that block then
    // looks at which rows remain.
    if (r.copy)
        keepChosenParts(db, r, year);

    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        const bool keepsAYear = r.keepYearVouchers;
        const bool needsRow = !r.keepYearVouchers && !r.keepOtherVouchers;
        // With no vouchers kept, which includes an empty company, the year table starts afresh
        // with the chosen year alone.
        if (needsRow)
            fb::executeSql(db, tr, QStringLiteral("DELETE FROM SAL_MALI"));
        const bool hasRow =
            fb::queryValue(db, tr, QStringLiteral("SELECT COUNT(*) FROM SAL_MALI WHERE SAL = ?"), {year}).toInt() > 0;
        // If the year's vouchers are kept, its row is expected to come with the source. If only
        // other years are kept, the row is added when the source had none. For 1403, a leap year,
        // the dates are 14030101 and 14031200 + 30 = 14031230.
        if (!keepsAYear && !hasRow) {
            // The year ends on its last day: 29 Esfand, or 30 in a leap year.
            fb::executeSql(db, tr, QStringLiteral("INSERT INTO SAL_MALI (SAL, DEFA, SDAT, EDAT) VALUES (?, '*', ?, ?)"),
                           {year, year * 10000 + 101, year * 10000 + 1200 + PersianMonthDays(year, 12)});
        }
        // A copy arrives with the source's own row here, so the table is emptied first and exactly
        // one row carries the new name.
        fb::executeSql(db, tr, QStringLiteral("DELETE FROM COMPANY"));
        if (r.copy)
            fb::executeSql(db, tr, QStringLiteral("INSERT INTO COMPANY (F_NAM1, DATABASEVERSION) VALUES (?, 5.0)"), {r.name});
        else
            fb::executeSql(db, tr,
                           QStringLiteral("INSERT INTO COMPANY (F_NAM1, DATABASEVERSION, RPTSHRH) VALUES (?, 5.0, 'N')"),
                           {r.name});
    });
}

void CompanyCreator::keepChosenParts(fb::Attachment &db, const CreateRequest &r, int year)
{
    // Called from the worker, where work_ is set; the text is captured by value because the posted
    // call may run after this method has moved on.
    auto step = [&](const QString &text) {
        if (!onProgress)
            return;
        if (work_)
            work_->post([this, text] { onProgress(text); });
        else
            onProgress(text);
    };
    auto run = [&](const QString &sql, const QVariantList &params = {}) {
        // Each statement has a transaction of its own, so a failure half-way leaves earlier
        // deletions in place. That is acceptable because run() then discards the whole new file.
        fb::inTransaction(db, fb::TransactionOptions::readWrite(),
                          [&](fb::Transaction &tr) { fb::executeSql(db, tr, sql, params); });
    };
    step(QStringLiteral("در حال انتقال اسناد حسابداری، لطفا تامل نمائید"));
    if (!(r.keepYearVouchers && r.keepOtherVouchers)) {
        // The years are read in full before any deletion, so the loop does not walk a result that
        // its own deletions are changing.
        const std::vector<QVariantList> years = fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
            return fb::queryRows(db, tr, QStringLiteral("SELECT DISTINCT FYEAR FROM SANAD_M"));
        });
        for (const QVariantList &y : years) {
            const int fyear = y.value(0).toInt();
            // The chosen year and all others follow separate flags. Making 1403 with only its own
            // vouchers kept deletes 1402 and 1401 and leaves 1403.
            const bool keep = fyear == year ? r.keepYearVouchers : r.keepOtherVouchers;
            if (!keep) // a whole year at once (the serials need no closing)
                run(QStringLiteral("EXECUTE PROCEDURE P_SANAD_DELETE_YEAR(?)"), {fyear});
        }
        // The chosen year's row is spared here; seed() decides afterwards whether it stays or is
        // written anew.
        if (!r.keepOtherVouchers)
            run(QStringLiteral("DELETE FROM SAL_MALI WHERE SAL <> ?"), {year});
    }
    step(QStringLiteral("در حال انتقال حسابهای تفصیلی، لطفا تامل نمائید"));
    // Vouchers go first and accounts after them. normalize() has cleared both voucher flags
    // whenever details are dropped, so the loop above has already deleted every year by now.
    if (!r.keepDetails) {
        run(QStringLiteral("DELETE FROM PERSON"));
        run(QStringLiteral("DELETE FROM PERSONTYPE"));
    }
    step(QStringLiteral("در حال انتقال حسابهای جزءمعین، لطفا تامل نمائید"));
    if (!r.keepSubSubsidiary)
        run(QStringLiteral("DELETE FROM TFSL"));
    step(QStringLiteral("در حال انتقال سرفصلهای حسابهای، لطفا تامل نمائید"));
    // Without the chart, normalize() has turned off all the other flags too, so vouchers, PERSON
    // and TFSL rows are gone before these tables are emptied.
    if (!r.keepChart) {
        run(QStringLiteral("DELETE FROM MOIN"));
        run(QStringLiteral("DELETE FROM KOLL"));
        run(QStringLiteral("DELETE FROM GRUP"));
    }
    step(QString());
}
