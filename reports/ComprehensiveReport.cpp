/*
 * Sums voucher rows in the database and turns them into a foldable tree whose columns depend on
 * the choice. build() checks the choice, derives the grouping, lays out the columns and streams
 * the sums into rows found by a key of level codes; netAndBalance() and applyFilter() then work on
 * the finished tree. Rows stand in depth-first order with a depth, and fold(), unfold() and
 * subtreeEnd() rely on that order. A summed line is booked on one row only, which lets totalsOf()
 * add up the rows that are not hidden. Column positions and field prefixes are fixed in build()
 * and relied on by the later steps.
 */
#include "reports/ComprehensiveReport.h"

#include "data/fb/Queries.h"
#include "data/fb/RowStream.h"
#include "data/fb/Transaction.h"
#include "data/results/VoucherRowSource.h"
#include "reports/StreamValues.h"
#include "shell/PersianDate.h"

#include <QHash>
#include <algorithm>
#include <limits>
#include <map>
#include <optional>

using namespace Qt::StringLiterals;
using streamvalues::codeOf;
using streamvalues::moneyOf;
using L = ComprehensiveLevel;
using C = ComprehensiveColumns;

namespace {

// Name of a row whose code is 0 or has no name in the chart.
const QString NoCodeItems = u"اقلام بدون كد"_s;

bool has(const std::vector<L> &levels, L l) { return std::find(levels.begin(), levels.end(), l) != levels.end(); }

bool isPeriodPivot(C c) { return c == C::ByYear || c == C::ByQuarter || c == C::ByMonth; }
// A range test on the enum: it holds only while the values from ByDay to BySubsidiary stand
// together in its declaration.
bool isDistinctPivot(C c) { return c >= C::ByDay && c <= C::BySubsidiary; }
// Ages also begins with two balance columns but is left out, so it gets no foreign-currency
// columns.
bool isBalancePair(C c) { return c == C::TwoColumns || c == C::FourColumns; }

// 14020105 becomes 1402/01/05. Shorter numbers are padded with zeros on the left so that the cuts
// stay in place.
QString dateText(qint64 d)
{
    const QString s = QString::number(d).rightJustified(8, u'0');
    return s.left(4) + u'/' + s.mid(4, 2) + u'/' + s.mid(6, 2);
}

// The grouped columns of the summing statement.
struct Grouping {
    QStringList select;  // "expr AS alias"
    QStringList groupBy; // expr
    bool withGroup = false;
    // With scale 100 the date 14020315 becomes 140203, and all days of that month fall into one
    // group.
    int dateScale = 0;   // the date key: DAT / dateScale (0: none)
    void add(const QString &expr, const QString &alias)
    {
        // Several choices may ask for the same expression; it is taken once, so neither list has
        // repeats.
        if (groupBy.contains(expr))
            return;
        select << expr + u" AS "_s + alias;
        groupBy << expr;
    }
};

// Groups no finer than the levels and columns need, since a finer grouping only streams more rows
// to add up here. Each level adds at least one expression, so with the levels that checkChoice()
// demands the GROUP BY list is not empty.
Grouping groupingFor(const ComprehensiveChoice &c)
{
    Grouping g;
    const auto &lv = c.levels;
    const bool group = has(lv, L::Type) || has(lv, L::Group) || c.columns == C::ByType || c.columns == C::ByGroup;
    // Types have no column of their own in the sums: they are reached from the group through
    // ChartNames::typeOfGroup.
    if (group) {
        g.withGroup = true;
        g.add(u"vs.GRUP"_s, u"GRUP"_s);
    }
    // A code below the general account has a meaning only together with the codes above it, so a
    // deeper level pulls in its parents even when these are not chosen as levels.
    const bool sub = has(lv, L::Subsidiary) || has(lv, L::SubSubsidiary) || c.columns == C::BySubsidiary;
    if (has(lv, L::General) || sub || c.columns == C::ByGeneral)
        g.add(u"vs.KCOD"_s, u"KCOD"_s);
    if (sub)
        g.add(u"vs.MCOD"_s, u"MCOD"_s);
    if (has(lv, L::SubSubsidiary))
        g.add(u"vs.TCOD"_s, u"TCOD"_s);
    if (has(lv, L::Detail))
        g.add(u"vs.BCOD"_s, u"BCOD"_s);
    if (has(lv, L::Year) || has(lv, L::Season) || has(lv, L::Month))
        g.add(u"vs.FYEAR"_s, u"FYEAR"_s);
    if (has(lv, L::Currency))
        g.add(u"vs.TYPZ"_s, u"TYPZ"_s);
    if (has(lv, L::Voucher))
        g.add(u"vs.SHOM"_s, u"SHOM"_s);
    if (has(lv, L::VoucherRow))
        g.add(u"vs.RADF"_s, u"RADF"_s);
    // The finest need wins. A Month level with columns by year takes scale 100, because the year
    // can still be worked out from 140203, but not the month from 1402.
    if (has(lv, L::Day) || c.columns == C::ByDay || c.columns == C::Ages)
        g.dateScale = 1;
    else if (has(lv, L::Season) || has(lv, L::Month) || c.columns == C::ByQuarter || c.columns == C::ByMonth)
        g.dateScale = 100;
    else if (c.columns == C::ByYear)
        g.dateScale = 10000;
    if (g.dateScale == 1)
        g.add(u"vs.DAT"_s, u"DATKEY"_s);
    else if (g.dateScale > 1)
        g.add(u"vs.DAT / %1"_s.arg(g.dateScale), u"DATKEY"_s);
    // With the tracking date in the grouping, lines of one voucher date with different tracking
    // dates stay apart and can age differently.
    if (c.columns == C::Ages && c.ageFromTracking)
        g.add(u"vs.PDAT"_s, u"PDAT"_s);
    return g;
}

// The chart's names the rows and the account pivots need.
struct ChartNames {
    // A group missing here reads as type 0, which counts as having no code.
    QHash<int, int> typeOfGroup;
    QHash<int, QString> types, groups, generals, details, currencies;
    QHash<QPair<int, int>, QString> subsidiaries;
    std::map<std::tuple<int, int, qint64>, QString> subSubsidiaries;

    void read(fb::Attachment &db, fb::Transaction &tr)
    {
        const auto byCode = [&](const QString &sql, QHash<int, QString> &into) {
            for (const QVariantList &r : fb::queryRows(db, tr, sql))
                into.insert(r.value(0).toInt(), r.value(1).toString().trimmed());
        };
        for (const QVariantList &r : fb::queryRows(db, tr, u"Select CODE, FTYPE, NAME From GRUP"_s)) {
            typeOfGroup.insert(r.value(0).toInt(), r.value(1).toInt());
            groups.insert(r.value(0).toInt(), r.value(2).toString().trimmed());
        }
        byCode(u"Select CODE, NAME From GRUPDEF"_s, types);
        byCode(u"Select KCOD, NAME From KOLL"_s, generals);
        byCode(u"Select CODE, NAME From ARZ"_s, currencies);
        for (const QVariantList &r : fb::queryRows(db, tr, u"Select KCOD, MCOD, NAME From MOIN"_s))
            subsidiaries.insert({r.value(0).toInt(), r.value(1).toInt()}, r.value(2).toString().trimmed());
        for (const QVariantList &r : fb::queryRows(db, tr, u"Select KCOD, MCOD, TCOD, TNAME From TFSL"_s))
            subSubsidiaries[{r.value(0).toInt(), r.value(1).toInt(), qint64(r.value(2).toDouble())}] =
                r.value(3).toString().trimmed();
    }
    // Read apart from the other names because build() needs the persons only when the detail level
    // is chosen.
    void readDetails(fb::Attachment &db, fb::Transaction &tr)
    {
        for (const QVariantList &r : fb::queryRows(db, tr, u"Select CODE, NAME From PERSON"_s))
            details.insert(int(r.value(0).toDouble()), r.value(1).toString().trimmed());
    }
};

} // namespace

// One summed row of the statement.
struct ComprehensiveReport::Summed {
    int grup = 0, kcod = 0, mcod = 0, fyear = 0, typz = 0;
    qint64 tcod = 0, bcod = 0, shom = 0, radf = 0, dateKey = 0, pdat = 0;
    Money debit, credit, debitZ, creditZ;
    QString voucherText, rowText;
};

QString ComprehensiveReport::levelCaption(ComprehensiveLevel level)
{
    // In the order of the enum, which indexes the list; a value outside it gives an empty caption.
    static const QStringList captions = {u"سرگروه"_s, u"گروه"_s, u"كل"_s,  u"معين"_s,       u"جزء معين"_s,
                                         u"تفصيلي"_s, u"سال"_s,  u"فصل"_s, u"ماه"_s,        u"روز"_s,
                                         u"سند"_s,    u"آرتيكل سند"_s, u"نوع ارز"_s};
    return captions.value(int(level));
}

// Returns the first objection, or an empty text. build() calls it before touching the database,
// and its column loops lean on what is checked here: at least one level, at least one age period,
// and a period that does not run backwards.
QString ComprehensiveReport::checkChoice(const ComprehensiveChoice &c)
{
    if (c.levels.empty())
        return u"سطوح مورد نظر جهت تهيه گزارش انتخاب نشده است"_s;
    if (c.columns == C::Ages) {
        if (c.ageDays < 1)
            return u"تعداد روز بدرستي تعريف نشده است"_s;
        if (c.agePeriods < 1)
            return u"تعداد دوره بدرستي تعريف نشده است"_s;
        if (PersianDateToDayNumber(c.referenceDate) <= 0)
            return u"تاريخ تهيه بدرستي تعريف نشده است"_s;
    }
    // The period columns run from the first date to the last: both must be
    // dates and the first not after the last.
    if (isPeriodPivot(c.columns)
        && (!IsValidDate(c.fromDate) || !IsValidDate(c.toDate) || c.fromDate > c.toDate))
        return u"تاريخ شروع و پايان دوره جهت ستون بندي بدرستي تعريف نشده است"_s;
    return {};
}

// Finds the 1-based period of an age, 0 when none fits. With 30 days and 3 periods, 0 to 30 gives
// 1, 31 to 60 gives 2, and 61 up to 300000 gives 3, as the last period is stretched to 10000 times
// the days. The products are made in 64 bits so that they cannot overflow an int.
int ComprehensiveReport::agePeriod(qint64 age, int days, int periods)
{
    if (age < 0)
        return 0;
    for (int i = 1; i <= periods; ++i) {
        const qint64 upper = i == periods ? qint64(10000) * days : qint64(i) * days;
        if (age <= upper)
            return i;
    }
    return 0;
}

// Nets debits against credits across the periods without changing their sum. For {0, -12, 5, 10}
// the first pass starts at 10, skips 5 for its equal sign and meets -12: the result is {0, -2, 5,
// 0}. The signs are still mixed, so a second pass starts at 5 and leaves {0, 0, 3, 0}.
void ComprehensiveReport::offsetAges(std::vector<Money> &d)
{
    // d[0] is the first (youngest) period; settle the oldest non-zero
    // period against younger ones of the other sign.
    bool changed = true;
    while (changed) {
        changed = false;
        int i = -1;
        for (int k = int(d.size()) - 1; k >= 0; --k)
            if (d[size_t(k)] != Money()) {
                i = k;
                break;
            }
        // Nothing left, or only the youngest period: no younger one remains to settle against.
        if (i <= 0)
            return;
        const auto sign = [](Money m) { return m > Money() ? 1 : m < Money() ? -1 : 0; };
        for (int j = i - 1; j >= 0; --j) {
            Money &dj = d[size_t(j)], &di = d[size_t(i)];
            if (sign(dj) == sign(di))
                continue;
            const Money aj = dj < Money() ? Money() - dj : dj, ai = di < Money() ? Money() - di : di;
            if (aj == Money() && ai == Money())
                continue;
            // The younger amount is used up in full and the older period goes on looking for
            // others.
            if (aj <= ai) {
                di += dj;
                dj = {};
            } else {
                // The older amount is used up; what is left in the younger period now has to be
                // settled against those younger still, so i moves there.
                dj += di;
                di = {};
                i = j;
            }
            // Also set when the younger period was merely zero, as its sign differs from a
            // non-zero one. The flag alone would therefore keep the loop running for ever; the
            // sign check below decides instead.
            changed = true;
        }
        if (changed) {
            // Once every non-zero column has one sign the pass changes nothing.
            int s = 0;
            bool mixed = false;
            for (Money m : d)
                if (m != Money()) {
                    if (s == 0)
                        s = sign(m);
                    else if (sign(m) != s)
                        mixed = true;
                }
            changed = mixed;
        }
    }
}

void ComprehensiveReport::clear()
{
    m_columns.clear();
    m_rows.clear();
    // Wipes the message too; build() has to save it across this call when it refuses.
    m_refusal.clear();
    m_built = false;
}

// The name is cut to NameLength; at() throws for a row that does not exist.
void ComprehensiveReport::setName(int row, const QString &name)
{
    m_rows.at(size_t(row)).name = name.left(NameLength);
}

// No amount is stored as zero and not filled: the sums can add the zero without asking, while
// `filled` tells an empty cell from a real zero.
void ComprehensiveReport::setAmount(int row, size_t column, const std::optional<Money> &amount)
{
    ComprehensiveRow &r = m_rows.at(size_t(row));
    r.amounts.at(column) = amount.value_or(Money());
    r.filled.at(column) = amount.has_value();
}

std::vector<Money> ComprehensiveReport::totals() const { return totalsOf(shownRows()); }

std::vector<Money> ComprehensiveReport::totalsOf(const std::vector<int> &rows) const
{
    std::vector<Money> t(m_columns.size());
    for (int i : rows) {
        if (i < 0 || i >= int(m_rows.size()))
            continue;
        const ComprehensiveRow &r = m_rows[size_t(i)];
        // An open heading holds only lines booked directly on it, so adding headings and their
        // visible children counts no line twice.
        if (r.totalRow || r.noShow == HiddenMark) // a folded heading carries its hidden rows
            continue;
        for (size_t c = 0; c < t.size(); ++c)
            t[c] += r.amounts[c];
    }
    return t;
}

// Total rows are included, as only the hidden mark is tested; callers that must not count them
// check totalRow.
std::vector<int> ComprehensiveReport::shownRows() const
{
    std::vector<int> shown;
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (m_rows[size_t(i)].noShow != HiddenMark)
            shown.push_back(i);
    return shown;
}

// Adds an empty row and then the totals of `rows` at the end, provided a report has been built.
// After 12 rows these get the serials 13 and 14. The keys are filled with NoValue so that they
// have the same length as those of other rows.
void ComprehensiveReport::appendTotalRows(const std::vector<int> &rows)
{
    if (!m_built)
        return;
    ComprehensiveRow blank;
    blank.key.assign(m_choice.levels.size(), NoValue);
    blank.amounts.assign(m_columns.size(), Money());
    blank.filled.assign(m_columns.size(), false);
    blank.noShow = TotalMark;
    blank.totalRow = true;
    blank.serial = int(m_rows.size()) + 1;
    ComprehensiveRow total = blank;
    total.serial = blank.serial + 1;
    total.name = u"جمع كل"_s;
    total.amounts = totalsOf(rows);
    total.filled.assign(m_columns.size(), true);
    m_rows.push_back(blank);
    m_rows.push_back(total);
}

// Replaces the report with one for this choice. Columns that follow from the choice are laid out
// first; those that depend on the data are added inside the transaction, and all of them must
// exist before the first row is made, since each row's amounts are sized from m_columns. A refusal
// or a cancel leaves no rows or columns.
ComprehensiveReport::Outcome ComprehensiveReport::build(fb::Attachment &db, const ComprehensiveChoice &choice,
                                                       const BoundCondition &period, const KeepGoing &keepGoing)
{
    clear();
    m_choice = choice;
    m_refusal = checkChoice(choice);
    if (!m_refusal.isEmpty())
        return Outcome::Refused;
    const Grouping g = groupingFor(choice);
    // The foreign amounts are summed only where columns exist to take them.
    const bool currency = choice.currency && isBalancePair(choice.columns);
    QString sums = u"SUM(vs.BEDH) AS BEDH, SUM(vs.BEST) AS BEST"_s;
    if (currency)
        sums += u", SUM(vs.BEDZ) AS BEDZ, SUM(vs.BESZ) AS BESZ"_s;
    // MAX picks one text per group, so the text need not enter the GROUP BY and split the sums.
    if (has(choice.levels, L::Voucher))
        sums += u", MAX(vs.M_SHRH) AS VTEXT"_s;
    if (has(choice.levels, L::VoucherRow))
        sums += u", MAX(vs.SHRH) AS RTEXT"_s;

    ChartNames names;
    // Column lists and keys.
    std::map<qint64, int> periodColumn;                      // date key or code: column index
    // Keyed by the pair because a subsidiary code repeats under different general accounts.
    std::map<std::pair<int, int>, int> subsidiaryColumn;     // BySubsidiary
    // Returns the index of the new column, which the pivots store in their maps. The field prefix
    // matters later: isSummedColumn() goes by M_.
    const auto addColumn = [this](const QString &field, const QString &caption) {
        m_columns.push_back({field, caption});
        return int(m_columns.size()) - 1;
    };
    switch (choice.columns) {
    case C::TwoColumns:
    // Ages has fixed places: 0 and 1 the balance, 2 not yet due, and period i at 2 + i. The
    // booking below and netAndBalance() count on them.
    case C::Ages:
        addColumn(u"M_Bedh"_s, u"مانده بدهكار"_s);
        addColumn(u"M_Best"_s, u"مانده بستانكار"_s);
        if (currency) {
            addColumn(u"M_BedhZ"_s, u"مانده بدهكار(ارزي)"_s);
            addColumn(u"M_BestZ"_s, u"مانده بستانكار(ارزي)"_s);
        }
        if (choice.columns == C::Ages) {
            // With 30 days and 3 periods the captions read under 30, 31 to 60 and over 60; the
            // last replaces the ordinary range because that period is open upwards.
            const int days = choice.ageDays, p = choice.agePeriods;
            addColumn(u"M_SarResidNashode"_s, u"مبلغ سررسيد نشده"_s);
            for (int i = 1; i <= p; ++i) {
                QString caption = i == 1 ? u"زير %1 روز"_s.arg(days)
                                         : u"%1 الي %2 روز"_s.arg((i - 1) * days + 1).arg(i * days);
                if (i == p)
                    caption = u"بالاي %1 روز"_s.arg((p - 1) * days);
                addColumn(u"D_%1"_s.arg(i, 2, 10, QChar(u'0')), caption);
            }
        }
        break;
    case C::FourColumns:
        // Turnover at 0 and 1, balance at 2 and 3, then the same four in foreign currency from 4.
        // The balances stay empty while rows are summed and are worked out from the turnover
        // afterwards.
        addColumn(u"M_Bedh"_s, u"گردش بدهكار"_s);
        addColumn(u"M_Best"_s, u"گردش بستانكار"_s);
        addColumn(u"G_Bedh"_s, u"مانده بدهكار"_s);
        addColumn(u"G_Best"_s, u"مانده بستانكار"_s);
        if (currency) {
            addColumn(u"M_BedhZ"_s, u"گردش بدهكار(ارزي)"_s);
            addColumn(u"M_BestZ"_s, u"گردش بستانكار(ارزي)"_s);
            addColumn(u"G_BedhZ"_s, u"مانده بدهكار(ارزي)"_s);
            addColumn(u"G_BestZ"_s, u"مانده بستانكار(ارزي)"_s);
        }
        break;
    case C::ByYear:
        // Years without vouchers get a column too, so the columns run without gaps.
        for (int y = DateYear(choice.fromDate); y <= DateYear(choice.toDate); ++y)
            periodColumn[y] = addColumn(u"M_%1"_s.arg(y), u"سال %1"_s.arg(y));
        break;
    case C::ByQuarter:
    case C::ByMonth: {
        // Months from the first date's to the last date's; checkChoice() made
        // sure the first is not after the last, so the walk ends.
        const bool quarter = choice.columns == C::ByQuarter;
        int y = DateYear(choice.fromDate), m = DateMonth(choice.fromDate);
        const int endY = DateYear(choice.toDate), endM = DateMonth(choice.toDate);
        while (y < endY || (y == endY && m <= endM)) {
            // Month 7 gives (7 - 1) / 3 + 1 = 3. The column key is then 14023 by quarter, or
            // 140207 by month, and must be formed the same way when a sum looks for its column.
            const int season = (m - 1) / 3 + 1;
            if (quarter) {
                // The months of one quarter share a column, made when the first of them comes up,
                // even if the period starts in mid-quarter.
                if (!periodColumn.count(qint64(y) * 10 + season)) {
                    const int col = addColumn(u"M_%1_%2"_s.arg(y).arg(season),
                                              PersianSeasonName(season) + u' ' + QString::number(y));
                    periodColumn[qint64(y) * 10 + season] = col;
                }
            } else {
                periodColumn[qint64(y) * 100 + m] =
                    addColumn(u"M_%1_%2"_s.arg(y).arg(m), PersianMonthName(m) + u' ' + QString::number(y));
            }
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
        break;
    }
    // The other pivots take their columns from the codes and dates that occur in the data.
    default:
        break;
    }

    const std::optional<qint64> activeYear = results::companyActiveYear(db, nullptr);
    const results::VoucherRowFilter filter = results::voucherRowFilter(period.text, period.params, activeYear);
    const QString source = results::voucherRowSource(period.text, g.withGroup);
    bool refused = false;
    bool cancelled = false;
    // One snapshot for names, pivot columns and sums: a voucher saved meanwhile cannot bring a
    // code into the sums that has no column yet.
    fb::inTransaction(db, fb::TransactionOptions::snapshot(), [&](fb::Transaction &tr) {
        names.read(db, tr);
        if (has(choice.levels, L::Detail))
            names.readDetails(db, tr);
        if (isDistinctPivot(choice.columns)) {
            QString columns;
            switch (choice.columns) {
            case C::ByDay: columns = u"vs.DAT"_s; break;
            case C::ByType:
            case C::ByGroup: columns = u"vs.GRUP"_s; break;
            case C::ByGeneral: columns = u"vs.KCOD"_s; break;
            default: columns = u"vs.KCOD, vs.MCOD"_s; break;
            }
            const QString sql = u"SELECT DISTINCT "_s + columns + u" FROM "_s
                + results::voucherRowSource(period.text, choice.columns == C::ByType || choice.columns == C::ByGroup)
                + filter.where + u" ORDER BY "_s + columns;
            // The map sorts by code and removes repeats: two groups of one type give one column.
            std::map<qint64, QString> values; // ByType: groups summed into their types
            for (const QVariantList &r : fb::queryRows(db, tr, sql, filter.params)) {
                const qint64 a = qint64(r.value(0).toDouble());
                switch (choice.columns) {
                case C::ByDay: values[a] = dateText(a); break;
                case C::ByType: {
                    const int t = names.typeOfGroup.value(int(a));
                    values[t] = names.types.value(t);
                    break;
                }
                case C::ByGroup: values[a] = names.groups.value(int(a)); break;
                case C::ByGeneral: values[a] = names.generals.value(int(a)); break;
                default: {
                    const int mc = r.value(1).toInt();
                    // General 11 with subsidiary 2 gives the field M_00110002; the padding keeps
                    // 1/12 and 11/2 from getting the same name.
                    subsidiaryColumn[{int(a), mc}] =
                        addColumn(u"M_%1%2"_s.arg(a, 4, 10, QChar(u'0')).arg(mc, 4, 10, QChar(u'0')),
                                  names.subsidiaries.value({int(a), mc}));
                    break;
                }
                }
            }
            for (const auto &[code, caption] : values)
                periodColumn[code] = addColumn(u"M_%1"_s.arg(code), caption);
        }

        const QString sql = u"SELECT "_s + g.select.join(u", "_s) + u", "_s + sums + u" FROM "_s + source
            + filter.where + u" GROUP BY "_s + g.groupBy.join(u", "_s);
        // Runs with the same filter and parameters as the DISTINCT statement, so the columns made
        // above cover what is summed here.
        fb::RowStream st(db, sql, filter.params, &tr);
        const int cGrup = st.columnIndex(u"GRUP"_s), cKcod = st.columnIndex(u"KCOD"_s),
                  cMcod = st.columnIndex(u"MCOD"_s), cTcod = st.columnIndex(u"TCOD"_s),
                  cBcod = st.columnIndex(u"BCOD"_s), cYear = st.columnIndex(u"FYEAR"_s),
                  cTypz = st.columnIndex(u"TYPZ"_s), cShom = st.columnIndex(u"SHOM"_s),
                  cRadf = st.columnIndex(u"RADF"_s), cDate = st.columnIndex(u"DATKEY"_s),
                  cPdat = st.columnIndex(u"PDAT"_s), cDebit = st.requireColumn(u"BEDH"_s),
                  cCredit = st.requireColumn(u"BEST"_s), cDebitZ = st.columnIndex(u"BEDZ"_s),
                  cCreditZ = st.columnIndex(u"BESZ"_s), cVText = st.columnIndex(u"VTEXT"_s),
                  cRText = st.columnIndex(u"RTEXT"_s);
        // Rows are found again by their key; the map keeps them in tree order.
        std::map<std::vector<qint64>, size_t> index;
        const size_t K = choice.levels.size();
        const int referenceDay = choice.columns == C::Ages ? int(PersianDateToDayNumber(choice.referenceDate)) : 0;
        // Reused for all streamed rows, so each field has to be set again in the loop.
        Summed s;
        while (st.next()) {
            s.grup = int(codeOf(st, cGrup));
            s.kcod = int(codeOf(st, cKcod));
            s.mcod = int(codeOf(st, cMcod));
            s.tcod = codeOf(st, cTcod);
            s.bcod = codeOf(st, cBcod);
            s.fyear = int(codeOf(st, cYear));
            s.typz = int(codeOf(st, cTypz));
            s.shom = codeOf(st, cShom);
            s.radf = codeOf(st, cRadf);
            s.dateKey = codeOf(st, cDate);
            s.pdat = codeOf(st, cPdat);
            s.debit = moneyOf(st, cDebit);
            s.credit = moneyOf(st, cCredit);
            s.debitZ = moneyOf(st, cDebitZ);
            s.creditZ = moneyOf(st, cCreditZ);
            s.voucherText = cVText >= 0 ? st.text(cVText).trimmed() : QString();
            s.rowText = cRText >= 0 ? st.text(cRText).trimmed() : QString();

            // Each level's value, whether the row has one, and its text.
            std::vector<qint64> value(K);
            std::vector<bool> hasValue(K);
            std::vector<QString> text(K);
            std::vector<bool> named(K, true);
            // The row's date as far as the grouping keeps it (the day 1 of a month, 1/1 of a year).
            const qint64 date = g.dateScale == 1 ? s.dateKey
                : g.dateScale == 100             ? s.dateKey * 100 + 1
                : g.dateScale == 10000           ? s.dateKey * 10000 + 101
                                                 : 0;
            for (size_t k = 0; k < K; ++k) {
                qint64 v = 0;
                switch (choice.levels[k]) {
                case L::Type: v = names.typeOfGroup.value(s.grup); text[k] = names.types.value(int(v)); break;
                case L::Group: v = s.grup; text[k] = names.groups.value(s.grup); break;
                case L::General: v = s.kcod; text[k] = names.generals.value(s.kcod); break;
                case L::Subsidiary: v = s.mcod; text[k] = names.subsidiaries.value({s.kcod, s.mcod}); break;
                case L::SubSubsidiary: {
                    v = s.tcod;
                    const auto it = names.subSubsidiaries.find({s.kcod, s.mcod, s.tcod});
                    text[k] = it == names.subSubsidiaries.end() ? QString() : it->second;
                    break;
                }
                case L::Detail: v = s.bcod; text[k] = names.details.value(int(s.bcod)); break;
                // Not named: a year row keeps an empty name instead of counting as an item without
                // a code. The year itself stands in the key.
                case L::Year: v = s.fyear; named[k] = false; break;
                case L::Season:
                    // The year leads the value, so equal seasons of different years stay apart
                    // even when Year is not a chosen level: season 3 of 1402 is 140203. The month
                    // below works alike.
                    v = date ? qint64(s.fyear) * 100 + DateSeason(date) : 0;
                    text[k] = PersianSeasonName(DateSeason(date)) + u' ' + QString::number(DateYear(date));
                    break;
                case L::Month:
                    v = date ? qint64(s.fyear) * 100 + DateMonth(date) : 0;
                    text[k] = PersianMonthName(DateMonth(date)) + u' ' + QString::number(DateYear(date));
                    break;
                case L::Day: v = s.dateKey; text[k] = dateText(s.dateKey); break;
                case L::Voucher: v = s.shom; text[k] = s.voucherText; break;
                case L::VoucherRow: v = s.radf; text[k] = s.rowText; break;
                case L::Currency: v = s.typz; text[k] = names.currencies.value(s.typz); break;
                }
                value[k] = v;
                // 0 means that the line was booked without a code at this level.
                hasValue[k] = v != 0;
            }
            bool added = false;
            // Walks from the deepest level up. The first level with a value gets the amounts, and
            // shallower ones only get a heading if they lack one. With levels general, subsidiary
            // and detail, a sum for 11/2 without detail lands on the row of 11/2 itself, and 11
            // becomes its heading. Level 1 is taken even without a value, so no sum is lost.
            for (size_t k = K; k >= 1; --k) {
                if (!hasValue[k - 1] && k != 1)
                    continue;
                // The levels below k stay NoValue. For a heading to sort before its subtree in the
                // map, NoValue must be less than any code.
                std::vector<qint64> key(K, NoValue);
                for (size_t j = 0; j < k; ++j)
                    key[j] = value[j];
                auto it = index.find(key);
                if (it == index.end()) {
                    ComprehensiveRow row;
                    // Counts rows in the order they are made; the sorting into tree order later
                    // leaves it as it is.
                    row.serial = int(m_rows.size()) + 1;
                    row.depth = int(k);
                    row.key = key;
                    const L level = choice.levels[k - 1];
                    if (level == L::Year)
                        row.name.clear();
                    else if (named[k - 1] && text[k - 1].isEmpty())
                        row.name = NoCodeItems;
                    else
                        row.name = QString(int(k - 1) * 10, u' ') + text[k - 1];
                    row.amounts.assign(m_columns.size(), Money());
                    row.filled.assign(m_columns.size(), false);
                    m_rows.push_back(std::move(row));
                    // The index holds positions and not pointers, because m_rows moves its rows
                    // when it grows.
                    it = index.emplace(std::move(key), m_rows.size() - 1).first;
                }
                if (added)
                    continue;
                added = true;
                ComprehensiveRow &row = m_rows[it->second];
                const auto add = [&row](int col, Money m) {
                    row.amounts[size_t(col)] += m;
                    row.filled[size_t(col)] = true;
                };
                // The age periods and the pivots keep one signed amount per column, positive for
                // debit.
                const Money net = s.debit - s.credit;
                switch (choice.columns) {
                case C::TwoColumns:
                case C::FourColumns:
                    add(0, s.debit);
                    add(1, s.credit);
                    if (currency) {
                        // The foreign turnover goes behind the first pair: 2 and 3 with two
                        // columns, 4 and 5 with four.
                        const int z = choice.columns == C::TwoColumns ? 2 : 4;
                        add(z, s.debitZ);
                        add(z + 1, s.creditZ);
                    }
                    break;
                case C::Ages: {
                    add(0, s.debit);
                    add(1, s.credit);
                    // Without a usable tracking date the line ages from its voucher date.
                    const qint64 d = choice.ageFromTracking && s.pdat >= 1 ? s.pdat : s.dateKey;
                    const qint64 age = referenceDay - PersianDateToDayNumber(d);
                    // A date after the reference date is not yet due. Otherwise, with periods of
                    // 30 days, an age of 45 is period 2 and goes to column 4; period 0 means that
                    // no column takes it.
                    if (age < 0)
                        add(2, net);
                    else if (const int p = agePeriod(age, choice.ageDays, choice.agePeriods))
                        add(2 + p, net);
                    break;
                }
                // at() throws if the column is missing instead of quietly making one, as [] would.
                case C::BySubsidiary: add(subsidiaryColumn.at({s.kcod, s.mcod}), net); break;
                default: {
                    // Rebuilds the key under which the column was stored: 14020701 gives 1402 by
                    // year, 14023 by quarter and 140207 by month.
                    qint64 k2 = 0;
                    switch (choice.columns) {
                    case C::ByYear: k2 = date / 10000; break;
                    case C::ByQuarter: k2 = (date / 10000) * 10 + DateSeason(date); break;
                    case C::ByMonth: k2 = date / 100; break;
                    case C::ByDay: k2 = date; break;
                    case C::ByType: k2 = names.typeOfGroup.value(s.grup); break;
                    case C::ByGroup: k2 = s.grup; break;
                    default: k2 = s.kcod; break;
                    }
                    const auto col = periodColumn.find(k2);
                    if (col == periodColumn.end()) {
                        // A voucher dated outside the columns (a range by number).
                        m_refusal = u"تاريخ سند شماره %1 خارج از محدوده ستونهاي گزارش است"_s.arg(s.shom ? s.shom : 0);
                        refused = true;
                        // Leaves only the transaction's function; the flag tells build()
                        // afterwards to drop the half-made rows.
                        return;
                    }
                    add(col->second, net);
                    break;
                }
                }
            }
            // Asked once per summed row, after it is booked; an empty function means that the
            // build cannot be cancelled.
            if (keepGoing && !keepGoing()) {
                cancelled = true;
                return;
            }
        }
        // The tree order: a heading before its subtree.
        std::vector<ComprehensiveRow> ordered;
        ordered.reserve(m_rows.size());
        for (const auto &[key, i] : index)
            ordered.push_back(std::move(m_rows[i]));
        m_rows = std::move(ordered);
    });
    if (refused || cancelled) {
        // clear() empties the message as well, so it is carried across. After a cancel it is
        // empty.
        const QString message = m_refusal;
        clear();
        m_refusal = message;
        return refused ? Outcome::Refused : Outcome::Cancelled;
    }
    // Netting comes before the filter, which then judges the amounts as they will be shown.
    // m_built is set last, and appendTotalRows() does nothing until then.
    netAndBalance();
    applyFilter();
    m_built = true;
    return Outcome::Done;
}

// Reduces debit and credit to a balance on one side, row by row, once all sums are in. It could
// not be done while streaming, because several sums may land on the same row.
void ComprehensiveReport::netAndBalance()
{
    const bool currency = (m_columns.size() > 2 && m_columns[2].field == u"M_BedhZ"_s)
        || (m_columns.size() > 4 && m_columns[4].field == u"M_BedhZ"_s);
    const auto net = [](ComprehensiveRow &r, size_t debit, size_t credit, size_t toDebit, size_t toCredit) {
        // Both amounts are copied first, since in the two-column mode the results overwrite them:
        // 700 and 200 become 500 and 0. Equal sides leave both cells at zero and not filled.
        const Money d = r.amounts[debit], c = r.amounts[credit];
        r.amounts[toDebit] = d > c ? d - c : Money();
        r.amounts[toCredit] = c > d ? c - d : Money();
        r.filled[toDebit] = d > c;
        r.filled[toCredit] = c > d;
    };
    for (ComprehensiveRow &r : m_rows) {
        switch (m_choice.columns) {
        case C::FourColumns:
            net(r, 0, 1, 2, 3);
            if (currency)
                net(r, 4, 5, 6, 7);
            break;
        case C::TwoColumns:
            net(r, 0, 1, 0, 1);
            if (currency)
                net(r, 2, 3, 2, 3);
            break;
        case C::Ages: {
            net(r, 0, 1, 0, 1);
            // Starts behind the not-yet-due column, so amounts not yet due are not settled against
            // overdue ones.
            std::vector<Money> periods(r.amounts.begin() + 3, r.amounts.end());
            if (std::any_of(periods.begin(), periods.end(), [](Money m) { return m != Money(); })) {
                offsetAges(periods);
                std::copy(periods.begin(), periods.end(), r.amounts.begin() + 3);
            }
            break;
        }
        default: break;
        }
    }
}

// Drops rows that fail the chosen test but keeps the headings above those that pass. It reads the
// rows from the last to the first, so the children are decided before their heading.
void ComprehensiveReport::applyFilter()
{
    if (m_choice.show == ComprehensiveShow::All)
        return;
    const bool pair = isBalancePair(m_choice.columns);
    const auto passes = [&](const ComprehensiveRow &r) {
        Money balance, turnover;
        if (pair) {
            balance = r.amounts[0] - r.amounts[1];
            turnover = r.amounts[0] + r.amounts[1];
        } else {
            // In a pivot the signed columns add up to the balance, their absolute values to the
            // turnover: 50 and -50 give balance 0 but turnover 100.
            for (Money m : r.amounts) {
                balance += m;
                turnover += m < Money() ? Money() - m : m;
            }
        }
        switch (m_choice.show) {
        case ComprehensiveShow::Turnover: return turnover != Money();
        case ComprehensiveShow::ZeroBalance: return balance == Money();
        case ComprehensiveShow::DebitBalance: return balance > Money();
        case ComprehensiveShow::CreditBalance: return balance < Money();
        case ComprehensiveShow::AnyBalance: return balance != Money();
        case ComprehensiveShow::All: return true;
        }
        return true;
    };
    const size_t K = m_choice.levels.size();
    // Depths run from 1 to K and index this directly.
    std::vector<bool> keptBelow(K + 2, false); // kept rows at each depth since the last shallower row
    std::vector<bool> keep(m_rows.size(), false);
    for (size_t i = m_rows.size(); i-- > 0;) {
        ComprehensiveRow &r = m_rows[i];
        const size_t d = size_t(r.depth);
        // A heading is recognised by a deeper row right behind it, which works because m_rows is
        // in tree order and no row is moved before the walk ends.
        const bool heading = i + 1 < m_rows.size() && m_rows[i + 1].depth > r.depth;
        bool childKept = false;
        // Collects what was kept under this row and clears it, so that the next subtree up the
        // list does not inherit it.
        for (size_t x = d + 1; x <= K; ++x) {
            childKept = childKept || keptBelow[x];
            keptBelow[x] = false;
        }
        if (heading) {
            keep[i] = childKept;
            // Kept only as the way to its children: its own debit and credit did not pass the test
            // and are cleared, so they do not enter the totals.
            if (keep[i] && pair && !passes(r)) {
                r.amounts[0] = r.amounts[1] = {};
                r.filled[0] = r.filled[1] = false;
            }
        } else {
            keep[i] = passes(r);
        }
        keptBelow[d] = keptBelow[d] || keep[i];
    }
    std::vector<ComprehensiveRow> kept;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (keep[i])
            kept.push_back(std::move(m_rows[i]));
    m_rows = std::move(kept);
}

// ---- the tree -------------------------------------------------------------------

int ComprehensiveReport::subtreeEnd(int row) const
{
    // Returns the index behind the last row of the subtree, which is row + 1 when nothing lies
    // below. `row` must exist.
    int end = row + 1;
    while (end < int(m_rows.size()) && m_rows[size_t(end)].depth > m_rows[size_t(row)].depth)
        ++end;
    return end;
}

// The G_ balances must not be summed: children with 100 debit and 100 credit would show both,
// where the heading's balance is zero. rebalance() works them out from the summed turnover.
bool ComprehensiveReport::isSummedColumn(size_t column) const { return m_columns[column].field.startsWith(u"M_"_s); }

// The four-column mode's balances from the row's turnover.
void ComprehensiveReport::rebalance(ComprehensiveRow &r)
{
    if (m_choice.columns != C::FourColumns)
        return;
    // The second block of four exists only with foreign currency; without it the row has four
    // amounts and the loop stops.
    for (size_t base : {size_t(0), size_t(4)}) {
        if (base + 3 >= r.amounts.size())
            break;
        // Turnover of 700 and 200 gives 500 on the debit side; 200 and 500 gives 300 on the credit
        // side.
        const Money b = r.amounts[base] - r.amounts[base + 1];
        r.amounts[base + 2] = b > Money() ? b : Money();
        r.amounts[base + 3] = b > Money() ? Money() : Money() - b;
        r.filled[base + 2] = b > Money();
        r.filled[base + 3] = b < Money();
    }
}

// Hides the subtree and adds its amounts to the heading. Only an unmarked row with something below
// it can be folded; otherwise nothing changes and the result is false.
bool ComprehensiveReport::fold(int row)
{
    if (row < 0 || row >= int(m_rows.size()) || !m_rows[size_t(row)].noShow.isEmpty())
        return false;
    const int end = subtreeEnd(row);
    if (end == row + 1)
        return false;
    ComprehensiveRow &head = m_rows[size_t(row)];
    for (int i = row + 1; i < end; ++i) {
        ComprehensiveRow &r = m_rows[size_t(i)];
        // Remembers that this inner heading was folded already, so that unfold() can bring it back
        // in that state.
        if (r.noShow == FoldedMark)
            r.collapsed = true;
        // Rows hidden before are contained in their folded heading. If 11/1 is folded with 300 and
        // 11/2 holds 50, heading 11 gains 350; counting the hidden rows of 11/1 again would give
        // 650.
        if (r.noShow != HiddenMark)
            for (size_t c = 0; c < r.amounts.size(); ++c)
                if (isSummedColumn(c) && r.filled[c]) {
                    head.amounts[c] += r.amounts[c];
                    head.filled[c] = true;
                }
        r.noShow = HiddenMark;
    }
    head.noShow = FoldedMark;
    rebalance(head);
    return true;
}

// Reverses fold() by subtracting what the subtree holds, which leaves the heading with its own
// lines. This works only if the amounts below have not been changed in between; a difference would
// stay on the heading.
bool ComprehensiveReport::unfold(int row)
{
    if (row < 0 || row >= int(m_rows.size()) || m_rows[size_t(row)].noShow != FoldedMark)
        return false;
    const int end = subtreeEnd(row);
    std::vector<Money> taken(m_columns.size());
    for (int i = row + 1; i < end; ++i) {
        ComprehensiveRow &r = m_rows[size_t(i)];
        // Added before the collapsed test, so an inner folded heading counts with the sum it
        // carries, and the jump below passes over the rows within that sum.
        for (size_t c = 0; c < r.amounts.size(); ++c)
            if (isSummedColumn(c))
                taken[c] += r.amounts[c];
        if (!r.collapsed) {
            r.noShow.clear();
            continue;
        }
        // A heading folded before: it shows folded again, its subtree stays hidden.
        r.noShow = FoldedMark;
        r.collapsed = false;
        // One less than the end, because the loop adds one.
        i = subtreeEnd(i) - 1;
    }
    ComprehensiveRow &head = m_rows[size_t(row)];
    for (size_t c = 0; c < taken.size(); ++c)
        if (isSummedColumn(c)) {
            head.amounts[c] -= taken[c];
            // fold() does not keep the former mark, so it is taken from the amount: a column that
            // comes out at zero shows as empty.
            head.filled[c] = head.amounts[c] != Money();
        }
    head.noShow.clear();
    head.collapsed = false;
    rebalance(head);
    return true;
}

void ComprehensiveReport::foldAll()
{
    // From the bottom up, so inner headings are folded before outer ones and get remembered as
    // collapsed. Opening a heading later then shows just the next level.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i)
        if (m_rows[size_t(i)].noShow != FoldedMark)
            fold(i);
}

void ComprehensiveReport::unfoldAll()
{
    // From the top down: opening a heading turns the collapsed ones below it into folded rows, and
    // the same walk reaches these afterwards.
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (m_rows[size_t(i)].noShow == FoldedMark)
            unfold(i);
}
