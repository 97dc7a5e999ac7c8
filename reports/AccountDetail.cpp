#include "reports/AccountDetail.h"

#include "data/fb/Statement.h"
#include "data/fb/Transaction.h"

#include <QHash>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const char *const Columns[] = {
    "vs.FYEAR", "vs.SHOM", "vs.CODE", "vs.SATF", "vs.DAT", "vs.KCOD", "vs.MCOD", "vs.TCOD", "vs.BCOD",
    "vs.SHRH", "vs.BEDH", "vs.BEST", "vs.VALE", "vs.PCOD", "vs.PDAT", "vs.SRT", "vs.M_SHRH", "vs.ATTR",
    "vs.GRPDF_NAME", "vs.GRUP_NAME", "vs.KOLL_NAME", "vs.KOLL_FTYPE", "vs.MOIN_NAME", "vs.TFSL_NAME",
    "vs.PERSON_NAME", "vs.TYPZ", "A.NAME", "vs.BEDZ", "vs.BESZ"};
enum Col {
    cFyear, cShom, cCode, cSatf, cDat, cKcod, cMcod, cTcod, cBcod, cShrh, cBedh, cBest, cVale, cPcod, cPdat, cSrt,
    cMShrh, cAttr, cGrpdfName, cGrupName, cKollName, cKollFtype, cMoinName, cTfslName, cPersonName, cTypz,
    cArzName, cBedz, cBesz
};

qint64 whole(const fb::Statement &st, int c)
{
    if (st.isNull(c))
        return 0;
    const QVariant v = st.value(c);
    if (v.typeId() == QMetaType::Double)
        return qint64(std::llround(std::floor(v.toDouble())));
    if (v.canConvert<fb::Decimal>() && v.typeId() == qMetaTypeId<fb::Decimal>())
        return v.value<fb::Decimal>().rescaled(0).value;
    return v.toLongLong();
}

Money money(const fb::Statement &st, int c)
{
    if (st.isNull(c))
        return {};
    const fb::Decimal d = st.toDecimal(c);
    return Money::fromScaled(d.value, d.scale);
}

fb::Decimal quantity(const fb::Statement &st, int c)
{
    if (st.isNull(c))
        return {0, 3};
    const std::optional<fb::Decimal> d = fb::toDecimal(st.value(c));
    try {
        return d ? d->rescaled(3) : fb::Decimal(0, 3);
    } catch (const std::overflow_error &) {
        return {0, 3};
    }
}

// Names repeat on most lines: one shared copy of each text.
class TextPool {
public:
    QString take(const fb::Statement &st, int c)
    {
        if (st.isNull(c))
            return {};
        const QString t = st.toString(c).trimmed();
        auto it = m_pool.constFind(t);
        if (it != m_pool.constEnd())
            return *it;
        if (m_pool.size() < 200000)
            m_pool.insert(t, t);
        return t;
    }

private:
    QHash<QString, QString> m_pool;
};

} // namespace

QString AccountDetail::selectSql(const AccountDetailRequest &request)
{
    QString list;
    for (const char *c : Columns) {
        if (!list.isEmpty())
            list += u", "_s;
        list += QString::fromLatin1(c);
    }
    QString sql = u"Select "_s + list + u" From "_s + request.view + u" vs Left Join ARZ A On A.CODE = vs.TYPZ"_s;
    if (!request.selection.text.trimmed().isEmpty())
        sql += u" Where "_s + request.selection.text;
    return sql + u" Order By vs.FYEAR, vs.SHOM, vs.SRT"_s;
}

AccountDetail::Outcome AccountDetail::fill(fb::Attachment &db, const AccountDetailRequest &request,
                                           const KeepGoing &keepGoing)
{
    m_request = request;
    m_lines.clear();
    fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        fb::Statement st(db, tr, selectSql(request));
        st.execute(request.selection.params);
        TextPool pool;
        while (st.fetch()) {
            AccountDetailLine l;
            l.fyear = int(whole(st, cFyear));
            l.shom = whole(st, cShom);
            l.code = int(whole(st, cCode));
            l.satf = whole(st, cSatf);
            l.dat = int(whole(st, cDat));
            l.kcod = int(whole(st, cKcod));
            l.mcod = int(whole(st, cMcod));
            l.tcod = whole(st, cTcod);
            l.bcod = whole(st, cBcod);
            l.shrh = pool.take(st, cShrh);
            l.bedh = money(st, cBedh);
            l.best = money(st, cBest);
            l.vale = quantity(st, cVale);
            l.mandVale = {0, 3};
            l.pcod = pool.take(st, cPcod);
            l.pdat = int(whole(st, cPdat));
            l.srt = int(whole(st, cSrt));
            l.mShrh = pool.take(st, cMShrh);
            l.attr = pool.take(st, cAttr);
            l.grpdfName = pool.take(st, cGrpdfName);
            l.grupName = pool.take(st, cGrupName);
            l.kollName = pool.take(st, cKollName);
            l.kollFtype = pool.take(st, cKollFtype);
            l.moinName = pool.take(st, cMoinName);
            l.tfslName = pool.take(st, cTfslName);
            l.personName = pool.take(st, cPersonName);
            l.typz = int(whole(st, cTypz));
            l.arzName = pool.take(st, cArzName);
            l.bedz = money(st, cBedz);
            l.besz = money(st, cBesz);
            m_lines.push_back(std::move(l));
        }
    });

    AccountDetailTotals sums;
    int sinceMessages = 0;
    for (AccountDetailLine &l : m_lines) {
        sums.bedh += l.bedh;
        sums.best += l.best;
        sums.bedz += l.bedz;
        sums.besz += l.besz;
        sums.vale = sums.vale + l.vale;
        l.mandeh = sums.bedh - sums.best;
        l.mandehZ = sums.bedz - sums.besz;
        l.mandVale = sums.vale;
        if (++sinceMessages == 500) {
            sinceMessages = 0;
            if (keepGoing && !keepGoing())
                return Outcome::Cancelled;
        }
    }
    m_totals = sums;
    return Outcome::Done;
}

void AccountDetail::recomputeRunning(const std::vector<int> &order)
{
    Money debit, credit, currencyDebit, currencyCredit;
    for (int i : order) {
        AccountDetailLine &l = m_lines[size_t(i)];
        debit += l.bedh;
        credit += l.best;
        currencyDebit += l.bedz;
        currencyCredit += l.besz;
        l.mandeh = debit - credit;
        l.mandehZ = currencyDebit - currencyCredit;
    }
}

AccountDetailTotals AccountDetail::totalsOf(const std::vector<int> &order) const
{
    AccountDetailTotals t;
    for (int i : order) {
        const AccountDetailLine &l = m_lines[size_t(i)];
        t.bedh += l.bedh;
        t.best += l.best;
        t.bedz += l.bedz;
        t.besz += l.besz;
        t.vale = t.vale + l.vale;
    }
    return t;
}
