/*
 * Reads the voucher lines of a selection into a compact table and gives them back as full lines
 * with names and running balances. fill() takes the statement from selectSql() and the chart's
 * names from readNames(), copies the stream row by row with the secondary codes going to Extras,
 * then makes a second pass for balances and totals. line() joins a row with its names on demand.
 * Table and extras are linked by row index alone, so they have to grow and shrink together.
 */
#include "reports/AccountDetail.h"

#include "data/fb/DbError.h"
#include "data/fb/Queries.h"
#include "data/fb/RowStream.h"
#include "data/fb/Statement.h"
#include "data/results/VoucherRowSource.h"
#include "reports/StreamValues.h"
#include "data/fb/Transaction.h"

#include <QHash>
#include <algorithm>
#include <array>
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
    "vs.TYPZ", "vs.BEDZ", "vs.BESZ", "vs.GSND", "vs.RADF", "vs.BCOD2", "vs.BCOD3", "vs.ZCOD", "vs.ZCOD2",
    "vs.ZCOD3", "vs.SYST", "vs.SYSC", "vs.SYSR", "vs.SYSP", "vs.FTYPE"};
enum Col {
    cFyear, cShom, cCode, cSatf, cDat, cKcod, cMcod, cTcod, cBcod, cShrh, cBedh, cBest, cVale, cPcod, cPdat, cSrt,
    cMShrh, cAttr, cTypz, cBedz, cBesz, cGsnd,
    cFirstExtra, // the AccountDetail::Extra codes in their order
    cFtype = cFirstExtra + AccountDetail::ExtraCount
};

// The name column of sub-subsidiary and detail accounts in a voucher view.
QString secondNameColumn(const QString &view, const QString &main)
{
    // The result goes into the SQL as a column name, so it is one of a few fixed names and not the
    // view text. Mind the offset: V_SANAD2 takes NAM1 and V_SANAD3 takes NAM2.
    if (view.compare(u"V_SANAD2"_s, Qt::CaseInsensitive) == 0)
        return u"NAM1"_s;
    if (view.compare(u"V_SANAD3"_s, Qt::CaseInsensitive) == 0)
        return u"NAM2"_s;
    return main;
}

// The chart's names for the lines, read once per filling.
void readNames(AccountDetailNames &n, fb::Attachment &db, fb::Transaction &tr, const QString &view)
{
    // Brings a code to scale 0, so 5.00 and 5 give the same key; null gives 0.
    const auto code = [](const QVariant &v) {
        const std::optional<fb::Decimal> d = fb::toDecimal(v);
        return d ? d->rescaled(0).value : qint64(0);
    };
    for (const auto &r : fb::queryRows(db, tr, u"Select CODE, NAME From GRUPDEF"_s))
        n.groupTypes.insert(r.value(0).toInt(), r.value(1).toString().trimmed());
    for (const auto &r : fb::queryRows(db, tr, u"Select CODE, NAME, FTYPE From GRUP"_s)) {
        n.groups.insert(r.value(0).toInt(), r.value(1).toString().trimmed());
        n.typeOfGroup.insert(r.value(0).toInt(), r.value(2).toInt());
    }
    for (const auto &r : fb::queryRows(db, tr, u"Select KCOD, NAME, FTYPE, GCOD From KOLL"_s)) {
        n.generals.insert(r.value(0).toInt(), r.value(1).toString().trimmed());
        n.generalKinds.insert(r.value(0).toInt(), r.value(2).toString().trimmed());
        n.groupOfGeneral.insert(r.value(0).toInt(), r.value(3).toInt());
    }
    for (const auto &r : fb::queryRows(db, tr, u"Select KCOD, MCOD, NAME From MOIN"_s))
        n.subsidiaries.insert({r.value(0).toInt(), r.value(1).toInt()}, r.value(2).toString().trimmed());
    for (const auto &r : fb::queryRows(db, tr, u"Select KCOD, MCOD, TCOD, "_s + secondNameColumn(view, u"TNAME"_s)
                                                   + u" From TFSL"_s))
        n.subSubsidiaries[{r.value(0).toInt(), r.value(1).toInt(), code(r.value(2))}] = r.value(3).toString().trimmed();
    for (const auto &r :
         fb::queryRows(db, tr, u"Select CODE, "_s + secondNameColumn(view, u"NAME"_s) + u" From PERSON"_s))
        n.details.insert(code(r.value(0)), r.value(1).toString().trimmed());
    for (const auto &r : fb::queryRows(db, tr, u"Select CODE, NAME From ARZ"_s))
        n.currencies.insert(int(code(r.value(0))), r.value(1).toString().trimmed());
    for (const auto &r : fb::queryRows(db, tr, u"Select CODE, CNAM, "_s + secondNameColumn(view, u"NAME"_s)
                                                   + u" From MRKZ"_s))
        n.centres.insert(code(r.value(0)), {r.value(1).toString().trimmed(), r.value(2).toString().trimmed()});
}

// The lines' table, its columns in the order of AccountDetail::Column.
std::unique_ptr<results::ResultTable> newLineTable()
{
    using results::ColumnKind;
    // Cells are addressed by the Column enum, so the columns must be added in its order; the
    // assertion at the end checks their count, not their order. The scales must match the units
    // fill() writes: cents for 2, thousandths for 3.
    auto t = std::make_unique<results::ResultTable>();
    const auto integer = [&](const char *name) { t->addColumn(QLatin1String(name), ColumnKind::Integer); };
    const auto text = [&](const char *name) { t->addColumn(QLatin1String(name), ColumnKind::Text); };
    const auto amount = [&](const char *name, int scale) { t->addAmountColumn(QLatin1String(name), {}, scale); };
    for (const char *name : {"FYEAR", "SHOM", "CODE", "SATF", "DAT", "KCOD", "MCOD", "TCOD", "BCOD"})
        integer(name);
    text("SHRH");
    amount("BEDH", 2);
    amount("BEST", 2);
    amount("VALE", 3);
    text("PCOD");
    integer("PDAT");
    integer("SRT");
    text("M_SHRH");
    text("ATTR");
    integer("TYPZ");
    amount("BEDZ", 2);
    amount("BESZ", 2);
    amount("MANDEH", 2);
    amount("MANDEHZ", 2);
    amount("MANDVALE", 3);
    integer("GSND");
    Q_ASSERT(t->columnCount() == AccountDetail::ColumnCount);
    return t;
}

// Floating columns are rounded down: 12.9 gives 12 and -1.5 gives -2. Other types go through
// Decimal, so a large code does not lose digits in a double.
qint64 whole(const fb::RowStream &st, int c)
{
    if (st.isNull(c))
        return 0;
    if (st.column(c).type == fb::ColumnType::Double || st.column(c).type == fb::ColumnType::Float)
        return qint64(std::llround(std::floor(st.value(c).toDouble())));
    return st.decimal(c).rescaled(0).value;
}

// The quantity at scale 3, so 2.5 is held as 2500. Null, unconvertible and overflowing values
// count as 0, so one of them does not end the filling.
fb::Decimal quantityOf(const fb::RowStream &st, int c)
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

} // namespace

// Text and values are made together: params receives the filter's values for the question marks,
// and null asks for the text alone. fill() depends on the closing sort by year, serial and SRT,
// because the running balances and the kind taken once per voucher need the lines in that
// sequence.
QString AccountDetail::selectSql(const AccountDetailRequest &request, std::optional<qint64> activeYear,
                                 QVariantList *params, results::RowSourceOrder order)
{
    QString list;
    for (const char *c : Columns) {
        if (!list.isEmpty())
            list += u", "_s;
        list += QString::fromLatin1(c);
    }
    // The rows chosen from the row table and its header; the group and the
    // names are looked up for the lines read (the view's dozen joins on every
    // row made a large view slow).
    const results::VoucherRowFilter filter =
        results::voucherRowFilter(request.selection.text, request.selection.params, activeYear);
    if (params)
        *params = filter.params;
    return u"Select "_s + list + u" From "_s
        + results::voucherRowSource(request.selection.text, false, false, order)
        + filter.where
        + u" Order By vs.FYEAR, vs.SHOM, vs.SRT"_s;
}

// The row number and system code are on every line, in four bytes each; the
// link code in eight. The other codes are mostly none: only the lines that
// have one keep it, as (line, code) pairs in line order.
struct AccountDetail::Extras {
    std::vector<qint32> radf, syst;
    std::vector<qint64> sysc;
    std::array<std::vector<std::pair<int, qint64>>, ExtraCount> sparse;

    // A code of the line just appended to the table.
    void append(int row, Extra e, qint64 v)
    {
        // Rows must come in sequence from 0: the dense vectors hold no row number, and the sparse
        // pairs have to stay sorted for the search in at().
        switch (e) {
        case Radf: radf.push_back(qint32(v)); break;
        case Syst: syst.push_back(qint32(v)); break;
        case Sysc: sysc.push_back(v); break;
        default:
            if (v != 0)
                sparse[e].emplace_back(row, v);
        }
    }
    qint64 at(Extra e, int row) const
    {
        const auto dense = [row](const auto &v) { return size_t(row) < v.size() ? qint64(v[size_t(row)]) : 0; };
        switch (e) {
        case Radf: return dense(radf);
        case Syst: return dense(syst);
        case Sysc: return dense(sysc);
        default: {
            const auto &v = sparse[e];
            // Finds the first pair not below the row; a pair of a later line means this one has no
            // code. Codes 0, 7, 0 are kept as the single pair (1, 7): row 1 finds 7, row 0 stops
            // at that pair, row 2 reaches the end, and both of these give 0.
            const auto it = std::lower_bound(v.begin(), v.end(), row, [](const auto &p, int r) { return p.first < r; });
            return it != v.end() && it->first == row ? it->second : 0;
        }
        }
    }
    // Closes the gap so the indexes still match the table once its row is gone: with the single
    // pair (1, 7), erasing row 0 leaves (0, 7).
    void erase(int row)
    {
        for (auto *v : {&radf, &syst})
            if (size_t(row) < v->size())
                v->erase(v->begin() + row);
        if (size_t(row) < sysc.size())
            sysc.erase(sysc.begin() + row);
        for (auto &v : sparse) {
            std::erase_if(v, [row](const auto &p) { return p.first == row; });
            for (auto &p : v)
                if (p.first > row)
                    --p.first;
        }
    }
};

qint64 AccountDetail::extra(int row, Extra e) const { return m_extras->at(e, row); }

AccountDetail::AccountDetail()
    : m_table(newLineTable()),
      m_extras(std::make_unique<Extras>()),
      m_names(std::make_unique<AccountDetailNames>())
{
}

// Stays in this file because Extras is defined here and the owning pointer needs the full type to
// delete it.
AccountDetail::~AccountDetail() = default;

AccountDetail::Outcome AccountDetail::fill(fb::Attachment &db, const AccountDetailRequest &request,
                                           const KeepGoing &keepGoing)
{
    m_request = request;
    m_table->clear();
    Extras extras;
    QHash<int, QString> kinds;
    auto names = std::make_unique<AccountDetailNames>();
    results::ResultTable &t = *m_table;
    bool stopped = false;
    try {
        // One snapshot covers the active year, the row order, the names and the lines, so a change
        // committed meanwhile cannot show in some of them and not in others.
        fb::inTransaction(db, fb::TransactionOptions::snapshot(), [&](fb::Transaction &tr) {
            QVariantList params;
            const QString sql =
                selectSql(request, results::companyActiveYear(db, &tr), &params,
                          results::accountRowOrder(db, &tr, request.selection.text, request.selection.params));
            readNames(*names, db, tr, request.view);
            fb::RowStream st(db, sql, params, &tr);
            st.setBatchSize(2000);
            if (keepGoing)
                st.setCancelCheck([&] { return !keepGoing(); });
            results::ResultTableUpdate update(t);
            int lastCode = -1;
            // A null leaves the cell unset. The quantity is the exception, as quantityOf() turns
            // null into 0.
            const auto integer = [&](int row, Column c, int source) {
                if (!st.isNull(source))
                    t.setInt(row, c, whole(st, source));
            };
            const auto text = [&](int row, Column c, int source) {
                if (!st.isNull(source))
                    t.setText(row, c, st.text(source).trimmed());
            };
            const auto amount = [&](int row, Column c, int source) {
                if (!st.isNull(source))
                    t.setAmountUnits(row, c, streamvalues::moneyOf(st, source).cents());
            };
            while (st.next()) {
                const int row = t.appendRow();
                integer(row, Fyear, cFyear);
                integer(row, Shom, cShom);
                integer(row, Code, cCode);
                integer(row, Satf, cSatf);
                integer(row, Dat, cDat);
                integer(row, Kcod, cKcod);
                integer(row, Mcod, cMcod);
                integer(row, Tcod, cTcod);
                integer(row, Bcod, cBcod);
                text(row, Shrh, cShrh);
                amount(row, Bedh, cBedh);
                amount(row, Best, cBest);
                t.setAmountUnits(row, Vale, quantityOf(st, cVale).value);
                text(row, Pcod, cPcod);
                integer(row, Pdat, cPdat);
                integer(row, Srt, cSrt);
                text(row, MShrh, cMShrh);
                text(row, Attr, cAttr);
                integer(row, Typz, cTypz);
                amount(row, Bedz, cBedz);
                amount(row, Besz, cBesz);
                integer(row, Gsnd, cGsnd);
                for (int e = 0; e < ExtraCount; ++e)
                    extras.append(row, Extra(e), whole(st, cFirstExtra + e));
                // The lines come voucher by voucher: the kind once per voucher.
                if (const int code = int(t.intValue(row, Code)); code != lastCode) {
                    lastCode = code;
                    kinds.insert(code, st.isNull(cFtype) ? QString() : st.text(cFtype).trimmed());
                }
            }
        });
    } catch (const fb::DbError &e) {
        // A stop asked for through keepGoing arrives as this kind of error and is a normal
        // outcome; other database errors go on to the caller.
        if (e.layerKind() != fb::DbError::LayerKind::Cancelled)
            throw;
        stopped = true;
    }
    m_names = std::move(names);
    if (stopped) {
        m_table->clear(); // no half-read list
        *m_extras = Extras();
        m_kinds.clear();
        return Outcome::Cancelled;
    }
    *m_extras = std::move(extras);
    m_kinds = std::move(kinds);

    AccountDetailTotals sums;
    int sinceMessages = 0;
    const int n = t.rowCount();
    // Balances are cumulative: a debit of 100 followed by a credit of 30 gives 100, then 70.
    // Currency and quantity run alongside, and what sums holds after the last line becomes the
    // totals.
    for (int row = 0; row < n; ++row) {
        sums.bedh += money(row, Bedh);
        sums.best += money(row, Best);
        sums.bedz += money(row, Bedz);
        sums.besz += money(row, Besz);
        sums.vale = sums.vale + quantity(row, Vale);
        t.setAmountUnits(row, Mandeh, (sums.bedh - sums.best).cents());
        t.setAmountUnits(row, MandehZ, (sums.bedz - sums.besz).cents());
        t.setAmountUnits(row, MandVale, sums.vale.value);
        // Asks after 500 lines, 1000 and so on, so a long list can be stopped without a call per
        // line.
        if (++sinceMessages == 500) {
            sinceMessages = 0;
            if (keepGoing && !keepGoing())
                return Outcome::Cancelled;
        }
    }
    m_totals = sums;
    return Outcome::Done;
}

// Lays the debit and credit balances over the lines in the given sequence. With debits of 100 on
// row 0 and 50 on row 2, the order 2, 0 gives row 2 a balance of 50 and row 0 one of 150. Rows not
// listed keep their old balance, and the indexes must be rows of the table.
void AccountDetail::recomputeRunning(const std::vector<int> &order)
{
    Money debit, credit, currencyDebit, currencyCredit;
    for (int i : order) {
        debit += money(i, Bedh);
        credit += money(i, Best);
        currencyDebit += money(i, Bedz);
        currencyCredit += money(i, Besz);
        m_table->setAmountUnits(i, Mandeh, (debit - credit).cents());
        m_table->setAmountUnits(i, MandehZ, (currencyDebit - currencyCredit).cents());
    }
}

// Adds up the listed lines afresh and leaves m_totals alone. An index listed twice counts twice;
// an empty list gives default totals.
AccountDetailTotals AccountDetail::totalsOf(const std::vector<int> &order) const
{
    AccountDetailTotals t;
    for (int i : order) {
        t.bedh += money(i, Bedh);
        t.best += money(i, Best);
        t.bedz += money(i, Bedz);
        t.besz += money(i, Besz);
        t.vale = t.vale + quantity(i, Vale);
    }
    return t;
}

// An index outside the table is ignored. Otherwise later lines move up by one place, so row
// indexes held elsewhere no longer fit. Stored balances and m_totals are not adjusted;
// recomputeRunning() and totalsOf() work from a list of the remaining rows.
void AccountDetail::removeLine(int row)
{
    if (row >= 0 && row < m_table->rowCount()) {
        m_table->removeRow(row);
        m_extras->erase(row);
    }
}

// Built anew on each call from the row's codes and the names of the latest fill(); a code without
// a name gives an empty text.
AccountDetailLine AccountDetail::line(int row) const
{
    AccountDetailLine l;
    l.fyear = int(number(row, Fyear));
    l.shom = number(row, Shom);
    l.code = int(number(row, Code));
    l.satf = number(row, Satf);
    l.dat = int(number(row, Dat));
    l.kcod = int(number(row, Kcod));
    l.mcod = int(number(row, Mcod));
    l.tcod = number(row, Tcod);
    l.bcod = number(row, Bcod);
    l.shrh = text(row, Shrh);
    l.bedh = money(row, Bedh);
    l.best = money(row, Best);
    l.mandeh = money(row, Mandeh);
    l.vale = quantity(row, Vale);
    l.mandVale = quantity(row, MandVale);
    l.pcod = text(row, Pcod);
    l.pdat = int(number(row, Pdat));
    l.srt = int(number(row, Srt));
    l.mShrh = text(row, MShrh);
    l.attr = text(row, Attr);
    const AccountDetailNames &n = *m_names;
    // KCOD leads to the group, the group to its type, and the type to its name. A general account
    // missing from the chart gives group 0, which is then looked up like other codes.
    const int grup = n.groupOfGeneral.value(l.kcod);
    l.grpdfName = n.groupTypes.value(n.typeOfGroup.value(grup));
    l.grupName = n.groups.value(grup);
    l.kollName = n.generals.value(l.kcod);
    // This is the general account's kind from KOLL; the voucher's own FTYPE is kept in m_kinds.
    l.kollFtype = n.generalKinds.value(l.kcod);
    l.moinName = n.subsidiaries.value({l.kcod, l.mcod});
    l.tfslName = n.subSubsidiary(l.kcod, l.mcod, l.tcod);
    l.personName = n.details.value(l.bcod);
    l.typz = int(number(row, Typz));
    l.arzName = n.currencies.value(l.typz);
    l.bedz = money(row, Bedz);
    l.besz = money(row, Besz);
    l.mandehZ = money(row, MandehZ);
    return l;
}

// Access goes through line(), so a line comes out by value: changing it leaves the table alone,
// and reading several fields costs less from one kept copy.
AccountDetailLine AccountDetailLines::const_iterator::operator*() const { return m_detail->line(int(m_i)); }
size_t AccountDetailLines::size() const { return size_t(m_detail->lineCount()); }
AccountDetailLine AccountDetailLines::operator[](size_t i) const { return m_detail->line(int(i)); }
