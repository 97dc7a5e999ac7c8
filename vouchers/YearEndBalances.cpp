/*
 * Reads a fiscal year's voucher rows with SQL run on the caller's attachment and transaction;
 * nothing here starts or commits one. Missing account codes are turned into 0 inside the SQL and
 * amounts pass through one conversion to Money, so totals and stored rows come back under the same
 * form of account key. The kind texts are bound as parameters and compared with FTYPE, so they are
 * data values: a changed letter would miss the stored rows.
 */
#include "vouchers/YearEndBalances.h"

#include "data/fb/Queries.h"
#include "data/fb/Statement.h"
#include "data/voucher/AmountField.h"

namespace yearend {

namespace {

// A value that gives no decimal counts as zero; the currency columns of the closing rows rely on
// this, as they are selected without COALESCE.
Money amount(const QVariant &v)
{
    return voucher::amountOf(fb::toDecimal(v).value_or(fb::Decimal()));
}

// Sub-subsidiary and detail codes are floating-point columns; 0 or none is "no code".
const QString TCOD = QStringLiteral("CAST(CASE WHEN D.TCOD > 0 THEN D.TCOD ELSE 0 END AS BIGINT)");
// A NULL code also ends as 0, because NULL > 0 is not true.
const QString BCOD = QStringLiteral("CAST(CASE WHEN D.BCOD > 0 THEN D.BCOD ELSE 0 END AS BIGINT)");

} // namespace

QString temporaryAccounts() { return QStringLiteral("موقت"); }
QString permanentAccounts() { return QStringLiteral("دائم"); }
QString closingKind() { return QStringLiteral("سند اختتاميه"); }
QString openingKind() { return QStringLiteral("سند افتتاحيه"); }

std::vector<AccountTotal> yearTotals(fb::Attachment &db, fb::Transaction &tr, int year, const QString &kind,
                                     bool byDetail)
{
    // The constant 0 keeps four key columns in the result while merging the detail accounts: rows
    // for details 7 and 9 of one account become a single total with bcod 0.
    const QString detail = byDetail ? BCOD : QStringLiteral("CAST(0 AS BIGINT)");
    const QString sql =
        QStringLiteral("SELECT D.KCOD, D.MCOD, %1, %2, COALESCE(SUM(D.BEDH), 0), COALESCE(SUM(D.BEST), 0) "
                       "FROM SANAD_D D JOIN SANAD_M M ON M.CODE = D.SHOM JOIN KOLL K ON K.KCOD = D.KCOD "
                       "WHERE M.FYEAR = ? AND %3 D.MCOD > 0 "
                       "GROUP BY D.KCOD, D.MCOD, %1, %2 ORDER BY 1, 2, 3, 4")
            .arg(TCOD, detail, kind.isEmpty() ? QString() : QStringLiteral("K.FTYPE = ? AND"));
    // The values must follow the order of the placeholders, the year before the optional kind.
    QVariantList params{year};
    if (!kind.isEmpty())
        params << kind;
    std::vector<AccountTotal> out;
    for (const QVariantList &r : fb::queryRows(db, tr, sql, params)) {
        AccountTotal t;
        t.key = {r.value(0).toInt(), r.value(1).toInt(), r.value(2).toLongLong(), r.value(3).toLongLong()};
        t.debit = amount(r.value(4));
        t.credit = amount(r.value(5));
        out.push_back(t);
    }
    return out;
}

// The sums are compared per sub-subsidiary code, not per detail account: 100 debit on one detail
// and 100 credit on another cancel out. One unequal group is enough for the answer, hence FIRST 1.
bool temporaryBalancesOpen(fb::Attachment &db, fb::Transaction &tr, int year)
{
    const auto rows = fb::queryRows(
        db, tr,
        QStringLiteral("SELECT FIRST 1 D.KCOD FROM SANAD_D D JOIN SANAD_M M ON M.CODE = D.SHOM "
                       "JOIN KOLL K ON K.KCOD = D.KCOD "
                       "WHERE M.FYEAR = ? AND K.FTYPE = ? AND D.MCOD > 0 AND D.TCOD > 0 "
                       "GROUP BY D.KCOD, D.MCOD, D.TCOD "
                       "HAVING COALESCE(SUM(D.BEDH), 0) <> COALESCE(SUM(D.BEST), 0)"),
        {year, temporaryAccounts()});
    return !rows.empty();
}

std::vector<StoredRow> closingVoucherRows(fb::Attachment &db, fb::Transaction &tr, int year)
{
    // KOLL is not joined here, so a row stays even when its general account has no record there.
    const QString sql = QStringLiteral("SELECT D.KCOD, D.MCOD, %1, %2, D.BEDH, D.BEST, COALESCE(D.TYPZ, 0), D.BEDZ, D.BESZ "
                                       "FROM SANAD_D D JOIN SANAD_M M ON M.CODE = D.SHOM "
                                       "WHERE M.FYEAR = ? AND M.FTYPE = ? ORDER BY M.CODE, D.RADF")
                            .arg(TCOD, BCOD);
    std::vector<StoredRow> out;
    for (const QVariantList &r : fb::queryRows(db, tr, sql, {year, closingKind()})) {
        StoredRow s;
        s.key = {r.value(0).toInt(), r.value(1).toInt(), r.value(2).toLongLong(), r.value(3).toLongLong()};
        s.debit = amount(r.value(4));
        s.credit = amount(r.value(5));
        s.currency = r.value(6).toInt();
        s.currencyDebit = amount(r.value(7));
        s.currencyCredit = amount(r.value(8));
        out.push_back(s);
    }
    return out;
}

int vouchersOfKind(fb::Attachment &db, fb::Transaction &tr, int year, const QString &kind)
{
    return fb::queryValue(db, tr, QStringLiteral("SELECT COUNT(*) FROM SANAD_M WHERE FYEAR = ? AND FTYPE = ?"),
                          {year, kind})
        .toInt();
}

} // namespace yearend
