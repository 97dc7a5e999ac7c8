/*
 * Takes a company database through a fixed chain of repairs, with Run as the driver. Run starts
 * the data module's update transaction, hands it to the helpers and commits it, retaining, between
 * steps, so that finished work stays when a later step fails. The generators are reset under the
 * voucher locks, the chart view is dropped before the data updates and created after them, and
 * then come the links, the indexes and the supervisor. EnsureSupervisor works outside that
 * transaction and can be called without Run. A database error inside a guarded step ends that step
 * and not the run.
 */
#include "data/company/CompanyMaintenance.h"

#include "data/company/IndexStatistics.h"
#include "data/company/ScriptIndexes.h"

#include "data/DataModule.h"
#include "data/SessionIdentity.h"
#include "data/fb/Attachment.h"
#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "data/fb/ScriptParser.h"
#include "data/fb/Transaction.h"
#include "data/schema/CompanySchema.h"
#include "data/session/InstallSettings.h"
#include "data/session/Locks.h"
#include "data/session/RightsTree.h"
#include "data/session/UserPasswords.h"
#include "data/session/UserRights.h"
#include "mainwindow/MainWindow.h"
#include "shell/MessageDialog.h"
#include "shell/ProgramValues.h"

#include <QFile>
#include <QProgressBar>
#include <QRegularExpression>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace CompanyMaintenance {

namespace {

// The width of one site's key block. With LOCNO 2 a site owns the keys 20,000,000 to 29,999,999,
// and CalcGenerator keeps a generator inside that block.
constexpr qint64 SiteRange = 10'000'000;

// Runs one statement; a failure is undone by the server (a statement is
// atomic) and the maintenance goes on without a message.
bool tryExec(fb::Attachment &db, fb::Transaction &tr, const QString &sql, const QVariantList &params = {})
{
    try {
        fb::executeSql(db, tr, sql, params);
        return true;
    } catch (const fb::DbError &) {
        return false;
    }
}

// Makes the steps so far permanent and keeps the same transaction open for the next statement. An
// inactive transaction is left alone, and a failed commit does not stop the maintenance.
void commitRetaining(fb::Transaction &tr)
{
    try {
        if (tr.isActive())
            tr.commitRetaining();
    } catch (const fb::DbError &) {
    }
}

// Run adds four single steps and one step of five, which brings the bar from 0 to 9 before it is
// filled at the end. The value is cut at the bar's maximum, and without a main window nothing
// happens.
void progressStep(int by = 1)
{
    if (s_Main && s_Main->ProgressBar1)
        s_Main->ProgressBar1->setValue(std::min(s_Main->ProgressBar1->maximum(), s_Main->ProgressBar1->value() + by));
}

void progressTo(int value)
{
    if (s_Main && s_Main->ProgressBar1)
        s_Main->ProgressBar1->setValue(value);
}

bool voucherEditing(const DataModule &dm)
{
    return dm.sanad_m.state() == fb::DatasetState::Edit || dm.sanad_m.state() == fb::DatasetState::Insert;
}

// The old subsidiary links are moved into MOIN.LINK1 once per program run.
bool &linksMigrated()
{
    // Returned by reference so that migrateSubsidiaryLinks can both test the flag and set it; the
    // value lives until the program ends.
    static bool done = false;
    return done;
}

void migrateSubsidiaryLinks(DataModule &dm, fb::Transaction &tr)
{
    if (linksMigrated() || !dm.moin.isOpen())
        return;
    // Set before the read, so a failed read is not tried again in this program run. A closed MOIN
    // table returns earlier and leaves the flag clear, so a later maintenance can still do the
    // move.
    linksMigrated() = true;
    std::vector<QVariantList> rows;
    try {
        rows = fb::queryRows(dm.DB, tr, u"Select KCOD, MCOD, PTYP From BLNKM"_s);
    } catch (const fb::DbError &) {
        return;
    }
    // Each BLNKM row adds its kind to the comma list in LINK1 and is then deleted. A row whose
    // PTYP is 0 or less adds no code but is deleted too.
    for (const QVariantList &r : rows) {
        const QVariant k = r.value(0), m = r.value(1);
        const int ptyp = r.value(2).toInt();
        if (ptyp > 0) {
            try {
                const QVariant link =
                    fb::queryValue(dm.DB, tr, u"Select LINK1 From MOIN Where KCOD = ? And MCOD = ?"_s, {k, m});
                if (link.isValid()) {
                    const QString old = link.toString().trimmed();
                    // The kind is padded to two digits: PTYP 7 becomes "07". With LINK1 "03" the
                    // new value is "03,07", with an empty LINK1 it is just "07".
                    const QString code = QStringLiteral("%1").arg(ptyp, 2, 10, QLatin1Char('0'));
                    tryExec(dm.DB, tr, u"Update MOIN Set LINK1 = ? Where KCOD = ? And MCOD = ?"_s,
                            {old.isEmpty() ? code : old + u","_s + code, k, m});
                }
            } catch (const fb::DbError &) {
            }
        }
        tryExec(dm.DB, tr, u"Delete From BLNKM Where KCOD = ? And MCOD = ? And PTYP = ?"_s, {k, m, r.value(2)});
    }
    commitRetaining(tr);
    if (dm.moin.isOpen())
        dm.moin.refresh();
}

// Locks the voucher table year by year and stops at the first year that cannot be locked. Run then
// leaves the generators as they are, since a voucher could still be saved in that year.
bool lockVoucherYears(DataModule &dm, const QList<int> &years)
{
    const bool noAutoLock = dm.comp.isOpen() && !dm.comp.isEmpty()
        && dm.comp.asString(u"NOAUTOLOCK"_s).trimmed() == QLatin1String("Y");
    const Locks::Context ctx{dm.DB, dm.Upd_Transaction, noAutoLock, Session().year()};
    for (int y : years)
        if (!Locks::SetLock(ctx, {dm.sanad_m.table()}, y))
            return false;
    return true;
}

} // namespace

const QList<GeneratorKey> &Generators()
{
    // The order inside an entry is table, generator, key field, as in GeneratorKey. The list is
    // static, so the returned reference stays valid.
    static const QList<GeneratorKey> list = {
        {"SANAD_M", "GEN_SANAD_SHOM", "CODE"},
        {"USERS", "USERSCODE", "U_CODE"},
        {"SANAD_D", "GEN_TIC_GEN", "TICK"},
    };
    return list;
}

// Example with LOCNO 2: the largest stored key is 20,000,150 and the generator stands at
// 20,000,153, so it is set to 20,000,153. If the largest key is 12,345 and the generator lies
// outside the block, the result is the start of the block, 20,000,000.
qint64 CalcGenerator(fb::Attachment &db, fb::Transaction &tr, const QString &table, const QString &generator,
                     qint64 minValue, const QString &field)
{
    // Table, generator and field names cannot be passed as SQL parameters, so they are put into
    // the text and go through checkedIdentifier first.
    const QString t = fb::checkedIdentifier(table);
    const QString g = fb::checkedIdentifier(generator);
    const QString f = fb::checkedIdentifier(field);
    const qint64 lo = fb::queryValue(db, tr, u"Select LOCNO From COMPANY"_s).toLongLong() * SiteRange;
    const qint64 hi = lo + SiteRange - 1;
    // The upper bound keeps the keys of higher sites out. Keys of lower sites may be found, but
    // the comparison with lo below lifts them to this site's start; an empty table gives Null,
    // which counts as 0.
    qint64 v = fb::queryValue(db, tr, u"Select Max(%1) as MX From %2 Where %1 <= ?"_s.arg(f, t), {hi}).toLongLong();
    v = std::max(v, minValue);
    v = std::max(v, lo);
    // Keys drawn but not saved yet lie between the stored keys and the
    // generator: going back below the generator would hand them out twice.
    try {
        // A step of 0 reads the generator without moving it. A value outside the site's block is
        // ignored, because it says nothing about the keys handed out here.
        const qint64 current = fb::nextGeneratorValue(db, tr, g, 0);
        if (current >= lo && current <= hi)
            v = std::max(v, current);
    } catch (const fb::DbError &) {
        // no such generator yet: it is created below
    }
    const QString set = u"SET GENERATOR %1 TO %2"_s.arg(g).arg(v);
    // The first attempt fails when the generator does not exist. It is then created and committed
    // before the value is set, because a new generator has to be committed before it is used. An
    // error in this second attempt goes to the caller.
    try {
        fb::executeSql(db, tr, set);
    } catch (const fb::DbError &) {
        fb::executeSql(db, tr, u"CREATE GENERATOR "_s + g);
        tr.commitRetaining();
        fb::executeSql(db, tr, set);
    }
    return v;
}

// Gives an empty string when the script cannot be opened or has no such statement. Run takes that
// as the sign to leave the existing view in place.
QString ChartViewStatement(const QString &scriptPath)
{
    QFile f(scriptPath);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // The pattern is tied to the start of the statement, so a statement that merely mentions the
    // view is passed over. The word boundary at the end keeps a longer name such as V_HESAB2 from
    // matching.
    const QRegularExpression head(u"^CREATE\\s+VIEW\\s+V_HESAB\\b"_s, QRegularExpression::CaseInsensitiveOption);
    for (const fb::ScriptStatement &s : fb::parseScript(QString::fromUtf8(f.readAll())))
        if (s.kind == fb::ScriptStatement::Kind::Sql && head.match(s.text).hasMatch())
            return s.text;
    return QString();
}

void EnsureSupervisor(DataModule &dm)
{
    fb::Attachment &db = dm.DB;
    int code = 0;
    // The user row is found or written first, because the rights saved afterwards are stored under
    // its code. The lambda passes the code out through the captured variable.
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        const QVariant have = fb::queryValue(db, tr, u"Select U_CODE From USERS Where U_NAME = ?"_s, {SupervisorName()});
        // An existing supervisor keeps the stored password; just the code is taken, and the rights
        // and flags are set again below.
        if (have.isValid()) {
            code = have.toInt();
            return;
        }
        code = fb::executeProcedure(db, tr, u"USERS_CODE"_s).value(0).toInt();
        const QString initial = InstallSettings::SupervisorInitialPassword();
        fb::executeSql(db, tr, u"Insert Into USERS (U_NAME, P_WORD, U_CODE, ISMANAGER, SCUR) Values (?, ?, ?, 1, 99)"_s,
                       {SupervisorName(),
                        initial.isEmpty() ? QVariant() : QVariant(UserPasswords::StorePasswordHash(initial)), code});
    });
    // Every right of every node (the grant-all of the users window, saving
    // each node's applicable rights).
    RightsTree tree;
    tree.grantAll(true);
    UserRights::save(tree, db, code, true);
    // Repeats what the insert has set for a new user; it matters for a supervisor who was already
    // there with other values.
    fb::executeSql(db, u"Update USERS Set ISMANAGER = 1, SCUR = 99 Where U_CODE = ?"_s, {code});
    if (dm.User.isOpen()) {
        // The refresh can move the table to another row, so the current user's code is remembered
        // and looked up again afterwards.
        const QVariant current = dm.User.isEmpty() ? QVariant() : dm.User.value(u"U_CODE"_s);
        dm.User.refresh();
        if (current.isValid())
            dm.User.locate(u"U_CODE"_s, current);
    }
}

Result Run(DataModule &dm, const Options &options)
{
    // 1. A voucher being edited would be lost.
    if (voucherEditing(dm)
        && MainWindow::showMessage(u"سند حسابداري ثبت نشده وجود دارد ، در صورت ادامه تغييرات اعمال شده در اسناد ثبت نخواهد شد ، ادامه ؟"_s,
                          MsgWarningAsk) == MsgNo)
        return Result::Refused;
    // 2.
    RepeatedTextCheckOff = true;
    // 3.
    fb::Attachment &db = dm.DB;
    fb::Transaction &tr = dm.Upd_Transaction;
    tr.ensureStarted();
    progressTo(0);
    // Commits when Run is left after this point, by a return or by an exception. The destructor
    // swallows everything, because an exception leaving it would end the program.
    struct Finish {
        fb::Transaction &tr;
        ~Finish()
        {
            try {
                if (tr.isActive())
                    tr.commit();
            } catch (...) {
            }
        }
    } finish{tr};

    // 4. Generators, under the voucher lock of every fiscal year so that no
    // voucher is saved while the keys are read.
    QList<int> years;
    for (const QVariantList &r : fb::queryRows(db, tr, u"Select SAL From SAL_MALI Order By SAL"_s))
        years << r.value(0).toInt();
    // A caller's own lock function replaces the logical locks. In both cases false means that the
    // generators are skipped while the other steps still run.
    const bool locked =
        options.lockVouchers ? options.lockVouchers(years) : lockVoucherYears(dm, years);
    if (locked) {
        for (const GeneratorKey &k : Generators()) {
            // Each generator has its own guard, so a missing table or a failed reset does not keep
            // the next one from being set.
            try {
                CalcGenerator(db, tr, QLatin1String(k.table), QLatin1String(k.generator), 0, QLatin1String(k.field));
            } catch (const fb::DbError &) {
            }
        }
    }
    progressStep();

    // 5.-8. The chart view made again from the schema script.
    const QString view =
        ChartViewStatement(options.scriptPath.isEmpty() ? schema::companyScriptPath() : options.scriptPath);
    // The old view goes only when its replacement has been read. The drop is committed before the
    // view is created again under the same name, and a view that did not exist is no obstacle,
    // since tryExec lets the failure pass.
    if (!view.isEmpty()) {
        tryExec(db, tr, u"Drop view V_Hesab"_s);
        commitRetaining(tr);
    }
    tryExec(db, tr, u"Update Company Set ActiveYear = Null"_s);
    commitRetaining(tr);
    tryExec(db, tr, u"Update Person Set Status = ? Where Status Is Null"_s, {u"فعال"_s});
    commitRetaining(tr);
    if (!view.isEmpty()) {
        tryExec(db, tr, view);
        commitRetaining(tr);
    }
    // 9.
    const bool scur = [&] {
        try {
            return fb::queryValue(db, tr, u"Select SCUR From COMPANY"_s).toString().trimmed() == QLatin1String("Y");
        } catch (const fb::DbError &) {
            return false;
        }
    }();
    // A comparison with Null is never true in SQL, so users and persons without a level get 0 once
    // the company works with SCUR.
    if (scur) {
        tryExec(db, tr, u"Update Users set SCur = 0 Where SCur Is Null"_s);
        tryExec(db, tr, u"Update Person set SCur = 0 Where SCur Is Null"_s);
        commitRetaining(tr);
    }
    // 10.
    progressStep();
    // Besz is cleared where it merely repeats Best and the row has neither TypZ nor NerkhArz. With
    // Best 500 and BesZ 500 and both others Null it becomes Null; with a NerkhArz present it stays
    // 500.
    tryExec(db, tr, u"Update Sanad_d set Besz = Null Where TypZ Is Null And NerkhArz Is Null and Best = BesZ"_s);
    commitRetaining(tr);
    try {
        dm.FreeQuery.ExecSQL(u"Update Sanad_m set Satf = Shom Where Satf Is Null"_s);
    } catch (const fb::DbError &) {
    }
    // 11. Every detail account is a member of its main kind.
    progressStep();
    // Code and kind are joined into one number so that NOT IN can compare pairs: Code 12 with Attr
    // 3 gives 12003. The pairs stay distinct while the kind is below 1000. A pair already in Blnk
    // is not added again, so the step can be repeated.
    tryExec(db, tr,
            u"Insert Into Blnk (Code,PTyp) Select Code,Attr From Person Where (Code * 1000 + Attr) Not In (Select "
            "DistInct (Code * 1000 + PTyp) From Blnk BK)"_s);
    commitRetaining(tr);
    // 12.
    progressStep();
    migrateSubsidiaryLinks(dm, tr);
    // Indexes the company lacks, and the index statistics measured again so
    // that the reports are planned for the company's present size.
    try {
        // The missing indexes come first so that the measuring after them covers the new ones as
        // well. A database error here skips the measuring too.
        ScriptIndexes::createMissing(
            db, options.scriptPath.isEmpty() ? schema::companyScriptPath() : options.scriptPath);
        IndexStatistics::refresh(db);
    } catch (const fb::DbError &) {
    }
    // 13.
    progressStep(5);
    try {
        EnsureSupervisor(dm);
    } catch (const fb::DbError &) {
    }
    // 14., 15.
    if (s_Main && s_Main->ProgressBar1)
        progressTo(s_Main->ProgressBar1->maximum());
    if (options.fromButton)
        MainWindow::showMessage(u"مرتب سازي بانك اطلاعاتي به پايان رسيد، بهتر است که يکبار از برنامه خارج و مجددا وارد شويد"_s,
                       MsgNotice);
    progressTo(0);
    return Result::Done;
}

} // namespace CompanyMaintenance
