/*
 * Reads a restore's verbose output line by line into a RestoreLog, then compares that record with
 * the restored database and picks the sentence for the user. Lines must reach take in the order
 * the service wrote them, because a record count does not name its table and belongs to the last
 * one announced. missing first trusts the log's own verdict, errors or an early end, and queries
 * the database after that. failureText needs no database: it works from the log and the error
 * alone.
 */
#include "data/admin/RestoreCheck.h"

#include "data/DbErrorMessages.h"
#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "data/fb/ServiceProgress.h"
#include "data/fb/Transaction.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// The restore's refusal of the backup's format: "Expected backup version
// @2..@3. Found @1", with the version found and the range this engine reads.
constexpr qint64 kBackupVersionRefused = 336331096;

// `prefix` is the number of characters to skip. With 20, the generator line below leaves "G value:
// 10", which is cut at index 1 to "G". Quotes are removed as a pair, and the upper case lets names
// from different lines and from the catalogue compare equal.
QString nameAfter(const QString &s, int prefix)
{
    QString n = s.mid(prefix).trimmed();
    // "restoring generator G value: 10"
    const int value = n.indexOf(QLatin1String(" value:"));
    if (value > 0)
        n.truncate(value);
    if (n.size() >= 2 && n.startsWith(u'"') && n.endsWith(u'"'))
        n = n.mid(1, n.size() - 2);
    return n.trimmed().toUpper();
}

} // namespace

void RestoreLog::take(const QString &line)
{
    static const QRegularExpression records(QStringLiteral("^(\\d+) records restored$"));
    static const struct {
        const char *prefix;
        const char *kind;
    } kinds[] = {
        {"restoring table ", "TABLE"},
        {"restoring stored procedure ", "PROCEDURE"},
        {"restoring trigger ", "TRIGGER"},
        {"restoring generator ", "GENERATOR"},
        {"activating and creating deferred index ", "INDEX"},
    };
    const QString s = fb::serviceLineBody(line);
    if (s.isEmpty())
        return;
    // Errors are tested first and end the call, so an error line cannot also mark the output as
    // recognised or finished.
    if (s.startsWith(QLatin1String("ERROR:")) || s.contains(QLatin1String("gbak: ERROR"))
        || s.startsWith(QLatin1String("Exiting before completion"))) {
        errors_ << s;
        return;
    }
    if (s.startsWith(QLatin1String("restoring data for table "))) {
        recognised_ = true;
        // 25 is the length of "restoring data for table ", with its closing space.
        currentTable_ = nameAfter(s, 25);
        // The zero entry makes a table without a following count line take part in the check too:
        // it must then be empty.
        rows_[currentTable_] = 0;
        return;
    }
    if (const QRegularExpressionMatch m = records.match(s); m.hasMatch()) {
        // Several counts may follow one table, and the largest is kept: 10000 and then 12500 gives
        // 12500. A count before any table is ignored.
        if (!currentTable_.isEmpty())
            rows_[currentTable_] = std::max(rows_.value(currentTable_), m.captured(1).toLongLong());
        return;
    }
    // No return here: a "restoring table " line also has to reach the loop below, which records
    // the name.
    if (s.startsWith(QLatin1String("transportable backup")) || s.startsWith(QLatin1String("restoring domain"))
        || s.startsWith(QLatin1String("restoring table ")))
        recognised_ = true;
    if (s.startsWith(QLatin1String("finishing, closing, and going home")))
        finished_ = true;
    for (const auto &k : kinds) {
        const QLatin1String prefix(k.prefix);
        if (s.startsWith(prefix)) {
            objects_[QString::fromLatin1(k.kind)].insert(nameAfter(s, prefix.size()));
            break;
        }
    }
}

namespace RestoreCheck {

// The comparison runs one way. Objects in the database that the log did not name are not reported.
QString missing(fb::Attachment &db, const RestoreLog &log)
{
    if (log.hasErrors())
        return log.errorText();
    if (!log.finished())
        return QStringLiteral("the restore's output ended before its closing lines");
    QStringList lacking;
    fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        // The index query leaves out inactive indexes, so an index that exists but was not
        // activated is reported as lacking. A null flag counts as active.
        static const struct {
            const char *kind;
            const char *sql;
        } catalogue[] = {
            {"TABLE", "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS"},
            {"PROCEDURE", "SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES"},
            {"TRIGGER", "SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS"},
            {"GENERATOR", "SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS"},
            {"INDEX", "SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE COALESCE(RDB$INDEX_INACTIVE, 0) = 0"},
        };
        for (const auto &c : catalogue) {
            const QSet<QString> named = log.objects().value(QString::fromLatin1(c.kind));
            if (named.isEmpty())
                continue;
            QSet<QString> present;
            for (const QVariantList &r : fb::queryRows(db, tr, QString::fromLatin1(c.sql)))
                present.insert(r.value(0).toString().toUpper());
            for (const QString &n : named)
                if (!present.contains(n))
                    lacking << QString::fromLatin1(c.kind) + u' ' + n;
        }
        for (auto it = log.rows().cbegin(); it != log.rows().cend(); ++it) {
            // The name comes from the catalogue of the restored database, quoted as an identifier.
            QString quoted = it.key();
            quoted.replace(u'"', QStringLiteral("\"\""));
            // An identifier cannot be a query parameter, so the name goes into the text, with
            // inner quotes doubled above: A"B becomes "A""B". The counts must be equal, so surplus
            // rows are reported as well.
            const qint64 n = fb::queryValue(db, tr, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(quoted)).toLongLong();
            if (n != it.value())
                lacking << QStringLiteral("TABLE %1 holds %2 rows of %3").arg(it.key()).arg(n).arg(it.value());
        }
    });
    return lacking.join(QLatin1Char('\n'));
}

QString notABackupText()
{
    return QStringLiteral("فايل انتخاب شده فايل پشتيبان اطلاعات نيست ، اطلاعات شركت تغييري نكرد");
}

QString incompleteText()
{
    return QStringLiteral(
        "فايل پشتيبان ناقص و يا آسيب ديده است و بازيابي آن كامل نشد ، اطلاعات شركت تغييري نكرد ، از فايل پشتيبان ديگري استفاده نمائيد");
}

QString newerVersionText()
{
    return QStringLiteral(
        "فايل پشتيبان با نسخه جديدتري از سرور بانک اطلاعاتي تهيه شده است و در اين نسخه قابل بازيابي نيست ، اطلاعات شركت تغييري نكرد");
}

QString foreignBackupText()
{
    return QStringLiteral("فايل انتخاب شده پشتيبان بانک اطلاعاتي اين برنامه نيست ، اطلاعات شركت تغييري نكرد");
}

bool isNewerVersion(const fb::DbError &error)
{
    for (const fb::StatusEntry &e : error.entries()) {
        // Three arguments are needed because the found version is read from the first and the
        // newest readable one from the third.
        if (e.code != kBackupVersionRefused || e.args.size() < 3)
            continue;
        bool foundOk = false, newestOk = false;
        const qint64 found = e.args[0].toLongLong(&foundOk);
        const qint64 newest = e.args[2].toLongLong(&newestOk);
        // With 11 found and a range of 8 to 10 this is true. With 7 found the format was refused
        // for being too old, and the answer stays false.
        if (foundOk && newestOk && found > newest)
            return true;
    }
    return false;
}

// `error` may be null, and then the log alone decides. The lost connection is tested first because
// it would otherwise be reported as a bad file.
QString failureText(const RestoreLog &log, const fb::DbError *error)
{
    // A lost server says nothing about the file.
    if (error && error->isConnectionLost())
        return DbErrorSentence(*error);
    if (error && isNewerVersion(*error))
        return newerVersionText();
    // Nothing of a backup was read: the engine refused the file's head.
    return log.backupRecognised() ? incompleteText() : notABackupText();
}

} // namespace RestoreCheck
