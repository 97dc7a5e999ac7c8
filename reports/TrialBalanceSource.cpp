#include "reports/TrialBalanceSource.h"

#include "data/fb/Queries.h"
#include "data/fb/Statement.h"
#include "data/fb/Transaction.h"

#include <QStringList>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The grouped columns of each level, in the order of the level's key.
QStringList levelColumns(const TrialBalanceChoice &c)
{
    switch (c.level) {
    case TrialLevel::Groups:
        return {u"GRUP"_s, u"GRUP_NAME"_s};
    case TrialLevel::General:
        return {u"GRUP"_s, u"KCOD"_s, u"KOLL_NAME"_s};
    case TrialLevel::Subsidiary:
        return {u"GRUP"_s, u"KCOD"_s, u"MCOD"_s, u"MOIN_NAME"_s};
    case TrialLevel::SubSubsidiary:
        return {u"GRUP"_s, u"KCOD"_s, u"MCOD"_s, u"TCOD"_s, u"MOIN_NAME"_s, u"TFSL_NAME"_s};
    case TrialLevel::Detail:
        return {u"BCOD"_s, u"PERSON_NAME"_s};
    case TrialLevel::AccountDetail:
        if (c.reversed)
            return {u"BCOD"_s, u"GRUP"_s, u"KCOD"_s, u"MCOD"_s, u"TCOD"_s, u"PERSON_NAME"_s, u"TFSL_NAME"_s,
                    u"MOIN_NAME"_s};
        return {u"GRUP"_s, u"KCOD"_s, u"MCOD"_s, u"TCOD"_s, u"BCOD"_s, u"PERSON_NAME"_s, u"TFSL_NAME"_s,
                u"MOIN_NAME"_s, u"KOLL_NAME"_s};
    }
    return {};
}

Money moneyOf(const fb::Statement &st, int column)
{
    if (column < 0 || st.isNull(column))
        return {};
    const fb::Decimal d = st.toDecimal(column);
    return Money::fromScaled(d.value, d.scale);
}

// Codes kept as DOUBLE PRECISION in the voucher rows are whole numbers.
qint64 codeOf(const fb::Statement &st, int column)
{
    if (column < 0 || st.isNull(column))
        return 0;
    const QVariant v = st.value(column);
    if (v.typeId() == QMetaType::Double)
        return qint64(std::llround(std::floor(v.toDouble())));
    return v.toLongLong();
}

QString textOf(const fb::Statement &st, int column)
{
    return column < 0 || st.isNull(column) ? QString() : st.toString(column).trimmed();
}

QString nameColumn(TrialNames names, const QString &main)
{
    switch (names) {
    case TrialNames::Latin:
        return u"NAM1"_s;
    case TrialNames::Remarks:
        return u"NAM2"_s;
    case TrialNames::Main:
        break;
    }
    return main;
}

} // namespace

TrialBalanceSource::TrialBalanceSource(fb::Attachment &db)
    : m_db(db), m_tr(std::make_unique<fb::Transaction>(db, fb::TransactionOptions::snapshot()))
{
    m_tr->start();
}

TrialBalanceSource::~TrialBalanceSource()
{
    try {
        if (m_tr->isActive())
            m_tr->commit();
    } catch (...) {
        // A read-only transaction that cannot end is rolled back by its object.
    }
}

QString TrialBalanceSource::viewOf(TrialNames names)
{
    switch (names) {
    case TrialNames::Latin:
        return u"V_SANAD2"_s;
    case TrialNames::Remarks:
        return u"V_SANAD3"_s;
    case TrialNames::Main:
        break;
    }
    return u"V_SANAD"_s;
}

QString TrialBalanceSource::aggregateSql(const TrialBalanceChoice &choice, const QString &condition, TrialSums sums)
{
    QStringList columns;
    for (const QString &c : levelColumns(choice))
        columns << u"vs."_s + c;
    if (choice.columns == TrialColumns::RialCurrency)
        columns << u"vs.TYPZ"_s;
    const QString list = columns.join(u", "_s);
    const QString sumOf = sums == TrialSums::Currency ? u"Sum(vs.BEDZ) As SDEBIT, Sum(vs.BESZ) As SCREDIT"_s
                                                      : u"Sum(vs.BEDH) As SDEBIT, Sum(vs.BEST) As SCREDIT"_s;
    return u"Select "_s + list + u", "_s + sumOf + u" From "_s + viewOf(choice.names) + u" vs Where "_s + condition
        + u" Group By "_s + list;
}

bool TrialBalanceSource::aggregate(const TrialBalanceChoice &choice, const BoundCondition &condition, TrialSums sums,
                                   const std::function<bool(const TrialAggregateRow &)> &take)
{
    fb::Statement st(m_db, *m_tr, aggregateSql(choice, condition.text, sums));
    st.execute(condition.params);
    const int cGrup = st.columnIndex(u"GRUP"_s), cKcod = st.columnIndex(u"KCOD"_s),
              cMcod = st.columnIndex(u"MCOD"_s), cTcod = st.columnIndex(u"TCOD"_s),
              cBcod = st.columnIndex(u"BCOD"_s), cTypz = st.columnIndex(u"TYPZ"_s),
              cGrupName = st.columnIndex(u"GRUP_NAME"_s), cKollName = st.columnIndex(u"KOLL_NAME"_s),
              cMoinName = st.columnIndex(u"MOIN_NAME"_s), cTfslName = st.columnIndex(u"TFSL_NAME"_s),
              cPersonName = st.columnIndex(u"PERSON_NAME"_s), cDebit = st.columnIndex(u"SDEBIT"_s),
              cCredit = st.columnIndex(u"SCREDIT"_s);
    TrialAggregateRow r;
    while (st.fetch()) {
        r.grup = int(codeOf(st, cGrup));
        r.kcod = int(codeOf(st, cKcod));
        r.mcod = int(codeOf(st, cMcod));
        r.tcod = codeOf(st, cTcod);
        r.bcod = codeOf(st, cBcod);
        r.currency = int(codeOf(st, cTypz));
        r.grupName = textOf(st, cGrupName);
        r.kollName = textOf(st, cKollName);
        r.moinName = textOf(st, cMoinName);
        r.tfslName = textOf(st, cTfslName);
        r.personName = textOf(st, cPersonName);
        r.debit = moneyOf(st, cDebit);
        r.credit = moneyOf(st, cCredit);
        if (!take(r)) {
            st.closeCursor();
            return false;
        }
    }
    return true;
}

QHash<int, QString> TrialBalanceSource::namesByCode(const QString &sql)
{
    QHash<int, QString> map;
    for (const QVariantList &r : fb::queryRows(m_db, *m_tr, sql))
        map.insert(r.value(0).toInt(), r.value(1).toString().trimmed());
    return map;
}

QHash<int, QString> TrialBalanceSource::groupNames(TrialNames names)
{
    return namesByCode(u"Select CODE, "_s + nameColumn(names, u"NAME"_s) + u" From GRUP"_s);
}

QHash<int, QString> TrialBalanceSource::generalNames(TrialNames names)
{
    return namesByCode(u"Select KCOD, "_s + nameColumn(names, u"NAME"_s) + u" From KOLL"_s);
}

QHash<QPair<int, int>, QString> TrialBalanceSource::subsidiaryNames(TrialNames names)
{
    QHash<QPair<int, int>, QString> map;
    for (const QVariantList &r :
         fb::queryRows(m_db, *m_tr, u"Select KCOD, MCOD, "_s + nameColumn(names, u"NAME"_s) + u" From MOIN"_s))
        map.insert({r.value(0).toInt(), r.value(1).toInt()}, r.value(2).toString().trimmed());
    return map;
}

QHash<int, QString> TrialBalanceSource::currencyNames()
{
    return namesByCode(u"Select Cast(CODE As Integer), NAME From ARZ"_s);
}
