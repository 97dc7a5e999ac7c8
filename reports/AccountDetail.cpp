#include "reports/AccountDetail.h"

#include "data/fb/Queries.h"
#include "data/fb/RowStream.h"
#include "data/fb/Statement.h"
#include "data/results/VoucherRowSource.h"
#include "data/fb/Transaction.h"

#include <QHash>
#include <QStringList>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

const char *const Columns[] = {
    "vs.FYEAR", "vs.SHOM", "vs.CODE", "vs.SATF", "vs.DAT", "vs.KCOD", "vs.MCOD", "vs.TCOD", "vs.BCOD",
    "vs.SHRH", "vs.BEDH", "vs.BEST", "vs.VALE", "vs.PCOD", "vs.PDAT", "vs.SRT", "vs.M_SHRH", "vs.ATTR",
    "vs.GRUP", "vs.TYPZ", "vs.BEDZ", "vs.BESZ"};
enum Col {
    cFyear, cShom, cCode, cSatf, cDat, cKcod, cMcod, cTcod, cBcod, cShrh, cBedh, cBest, cVale, cPcod, cPdat, cSrt,
    cMShrh, cAttr, cGrup, cTypz, cBedz, cBesz
};

// The name column of sub-subsidiary and detail accounts in a voucher view.
QString secondNameColumn(const QString &view, const QString &main)
{
    if (view.compare(u"V_SANAD2"_s, Qt::CaseInsensitive) == 0)
        return u"NAM1"_s;
    if (view.compare(u"V_SANAD3"_s, Qt::CaseInsensitive) == 0)
        return u"NAM2"_s;
    return main;
}

// Names of the chart for the lines, read once per filling.
struct LineNames {
    QHash<int, QString> groups, groupTypes, generals, generalKinds, currencies;
    QHash<int, int> typeOfGroup;
    QHash<QPair<int, int>, QString> subsidiaries;
    std::map<std::tuple<int, int, qint64>, QString> subSubsidiaries;
    QHash<qint64, QString> details;

    LineNames(fb::Attachment &db, fb::Transaction &tr, const QString &view)
    {
        const auto code = [](const QVariant &v) {
            const std::optional<fb::Decimal> d = fb::toDecimal(v);
            return d ? d->rescaled(0).value : qint64(0);
        };
        for (const auto &r : fb::queryRows(db, tr, u"Select CODE, NAME From GRUPDEF"_s))
            groupTypes.insert(r.value(0).toInt(), r.value(1).toString().trimmed());
        for (const auto &r : fb::queryRows(db, tr, u"Select CODE, NAME, FTYPE From GRUP"_s)) {
            groups.insert(r.value(0).toInt(), r.value(1).toString().trimmed());
            typeOfGroup.insert(r.value(0).toInt(), r.value(2).toInt());
        }
        for (const auto &r : fb::queryRows(db, tr, u"Select KCOD, NAME, FTYPE From KOLL"_s)) {
            generals.insert(r.value(0).toInt(), r.value(1).toString().trimmed());
            generalKinds.insert(r.value(0).toInt(), r.value(2).toString().trimmed());
        }
        for (const auto &r : fb::queryRows(db, tr, u"Select KCOD, MCOD, NAME From MOIN"_s))
            subsidiaries.insert({r.value(0).toInt(), r.value(1).toInt()}, r.value(2).toString().trimmed());
        for (const auto &r : fb::queryRows(db, tr, u"Select KCOD, MCOD, TCOD, "_s + secondNameColumn(view, u"TNAME"_s)
                                                       + u" From TFSL"_s))
            subSubsidiaries[{r.value(0).toInt(), r.value(1).toInt(), code(r.value(2))}] = r.value(3).toString().trimmed();
        for (const auto &r :
             fb::queryRows(db, tr, u"Select CODE, "_s + secondNameColumn(view, u"NAME"_s) + u" From PERSON"_s))
            details.insert(code(r.value(0)), r.value(1).toString().trimmed());
        for (const auto &r : fb::queryRows(db, tr, u"Select CODE, NAME From ARZ"_s))
            currencies.insert(int(code(r.value(0))), r.value(1).toString().trimmed());
    }
};

qint64 whole(const fb::RowStream &st, int c)
{
    if (st.isNull(c))
        return 0;
    if (st.column(c).type == fb::ColumnType::Double || st.column(c).type == fb::ColumnType::Float)
        return qint64(std::llround(std::floor(st.value(c).toDouble())));
    return st.decimal(c).rescaled(0).value;
}

Money money(const fb::RowStream &st, int c)
{
    if (st.isNull(c))
        return {};
    const fb::Decimal d = st.decimal(c);
    return Money::fromScaled(d.value, d.scale);
}

fb::Decimal quantity(const fb::RowStream &st, int c)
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
    QString take(const fb::RowStream &st, int c)
    {
        if (st.isNull(c))
            return {};
        const QString t = st.text(c).trimmed();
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

QString AccountDetail::selectSql(const AccountDetailRequest &request, std::optional<qint64> activeYear,
                                 QVariantList *params)
{
    QString list;
    for (const char *c : Columns) {
        if (!list.isEmpty())
            list += u", "_s;
        list += QString::fromLatin1(c);
    }
    // The rows chosen from the row table and its header; the names are
    // looked up for the lines read (the view's dozen joins on every row made
    // a large view slow).
    const results::VoucherRowFilter filter =
        results::voucherRowFilter(request.selection.text, request.selection.params, activeYear);
    if (params)
        *params = filter.params;
    return u"Select "_s + list + u" From "_s + results::voucherRowSource(request.selection.text, true) + filter.where
        + u" Order By vs.FYEAR, vs.SHOM, vs.SRT"_s;
}

AccountDetail::Outcome AccountDetail::fill(fb::Attachment &db, const AccountDetailRequest &request,
                                           const KeepGoing &keepGoing)
{
    m_request = request;
    m_lines.clear();
    fb::inTransaction(db, fb::TransactionOptions::snapshot(), [&](fb::Transaction &tr) {
        QVariantList params;
        const QString sql = selectSql(request, results::companyActiveYear(db, &tr), &params);
        const LineNames names(db, tr, request.view);
        fb::RowStream st(db, sql, params, &tr);
        st.setBatchSize(2000);
        TextPool pool;
        while (st.next()) {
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
            const int grup = int(whole(st, cGrup));
            l.grpdfName = names.groupTypes.value(names.typeOfGroup.value(grup));
            l.grupName = names.groups.value(grup);
            l.kollName = names.generals.value(l.kcod);
            l.kollFtype = names.generalKinds.value(l.kcod);
            l.moinName = names.subsidiaries.value({l.kcod, l.mcod});
            const auto t = names.subSubsidiaries.find({l.kcod, l.mcod, l.tcod});
            l.tfslName = t == names.subSubsidiaries.end() ? QString() : t->second;
            l.personName = names.details.value(l.bcod);
            l.typz = int(whole(st, cTypz));
            l.arzName = names.currencies.value(l.typz);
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
