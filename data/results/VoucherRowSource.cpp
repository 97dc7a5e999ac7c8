#include "data/results/VoucherRowSource.h"

#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"

#include <QRegularExpression>
#include <QStringList>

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
    static const QRegularExpression word(QStringLiteral("\\bPERSON_([A-Za-z][A-Za-z0-9_]*)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList columns;
    for (auto it = word.globalMatch(condition); it.hasNext();) {
        const QString column = fb::checkedIdentifier(it.next().captured(1).toUpper());
        if (!columns.contains(column))
            columns << column;
    }
    return columns;
}

bool mentionsGroup(const QString &condition)
{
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
        parts << u'(' + condition + u')';
        f.params = params;
    }
    if (activeYear) {
        parts << QStringLiteral("vs.FYEAR = ?");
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
