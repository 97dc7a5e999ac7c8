/*
 * Builds the SQL text and bound values for reading voucher rows, and decides which table the
 * engine should read first. voucherRowSource() gives the FROM source and voucherRowFilter() the
 * WHERE clause, and both must get the same condition: the source only looks into it to see which
 * joins it needs, while the filter puts it into the statement. accountRowOrder() weighs the period
 * from periodShareOfYear() against the index statistics, and voucherRowSource() turns its answer
 * into an inner or a left join.
 */
#include "data/results/VoucherRowSource.h"

#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace results {

namespace {

// The row and header columns the conditions may name, as the view names them.
const char *const RowColumns =
    "M.FYEAR, M.SHOM, M.CODE, M.DAT, M.SHRH AS M_SHRH, M.ATTR, M.FTYPE, M.GSND, M.SATF, D.SRT, D.RADF, D.KCOD, "
    "D.MCOD, D.TCOD, D.BCOD, D.BCOD2, D.BCOD3, D.ZCOD, D.ZCOD2, D.ZCOD3, D.KALA, D.TYPZ, D.PCOD, D.PDAT, D.BEDH, "
    "D.BEST, D.BEDZ, D.BESZ, D.VALE, D.SHRH, D.NERKHARZ, D.SYST, D.SYSC, D.SYSR, D.SYSP, D.TICK, D.LUPD";

// PERSON_<column> names a condition uses (the detail access condition).
QStringList personColumns(const QString &condition)
{
    // The underscore must follow PERSON directly, so PERSON2_NAME is passed over.
    static const QRegularExpression word(QStringLiteral("\\bPERSON_([A-Za-z][A-Za-z0-9_]*)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList columns;
    for (auto it = word.globalMatch(condition); it.hasNext();) {
        // The name ends up in the SQL text as a column, where no parameter can stand, hence the
        // identifier check. Upper-casing first makes person_name and PERSON_NAME one column, NAME.
        const QString column = fb::checkedIdentifier(it.next().captured(1).toUpper());
        if (!columns.contains(column))
            columns << column;
    }
    return columns;
}

bool mentionsGroup(const QString &condition)
{
    // Letters and underscores belong to the word, so GRUPDEF and GRUP_NAME do not match here,
    // while vs.GRUP does.
    static const QRegularExpression word(QStringLiteral("\\bGRUP\\b"), QRegularExpression::CaseInsensitiveOption);
    return word.match(condition).hasMatch();
}

bool mentionsAccountType(const QString &condition)
{
    static const QRegularExpression word(QStringLiteral("\\bGRUPDEF\\b"), QRegularExpression::CaseInsensitiveOption);
    return word.match(condition).hasMatch();
}

} // namespace

bool conditionNamesAccount(const QString &condition)
{
    static const QRegularExpression word(QStringLiteral("\\bKCOD\\b"), QRegularExpression::CaseInsensitiveOption);
    return word.match(condition).hasMatch();
}

namespace {

// A date yyyymmdd as a day count with every month 31 days long: enough to
// compare a period's length with a year's.
qint64 dayNumber(qint64 date) { return date / 10000 * 372 + (date / 100 % 100 - 1) * 31 + date % 100; }

} // namespace

// Finds the bounds by pattern, takes their values from the parameters by position and keeps the
// tightest pair. For "vs.DAT Between ? And ?" with 14020101 and 14020331 the ends are days 1 and
// 93 of the year, so the share is 93 / 372 = 0.25.
double periodShareOfYear(const QString &condition, const QVariantList &params)
{
    static const QRegularExpression bound(
        QStringLiteral("\\bvs\\.DAT\\s*(Between\\s*\\?\\s*And\\s*\\?|>=\\s*\\?|<=\\s*\\?|>\\s*\\?|<\\s*\\?|=\\s*\\?)"),
        QRegularExpression::CaseInsensitiveOption);
    std::optional<qint64> from, to;
    const auto valueAt = [&](qsizetype position) -> std::optional<qint64> {
        // The number of question marks before this one is its index: in "vs.KCOD = ? And vs.DAT >=
        // ?" the date has one before it, so it is params[1].
        const qsizetype index = condition.left(position).count(u'?');
        bool ok = false;
        const qint64 v = params.value(index).toLongLong(&ok);
        // A missing value, a text that is no number or a number too small for an eight-digit date
        // gives no bound.
        return ok && v > 10000000 ? std::optional<qint64>(v) : std::nullopt;
    };
    for (auto it = bound.globalMatch(condition); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString op = m.captured(1).simplified().toUpper();
        const qsizetype first = m.capturedStart(1) + m.captured(1).indexOf(u'?');
        const std::optional<qint64> v = valueAt(first);
        if (!v)
            continue;
        if (op.startsWith(QLatin1String("BETWEEN"))) {
            // The match ends on the second question mark. When only the upper value is unusable,
            // the lower bound still counts.
            const std::optional<qint64> w = valueAt(m.capturedEnd(1) - 1);
            from = std::max(from.value_or(*v), *v);
            if (w)
                to = std::min(to.value_or(*w), *w);
        } else if (op.startsWith(u'>')) {
            // A strict > counts like >=, and < like <=, which shifts the estimate by one day at
            // most for each end.
            from = std::max(from.value_or(*v), *v);
        } else if (op.startsWith(u'<')) {
            to = std::min(to.value_or(*v), *v);
        } else {
            from = std::max(from.value_or(*v), *v);
            to = std::min(to.value_or(*v), *v);
        }
    }
    if (!from && !to)
        return 1.0;
    // An open side is closed at the edge of the other side's year: "up to 14020331" starts at
    // 14020101, "from 14020701" ends at 14021231.
    const qint64 first = from ? dayNumber(*from) : dayNumber(*to / 10000 * 10000 + 101);
    const qint64 last = to ? dayNumber(*to) : dayNumber(*from / 10000 * 10000 + 1231);
    // Both end days belong to the period, hence the + 1. The clamp makes a reversed period 0 and
    // one longer than a year 1.
    return std::clamp(double(last - first + 1) / 372.0, 0.0, 1.0);
}

RowSourceOrder accountRowOrder(fb::Attachment &db, fb::Transaction *transaction, const QString &condition,
                               const QVariantList &params)
{
    if (!conditionNamesAccount(condition))
        return RowSourceOrder::Engine;
    const double period = periodShareOfYear(condition, params);
    // A whole year cannot be the smaller share, so the statistics need not be read.
    if (period >= 1.0)
        return RowSourceOrder::RowsByAccount;
    static const QRegularExpression subsidiary(QStringLiteral("\\bMCOD\\b"), QRegularExpression::CaseInsensitiveOption);
    const QString index = subsidiary.match(condition).hasMatch() ? QStringLiteral("FK_SANAD_D_MOIN")
                                                                  : QStringLiteral("FK_SANAD_D_KOLL");
    double account = 0;
    const auto read = [&](fb::Transaction &tr) {
        // The engine keeps an index's selectivity here, about 1 divided by the number of distinct
        // keys, which is the average share of the rows under one key. A NULL reads as 0, taken
        // below as unknown.
        account = fb::queryValue(db, tr, QStringLiteral("SELECT RDB$STATISTICS FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?"),
                                 {index})
                      .toDouble();
    };
    if (transaction) {
        transaction->ensureStarted();
        read(*transaction);
    } else {
        fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), read);
    }
    // With 200 accounts the statistic is about 0.005: one day (1 / 372 = 0.0027) leaves the order
    // to the engine, one month (31 / 372 = 0.083) puts the rows first.
    return account > 0 && period < account ? RowSourceOrder::Engine : RowSourceOrder::RowsByAccount;
}

QString voucherRowSource(const QString &condition, bool withGroup, bool withAccountType, RowSourceOrder order,
                         bool withNames)
{
    QString rows = QStringLiteral("SELECT ") + QLatin1String(RowColumns);
    // Every row has its header (the foreign key), so the outer join gives the
    // same rows as the inner one; it only keeps the engine from turning the
    // join round and starting from the year's headers.
    const bool rowsFirst = order == RowSourceOrder::RowsByAccount && conditionNamesAccount(condition);
    QString from = rowsFirst ? QStringLiteral(" FROM SANAD_D D LEFT JOIN SANAD_M M ON M.CODE = D.SHOM")
                             : QStringLiteral(" FROM SANAD_D D JOIN SANAD_M M ON M.CODE = D.SHOM");
    const bool accountType = withAccountType || mentionsAccountType(condition);
    // G is joined through K.GCOD, so asking for the account type brings in K as well, even when
    // GRUP is not named.
    if (withGroup || accountType || mentionsGroup(condition)) {
        rows += QStringLiteral(", K.GCOD AS GRUP");
        from += QStringLiteral(" JOIN KOLL K ON K.KCOD = D.KCOD");
    }
    if (accountType) {
        rows += QStringLiteral(", G.FTYPE AS GRUPDEF");
        from += QStringLiteral(" JOIN GRUP G ON G.CODE = K.GCOD");
    }
    QStringList person = personColumns(condition);
    if (withNames) {
        rows += QStringLiteral(", SIGN(COALESCE(D.BEST, 0)) AS RSIGN, KN.NAME AS KOLL_NAME, MN.NAME AS MOIN_NAME, "
                               "TN.TNAME AS TFSL_NAME");
        from += QStringLiteral(" LEFT JOIN KOLL KN ON KN.KCOD = D.KCOD"
                               " LEFT JOIN MOIN MN ON MN.KCOD = D.KCOD AND MN.MCOD = D.MCOD"
                               " LEFT JOIN TFSL TN ON TN.KCOD = D.KCOD AND TN.MCOD = D.MCOD AND TN.TCOD = D.TCOD");
        // A condition on PERSON_NAME has already put NAME in the list, and a derived table may not
        // have two columns of one name.
        if (!person.contains(QStringLiteral("NAME")))
            person << QStringLiteral("NAME");
    }
    if (!person.isEmpty()) {
        for (const QString &column : person)
            rows += QStringLiteral(", P1.%1 AS PERSON_%1").arg(column);
        from += QStringLiteral(" LEFT JOIN PERSON P1 ON P1.CODE = D.BCOD");
    }
    return u'(' + rows + from + QStringLiteral(") vs");
}

VoucherRowFilter voucherRowFilter(const QString &condition, const QVariantList &params,
                                  std::optional<qint64> activeYear)
{
    VoucherRowFilter f;
    QStringList parts;
    if (!condition.trimmed().isEmpty()) {
        // AND binds tighter than OR, so without the brackets a condition "a OR b" would apply the
        // year limit to b alone.
        parts << u'(' + condition + u')';
        f.params = params;
    }
    if (activeYear) {
        parts << QStringLiteral("vs.FYEAR = ?");
        // Bound last because its question mark comes last in the clause.
        f.params << *activeYear;
    }
    if (!parts.isEmpty())
        f.where = QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    return f;
}

std::optional<qint64> companyActiveYear(fb::Attachment &db, fb::Transaction *transaction)
{
    std::optional<qint64> year;
    const auto read = [&](fb::Transaction &tr) {
        const QVariant value = fb::queryValue(db, tr, QStringLiteral("SELECT FIRST 1 ACTIVEYEAR FROM COMPANY"));
        // No company row or a NULL year means no limit, which voucherRowFilter() takes as no year
        // condition.
        if (value.isValid() && !value.isNull())
            year = value.toLongLong();
    };
    if (transaction) {
        transaction->ensureStarted();
        read(*transaction);
    } else {
        fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), read);
    }
    return year;
}

} // namespace results
