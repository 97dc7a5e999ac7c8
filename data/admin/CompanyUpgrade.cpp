/*
 * Replaces a company database that lacks the schema version column with a freshly made one holding
 * the same rows. CompanyUpgrade::run asks the user, waits until other connections are gone, makes
 * the new file in NewVersion and hands both paths to copyWindow. Once that reports success, it
 * closes the connection and swaps the files, keeping the old one in OldVersion. DatabaseCopy does
 * the row copying between two attachments: triggers off, tables emptied children first, filled
 * parents first, then finish() whether the copy ended, was cancelled or threw. The old file keeps
 * its place until the copy is complete, so a stop before the swap leaves the company on its old
 * database.
 */
#include "data/admin/CompanyUpgrade.h"

#include "data/company/IndexStatistics.h"

#include "data/admin/AdminChecks.h"
#include "data/admin/AdminFiles.h"
#include "data/admin/BackupFiles.h"
#include "data/admin/DatabaseFiles.h"
#include "data/fb/Attachment.h"
#include "data/fb/DbError.h"
#include "data/fb/Engine.h"
#include "data/fb/Queries.h"
#include "data/fb/Statement.h"
#include "data/fb/Transaction.h"
#include "data/schema/CompanySchema.h"
#include "shell/MessageDialog.h"
#include "shell/EventGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

using BackupFiles::joinPath;

namespace Upgrade {

// The select itself is the test: naming a column the table lacks makes the statement fail with
// DbError, which is the answer "yes". The value read is thrown away, so a NULL or an older number
// there still means no upgrade.
bool needed(fb::Attachment &db)
{
    try {
        fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
            fb::queryValue(db, tr, QStringLiteral("SELECT DATABASEVERSION FROM COMPANY"));
        });
        return false;
    } catch (const fb::DbError &) {
        return true;
    }
}

// Children stand before the tables they refer to, so that foreign keys do not block the deletes.
// SANAD_D, for example, is emptied before SANAD_M and, the list being reversed for the copy,
// filled after it. A table added here needs a place that suits both directions; one left out is
// neither emptied nor copied.
const QStringList &emptyingOrder()
{
    static const QStringList order = QStringLiteral(
        "PAYS_D GETS_D PAYS_M OUT_M IN_M GETS_M FACT_M ADDRESS SANAD_D PERSON TFSL PERSONTYPE PART MOIN KOLL GRUP "
        "CONDS USERS USERDEF TATIL SHRHSETTINGS SANAD_M SAL_MALI RPTWORDS RPTSETTINGS MRKZ LOCKTABLES GSND GRUPDEF "
        "FIELDPROPERTIES DELETEDRECS COMPANY CENTERS BLNKM BLNK ARZ_D ARZ APPVALS ACCLEVEL")
                                         .split(u' ');
    return order;
}

// Parents before the rows that refer to them: the emptying order backwards.
const QStringList &copyOrder()
{
    static const QStringList order = [] {
        QStringList o = emptyingOrder();
        std::reverse(o.begin(), o.end());
        return o;
    }();
    return order;
}

// With ACME.G01 and ACME.G02 present, alias "acme" gives ACME.G03; the number is padded to two
// digits. A gap is filled first, so the numbers do not tell the age of the files.
QString retiredName(const QString &folder, const QString &alias)
{
    for (int k = 1; k <= 99; ++k) {
        const QString name = alias.toUpper() + QStringLiteral(".G") + QStringLiteral("%1").arg(k, 2, 10, QChar(u'0'));
        if (BackupFiles::findAnyCase(folder, name).isEmpty())
            return name;
    }
    return {};
}

} // namespace Upgrade

namespace {

template <typename F> auto readOnly(fb::Attachment &db, F &&work)
{
    return fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), std::forward<F>(work));
}

// The name must be spelled as the catalogue stores it, which for the lists above is upper case. It
// goes in as a parameter, so a missing table gives a count of 0 and not an error.
bool tableExists(fb::Attachment &db, const QString &table)
{
    return readOnly(db, [&](fb::Transaction &tr) {
        return fb::queryValue(db, tr, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"),
                              {table})
                   .toInt()
               > 0;
    });
}

// The first column of every row of a catalogue query about one table.
QStringList names(fb::Attachment &db, const QString &sql, const QString &table)
{
    QStringList out;
    readOnly(db, [&](fb::Transaction &tr) {
        for (const QVariantList &r : fb::queryRows(db, tr, sql, {table}))
            out << r.value(0).toString();
    });
    return out;
}

// Stored (not computed) columns of a table, in their order.
QStringList storedColumns(fb::Attachment &db, const QString &table)
{
    // Computed columns are left out because the engine accepts no value for them in an INSERT.
    // TRIM is needed because catalogue names come padded with blanks and would not compare equal
    // to other strings.
    return names(db,
                 QStringLiteral("SELECT TRIM(rf.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS rf "
                                "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                                "WHERE rf.RDB$RELATION_NAME = ? AND f.RDB$COMPUTED_BLR IS NULL "
                                "ORDER BY rf.RDB$FIELD_POSITION"),
                 table);
}

// Columns come in key order, several for a composite key; the list is empty when the table has no
// primary key, and copyTable then falls back to a plain INSERT.
QStringList primaryKey(fb::Attachment &db, const QString &table)
{
    return names(db,
                 QStringLiteral("SELECT TRIM(s.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS c "
                                "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
                                "WHERE c.RDB$RELATION_NAME = ? AND c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                                "ORDER BY s.RDB$FIELD_POSITION"),
                 table);
}

// Separates errors that concern one row from those that end the copy: copyTable skips the row when
// this is true and rethrows otherwise.
bool refusedByKeys(const fb::DbError &e)
{
    return e.isUniqueViolation() || e.isForeignKeyViolation() || e.isCheckViolation() || e.isValidationError();
}

// All triggers change in one transaction, so either the whole set is switched or none of it. The
// names are joined into the text because DDL takes no parameters for identifiers, hence the check
// on each.
void setVoucherTriggers(fb::Attachment &db, bool active)
{
    fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
        for (const QString &t : schema::voucherTriggers())
            fb::executeSql(db, tr, QStringLiteral("ALTER TRIGGER ") + fb::checkedIdentifier(t)
                                       + (active ? QStringLiteral(" ACTIVE") : QStringLiteral(" INACTIVE")));
    });
}

} // namespace

DatabaseCopy::DatabaseCopy(fb::Attachment &from, fb::Attachment &to) : from_(from), to_(to) {}

DatabaseCopy::Result DatabaseCopy::run()
{
    // An old fault of the voucher rows: a third cost centre of 0 means none.
    try {
        // This changes the old database itself, in a transaction of its own, so it stays even if
        // the copy is cancelled later. A database error here is ignored and the rows are copied as
        // they are.
        fb::inTransaction(from_, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
            fb::executeSql(from_, tr, QStringLiteral("UPDATE SANAD_D SET ZCOD3 = NULL WHERE ZCOD3 = 0"));
        });
    } catch (const fb::DbError &) {
    }
    try {
        // The triggers must be off before the first row is written, or they would act on the
        // copied vouchers. Emptying comes next, so that rows the new database was created with do
        // not mix with the company's own.
        setVoucherTriggers(to_, false);
        fb::inTransaction(to_, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
            for (const QString &t : Upgrade::emptyingOrder())
                if (fb::queryValue(to_, tr, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"), {t})
                        .toInt())
                    fb::executeSql(to_, tr, QStringLiteral("DELETE FROM ") + fb::checkedIdentifier(t));
        });
        // copyTable sets cancelled_ and returns normally, so the flag is looked at before the next
        // table starts. Tables copied by then stay committed in the new file.
        for (const QString &t : Upgrade::copyOrder()) {
            if (cancelled_)
                break;
            copyTable(t);
        }
    } catch (...) {
        // finish() swallows its own database errors, so the rethrow passes on the error that
        // stopped the copy.
        finish();
        throw;
    }
    finish();
    return cancelled_ ? Result::Cancelled : Result::Finished;
}

void DatabaseCopy::finish()
{
    // Whatever happened: the triggers work again and the database carries the version.
    try {
        // The version has to be written here: the old COMPANY table has no such column, so the
        // copied row brings no value for it. The statistics below have their own try, so a failure
        // in this block does not keep them from being refreshed.
        setVoucherTriggers(to_, true);
        fb::inTransaction(to_, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
            fb::executeSql(to_, tr, QStringLiteral("UPDATE COMPANY SET DATABASEVERSION = 5.0"));
        });
    } catch (const fb::DbError &) {
    }
    // The indexes were made in the empty template: measure them with the rows in.
    try {
        IndexStatistics::refresh(to_);
    } catch (const fb::DbError &) {
    }
}

void DatabaseCopy::copyTable(const QString &table)
{
    if (onTable)
        onTable(table);
    // A table the old database lacks is skipped, as is one the new one lacks.
    if (!tableExists(from_, table) || !tableExists(to_, table))
        return;
    // Columns are matched by name. With A, B, C in the old table and A, C, D in the new one, A and
    // C are copied; B is dropped and D is not mentioned in the insert. The same list builds the
    // SELECT and the INSERT, which keeps the positional binding of whole rows correct.
    const QStringList target = storedColumns(to_, table);
    QStringList columns;
    for (const QString &c : storedColumns(from_, table))
        if (target.contains(c))
            columns << fb::checkedIdentifier(c);
    if (columns.isEmpty())
        return;
    const QString name = fb::checkedIdentifier(table);
    const QStringList key = primaryKey(to_, table);
    // MATCHING works only if every key column is among those copied. For key K and columns K, N
    // the text becomes UPDATE OR INSERT INTO T (K,N) VALUES (?,?) MATCHING (K), where a repeated
    // key overwrites the earlier row; without a full key a plain INSERT is used.
    bool keyCopied = !key.isEmpty();
    for (const QString &k : key)
        keyCopied = keyCopied && columns.contains(k);
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    // Append or update by the key, as the old batch move did.
    const QString insert = (keyCopied ? QStringLiteral("UPDATE OR INSERT INTO ") : QStringLiteral("INSERT INTO ")) + name
                           + u'(' + columns.join(u',') + QStringLiteral(") VALUES (") + marks.join(u',') + u')'
                           + (keyCopied ? QStringLiteral(" MATCHING (") + key.join(u',') + u')' : QString());

    // A snapshot lets the count and the select see the same rows, so the percentage cannot pass
    // 100 if something is written meanwhile.
    fb::Transaction read(from_, fb::TransactionOptions::snapshot());
    read.start();
    const qint64 total = fb::queryValue(from_, read, QStringLiteral("SELECT COUNT(*) FROM ") + name).toLongLong();
    fb::Statement select(from_, read, QStringLiteral("SELECT ") + columns.join(u',') + QStringLiteral(" FROM ") + name);
    fb::Transaction write(to_, fb::TransactionOptions::readWrite());
    write.start();
    fb::Statement put(to_, write, insert);
    select.execute();
    qint64 n = 0;
    int percent = -1;
    while (select.fetch()) {
        put.bindAll(select.row());
        try {
            put.execute();
            ++copied_;
        } catch (const fb::DbError &e) {
            if (!refusedByKeys(e))
                throw;
            ++refused_; // the new keys refuse the row: it is left out, as before
        }
        // Commits after rows 100, 200 and so on keep the write transaction short; the retaining
        // form leaves the prepared insert usable. The remainder goes in with the commit after the
        // loop, also on a cancel.
        if (++n % 100 == 0)
            write.commitRetaining();
        // Row 250 of 1000 gives 25. Starting from -1 makes the first row report even 0 percent.
        // Cancelling is polled only when the number grows, so in a table of 100,000 rows about
        // every 1000 rows.
        const int now = total > 0 ? int(n * 100 / total) : 100;
        if (now > percent) {
            percent = now;
            if (onPercent)
                onPercent(percent);
            if (cancelRequested && cancelRequested()) {
                cancelled_ = true;
                break;
            }
        }
    }
    select.closeCursor();
    write.commit();
    read.commit();
}

CompanyUpgrade::CompanyUpgrade(AdminContext context) : ctx_(std::move(context)) {}

bool CompanyUpgrade::othersHaveLeft(fb::Attachment &db)
{
    // Each round reads in a new transaction, because the engine freezes the monitoring tables for
    // the length of one. Connections without a remote address are counted in the question but get
    // no notice of their own: three others, one of them without an address, give two notices and
    // the number 3. Only a No ends the wait unsuccessfully.
    for (;;) {
        const std::vector<QVariantList> others = readOnly(db, [&](fb::Transaction &tr) {
            return fb::queryRows(db, tr,
                                 QStringLiteral("SELECT TRIM(COALESCE(MON$REMOTE_ADDRESS, '')) FROM MON$ATTACHMENTS "
                                                "WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0"));
        });
        if (others.empty())
            return true;
        for (const QVariantList &o : others)
            if (!o.value(0).toString().isEmpty())
                ctx_.message(QStringLiteral("خطا، رایانه با آدرس: ") + o.value(0).toString()
                                 + QStringLiteral(" به بانک اطلاعاتی متصل است!"),
                             MsgNotice);
        if (ctx_.message(QStringLiteral("تعداد ") + QString::number(others.size())
                             + QStringLiteral(" کاربر دیگر در شبکه فعال هستند که جهت بروز رسانی بایستی از برنامه خارج شوند، مجددا تلاش شود؟"),
                         MsgConfirmAsk)
            == MsgNo)
            return false;
    }
}

CompanyUpgrade::Outcome CompanyUpgrade::run(fb::Attachment &db, const Current &current)
{
    if (!Upgrade::needed(db))
        return Outcome::NotNeeded;
    // The steps below move files by their local path, which works only on the machine that holds
    // the database. A workstation therefore closes its connection and stops before any question is
    // asked.
    if (current.network) {
        ctx_.message(QStringLiteral("ویرایش بانک اطلاعاتی با برنامه منطبق نیست، بروز رسانی بانک اطلاعاتی ابتدا باید از طریق دستگاه فایل سرور انجام شود"),
                     MsgErrorIn);
        if (closeConnection)
            closeConnection();
        return Outcome::Stopped;
    }
    if (ctx_.message(QStringLiteral("ویرایش بانک اطلاعاتی با برنامه منطبق نیست، بانک اطلاعاتی بروز رسانی شود؟"),
                     MsgConfirmAsk)
        == MsgNo)
        return Outcome::Declined;
    if (!othersHaveLeft(db))
        return Outcome::Stopped;
    // The alias becomes part of several file paths, so it is checked before the first of them is
    // built.
    const QString alias = current.alias.trimmed();
    if (!BackupFiles::isSafeFileName(alias)) {
        ctx_.message(QStringLiteral(" نام فايل اطلاعاتي صحيح نيست "), MsgErrorIn);
        return Outcome::Stopped;
    }
    const QString newDir = joinPath(ctx_.workDir, QStringLiteral("NewVersion"));
    const QString oldDir = joinPath(ctx_.workDir, QStringLiteral("OldVersion"));
    for (const QString &dir : {newDir, oldDir})
        if (!QDir().mkpath(dir)) {
            ctx_.message(QStringLiteral("سيستم نميتواند دايركتوري ") + dir + QStringLiteral(" را ايجاد نمايد"), MsgErrorIn);
            return Outcome::Stopped;
        }
    const QString fresh = joinPath(newDir, alias + QStringLiteral(".gdb"));
    const QString retired = joinPath(oldDir, alias + QStringLiteral(".gdb"));
    // The connection string may name a server as well; the file moves need the path alone.
    const QString file = fb::ConnectionTarget::parse(current.path).path;
    // A run that was cancelled or failed can leave its new file behind. The check for existence
    // decides, so a file that was never there is no error.
    QFile::remove(fresh);
    if (QFileInfo::exists(fresh)) {
        ctx_.message(QStringLiteral("سيستم نميتواند فايل ") + fresh + QStringLiteral(" را حذف نمايد"), MsgPlainError);
        return Outcome::Stopped;
    }
    const QString moveOldFailed =
        QStringLiteral("انتقال فايل از پوشه اصلی به پوشه پشتيبان فایلهای راکد با مشكل مواجه شد");
    // The name the old database will move to must be free before the long copy starts. An earlier
    // acme.gdb there becomes ACME.G01, or the next free number; with all 99 taken the upgrade
    // stops here.
    if (QFileInfo::exists(retired)) {
        const QString earlier = Upgrade::retiredName(oldDir, alias);
        if (earlier.isEmpty() || !AdminFiles::moveFile(retired, joinPath(oldDir, earlier))) {
            ctx_.message(moveOldFailed, MsgErrorIn);
            return Outcome::Stopped;
        }
    }
    try {
        fb::Attachment made;
        schema::createCompanyDatabase(made, fresh, ctx_.schemaScript(), ctx_.companyOwner());
        ctx_.grantWorkstationRights(made);
        // The new file is released here, since the copy window is given only its path and the swap
        // later moves it.
        made.detach();
    } catch (const std::exception &e) {
        QFile::remove(fresh);
        ctx_.message(ErrorSentence(e), MsgPlainError);
        return Outcome::Stopped;
    }
    if (!QFileInfo::exists(fresh)) {
        ctx_.message(QStringLiteral("سيستم نميتواند فايل ") + fresh + QStringLiteral(" را ايجاد نمايد"), MsgPlainError);
        return Outcome::Stopped;
    }
    // Without a copyWindow the upgrade counts as not copied. The company's file has not been moved
    // yet, so the login can go on with it.
    if (!copyWindow || !copyWindow(current.path, fresh))
        return Outcome::NotCopied;

    // The program's own connection would keep the file in use, so it goes before the move. db is
    // detached here only if closeConnection has not done so already.
    if (closeConnection)
        closeConnection();
    if (db.isAttached())
        db.detach();
    // The old file leaves first because the new one takes over its exact name. If this move fails
    // the new file stays in NewVersion, and the next run removes it.
    const DatabaseFiles::Move moved = DatabaseFiles::moveAside(ctx_, file, retired);
    if (moved != DatabaseFiles::Move::Moved) {
        ctx_.message(moved == DatabaseFiles::Move::InUse ? AdminChecks::inUseText(alias) : moveOldFailed, MsgErrorIn);
        return Outcome::Stopped;
    }
    if (!AdminFiles::moveFile(fresh, file)) {
        AdminFiles::moveFile(retired, file); // the old database goes back where it was
        ctx_.message(QStringLiteral("انتقال فايل بروز رسانی شده به پوشه اصلی با مشكل مواجه شد"), MsgErrorIn);
        return Outcome::Stopped;
    }
    ctx_.logCompanyWork(QStringLiteral("upgraded (the older file kept as ") + retired + QStringLiteral("):"), file,
                        ctx_.companyOwner());
    return Outcome::Upgraded;
}
