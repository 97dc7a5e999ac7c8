#include "data/company/IndexStatistics.h"

#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"

#include <QStringList>
#include <cmath>

namespace IndexStatistics {

namespace {

// The voucher header key's index: 1 / selectivity = headers when measured.
const QString HeaderKeyIndexSql = QStringLiteral(
    "SELECT I.RDB$STATISTICS FROM RDB$RELATION_CONSTRAINTS C "
    "JOIN RDB$INDICES I ON I.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
    "WHERE C.RDB$RELATION_NAME = 'SANAD_M' AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'");

// Headers of the fiscal years, from each year's last serial on the
// descending (year, serial) index.
const QString HeadersBySerialSql = QStringLiteral(
    "SELECT COALESCE(SUM((SELECT FIRST 1 M.SHOM FROM SANAD_M M WHERE M.FYEAR = Y.SAL "
    "ORDER BY M.FYEAR DESC, M.SHOM DESC)), 0) FROM SAL_MALI Y");

bool staleFor(qint64 headers, qint64 measured)
{
    return headers >= StaleMinimumHeaders && (measured == 0 || headers * 2 > measured * 3 || headers * 2 < measured);
}

} // namespace

int refresh(fb::Attachment &db)
{
    QStringList indexes;
    fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        for (const QVariantList &row : fb::queryRows(
                 db, tr,
                 QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES "
                                "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND COALESCE(RDB$INDEX_INACTIVE, 0) = 0 "
                                "ORDER BY RDB$RELATION_NAME, RDB$INDEX_NAME")))
            indexes << row.value(0).toString();
    });
    for (const QString &index : indexes) {
        // The names come from the database's own catalogue, quoted as identifiers.
        QString quoted = index;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        fb::inTransaction(db, fb::TransactionOptions::readWrite(), [&](fb::Transaction &tr) {
            fb::executeSql(db, tr, QStringLiteral("SET STATISTICS INDEX \"%1\"").arg(quoted));
        });
    }
    return int(indexes.size());
}

int refreshFile(const QString &database, const fb::Credentials &credentials)
{
    fb::Attachment db;
    db.attach(database, credentials);
    const int count = refresh(db);
    db.detach();
    return count;
}

Staleness check(fb::Attachment &db)
{
    Staleness s;
    fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        const double selectivity = fb::queryValue(db, tr, HeaderKeyIndexSql).toDouble();
        s.headersMeasured = selectivity > 0 ? qint64(std::llround(1.0 / selectivity)) : 0;
        s.headersNow = fb::queryValue(db, tr, HeadersBySerialSql).toLongLong();
        // Vouchers of a year without its row, or serials out of step, make
        // the sum wrong: a stale answer is only believed from the rows.
        if (staleFor(s.headersNow, s.headersMeasured))
            s.headersNow = fb::queryValue(db, tr, QStringLiteral("SELECT COUNT(*) FROM SANAD_M")).toLongLong();
    });
    s.stale = staleFor(s.headersNow, s.headersMeasured);
    return s;
}

bool refreshWhenStale(fb::Attachment &db)
{
    if (!check(db).stale)
        return false;
    refresh(db);
    return true;
}

} // namespace IndexStatistics
