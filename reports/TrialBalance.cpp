/*
 * Builds a trial balance by merging two grouped passes from a TrialAggregateRows source into one
 * row per level key. build() sums turnover, applies the display filter, adds the tree's parent
 * rows, sorts, and only then derives the balances from the turnover. That order matters: the
 * filter sees leaves without balances, and the parents are appended unsorted. The result stays in
 * m_rows, which totals() reads afterwards, while m_choice keeps the choice actually used.
 */
#include "reports/TrialBalance.h"

#include "reports/TrialAggregateRows.h"

#include <QHash>
#include <algorithm>
#include <map>
#include <set>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

using RowKey = std::tuple<int, int, int, qint64, qint64, int>; // grup, kcod, mcod, tcod, bcod, currency

QString blanks(int n) { return QString(n, u' '); }

// The codes of a pass row that the level keeps.
RowKey levelKey(const TrialBalanceChoice &c, const TrialAggregateRow &a)
{
    // Currency splits rows only in the rial-currency kind; elsewhere it is 0, so all currencies of
    // an account share one key.
    const int cur = c.columns == TrialColumns::RialCurrency ? a.currency : 0;
    switch (c.level) {
    case TrialLevel::Groups:
        return {a.grup, 0, 0, 0, 0, cur};
    case TrialLevel::General:
        return {a.grup, a.kcod, 0, 0, 0, cur};
    case TrialLevel::Subsidiary:
        return {a.grup, a.kcod, a.mcod, 0, 0, cur};
    case TrialLevel::SubSubsidiary:
        return {a.grup, a.kcod, a.mcod, a.tcod, 0, cur};
    case TrialLevel::Detail:
        return {0, 0, 0, 0, a.bcod, cur};
    // In the reversed layout a tcod of 0 or below is folded to 0, so such rows of one account and
    // detail code merge. With tcod 7 the code stays in the key.
    case TrialLevel::AccountDetail:
        return {a.grup, a.kcod, a.mcod, c.reversed && a.tcod <= 0 ? 0 : a.tcod, a.bcod, cur};
    }
    return {};
}

// A new row of the level: its codes and its name.
TrialBalanceRow keyedRow(const TrialBalanceChoice &c, const RowKey &key, const TrialAggregateRow &a)
{
    TrialBalanceRow r;
    std::tie(r.grup, r.kcod, r.mcod, r.tcod, r.bcod, r.currency) = key;
    switch (c.level) {
    case TrialLevel::Groups:
        r.name = a.grupName;
        break;
    case TrialLevel::General:
        r.name = blanks(5) + a.kollName;
        break;
    case TrialLevel::Subsidiary:
        r.name = blanks(10) + a.moinName;
        break;
    case TrialLevel::SubSubsidiary:
        // Without a sub-subsidiary name the row shows its subsidiary's name, at its own indent of
        // 11 blanks.
        r.name = a.tfslName.isEmpty() ? blanks(11) + a.moinName : blanks(15) + a.tfslName;
        break;
    case TrialLevel::Detail:
        r.name = a.personName;
        break;
    case TrialLevel::AccountDetail:
        // Reversed rows are named by account, because the detail code leads their order. Otherwise
        // the deepest code that is set decides: the person first, then the sub-subsidiary, and the
        // subsidiary when both are 0.
        if (c.reversed)
            r.name = a.tcod > 0 ? blanks(16) + a.tfslName : blanks(8) + a.moinName;
        else if (a.bcod != 0)
            r.name = blanks(20) + a.personName;
        else if (a.tcod == 0)
            r.name = blanks(10) + a.moinName;
        else
            r.name = blanks(15) + a.tfslName;
        break;
    }
    return r;
}

} // namespace

// Puts each net difference on one side, as a debit if positive and as a positive credit if
// negative; zero leaves both sides zero. With ggdd 100, ggdc 30, gtdd 20 and gtdc 120, the
// balances are 70 debit, 100 credit and, from totals 120 and 150, 30 credit. The gp fields must be
// set before the last split reads them.
void TrialBalanceRow::computeBalances()
{
    const auto split = [](Money d, Money &debit, Money &credit) {
        debit = d > Money() ? d : Money();
        credit = d > Money() ? Money() : -d;
    };
    split(ggdd - ggdc, mgdd, mgdc);
    split(gtdd - gtdc, mtdd, mtdc);
    gpdd = gtdd + ggdd;
    gpdc = gtdc + ggdc;
    split(gpdd - gpdc, mpdd, mpdc);
}

namespace trialbalance {

// Tests turnover fields only, because build() filters before any balance exists. A row with 50
// debit before the period and 50 credit inside it fails BalanceAtEnd but passes BalanceInPeriod.
bool keepsRow(TrialShow show, const TrialBalanceRow &r)
{
    switch (show) {
    case TrialShow::All:
        return true;
    case TrialShow::BalanceAtEnd:
        return !(r.ggdd + r.gtdd - r.gtdc - r.ggdc).isZero();
    case TrialShow::BalanceInPeriod:
        return !(r.gtdd - r.gtdc).isZero();
    case TrialShow::DebitBalance:
        return r.gtdd - r.gtdc > Money();
    case TrialShow::CreditBalance:
        return r.gtdd - r.gtdc < Money();
    case TrialShow::CurrencyTurnover:
        return !(r.ggdd + r.ggdc).isZero();
    }
    return true;
}

// Orders rows by the codes the level keys. Empty codes are 0, which puts a parent ahead of its
// children: (3, 12, 0) sorts before (3, 12, 5). At the group level the serial breaks ties, so a
// group's several currency rows keep the order in which they arrived.
bool keyLess(const TrialBalanceChoice &c, const TrialBalanceRow &a, const TrialBalanceRow &b)
{
    const auto cur = [&](const TrialBalanceRow &r) { return c.columns == TrialColumns::RialCurrency ? r.currency : 0; };
    switch (c.level) {
    case TrialLevel::Groups:
        return std::tuple(a.grup, a.serial) < std::tuple(b.grup, b.serial);
    case TrialLevel::Detail:
        return std::tuple(a.bcod, a.grup, cur(a)) < std::tuple(b.bcod, b.grup, cur(b));
    case TrialLevel::AccountDetail:
        if (c.reversed)
            return std::tuple(a.bcod, a.grup, a.kcod, a.mcod, a.tcod, cur(a))
                < std::tuple(b.bcod, b.grup, b.kcod, b.mcod, b.tcod, cur(b));
        return std::tuple(a.grup, a.kcod, a.mcod, a.tcod, a.bcod, cur(a))
            < std::tuple(b.grup, b.kcod, b.mcod, b.tcod, b.bcod, cur(b));
    default:
        // Levels 1 to 3: the codes the level does not key are 0 in every row.
        return std::tuple(a.grup, a.kcod, a.mcod, a.tcod, cur(a)) < std::tuple(b.grup, b.kcod, b.mcod, b.tcod, cur(b));
    }
}

} // namespace trialbalance

void TrialBalance::clear()
{
    m_rows.clear();
    m_built = false;
}

TrialBalance::Outcome TrialBalance::build(TrialAggregateRows &source, const TrialBalanceChoice &choice,
                                          const ReportConditions &conditions, const KeepGoing &keepGoing)
{
    clear();
    m_choice = choice;
    // Only the rial-currency kind holds currency turnover in ggdd and ggdc. In the other kinds
    // this filter would test the turnover before the period, so it becomes All, and choice()
    // reports that.
    if (m_choice.columns != TrialColumns::RialCurrency && m_choice.show == TrialShow::CurrencyTurnover)
        m_choice.show = TrialShow::All;
    const bool currencyKind = m_choice.columns == TrialColumns::RialCurrency;
    const auto going = [&] { return !keepGoing || keepGoing(); };
    // A stop at any stage discards the partial rows and leaves isBuilt() false.
    const auto cancelled = [this] {
        clear();
        return Outcome::Cancelled;
    };

    // Holds positions in m_rows rather than pointers, because push_back may move the rows.
    std::map<RowKey, size_t> byKey;
    int serial = 0;
    QHash<int, QString> currencyNames;
    if (currencyKind)
        currencyNames = source.currencyNames();
    // Finds or appends the row of a key. The reference is good only until the next call, which may
    // reallocate m_rows. Names are looked up once per key, when its row is created.
    const auto rowFor = [&](const TrialAggregateRow &a) -> TrialBalanceRow & {
        const RowKey key = levelKey(m_choice, a);
        const auto it = byKey.find(key);
        if (it != byKey.end())
            return m_rows[it->second];
        TrialAggregateRow named = a;
        source.fillNames(named);
        TrialBalanceRow keyed = keyedRow(m_choice, key, named);
        keyed.serial = ++serial;
        if (currencyKind)
            keyed.currencyName = currencyNames.value(keyed.currency);
        byKey.emplace(key, m_rows.size());
        m_rows.push_back(std::move(keyed));
        return m_rows.back();
    };

    // First pass: turnover before the period; in the rial-currency kind the
    // period's currency turnover.
    const BoundCondition &first = currencyKind ? conditions.period : conditions.prior;
    if (!source.aggregate(m_choice, first, currencyKind ? TrialSums::Currency : TrialSums::Rial,
                          [&](const TrialAggregateRow &a) {
                              TrialBalanceRow &r = rowFor(a);
                              r.ggdd += a.debit;
                              r.ggdc += a.credit;
                              return going();
                          },
                          going))
        return cancelled();
    // Second pass: turnover inside the period.
    if (!source.aggregate(m_choice, conditions.period, TrialSums::Rial, [&](const TrialAggregateRow &a) {
            // An account already met in the first pass gets its period sums in the same row; one
            // that moves only in the period gets a new row with zero in the first pair.
            TrialBalanceRow &r = rowFor(a);
            r.gtdd += a.debit;
            r.gtdc += a.credit;
            return going();
        }, going))
        return cancelled();

    // Display filter.
    if (m_choice.show != TrialShow::All) {
        // Filtering waits for both passes, since it needs the full turnover and makes the
        // positions in byKey stale. It also precedes the parent rows, whose zero amounts would
        // fail every filter but All.
        std::vector<TrialBalanceRow> kept;
        kept.reserve(m_rows.size());
        for (TrialBalanceRow &r : m_rows) {
            if (trialbalance::keepsRow(m_choice.show, r))
                kept.push_back(std::move(r));
            if (!going())
                return cancelled();
        }
        m_rows = std::move(kept);
    }

    // Parent rows of the tree, named from the chart.
    const int level = int(m_choice.level);
    if (m_choice.tree && level >= 1 && level <= 3) {
        const QHash<int, QString> groups = source.groupNames(m_choice.names);
        const QHash<int, QString> generals = level >= 2 ? source.generalNames(m_choice.names) : QHash<int, QString>();
        const QHash<QPair<int, int>, QString> subsidiaries =
            level >= 3 ? source.subsidiaryNames(m_choice.names) : QHash<QPair<int, int>, QString>();
        // Rows whose codes below a prefix are empty stand for that prefix.
        std::set<std::tuple<int, int, int>> present;
        for (const TrialBalanceRow &r : m_rows) {
            if (r.kcod == 0)
                present.insert({r.grup, 0, -1});
            else if (r.mcod == 0)
                present.insert({r.grup, r.kcod, 0});
            else if (r.tcod == 0 && level == 3)
                present.insert({r.grup, r.kcod, r.mcod});
        }
        // Parents are appended to the vector being walked, so the count is fixed first to visit
        // the leaves only.
        const size_t leaves = m_rows.size();
        // A parent's amounts start at zero, so a fresh build's totals count each leaf once.
        const auto addParent = [&](int grup, int kcod, int mcod, const QString &name) {
            TrialBalanceRow p;
            p.grup = grup;
            p.kcod = kcod;
            p.mcod = mcod;
            p.name = name;
            p.parent = true;
            p.serial = ++serial;
            m_rows.push_back(std::move(p));
        };
        for (size_t i = 0; i < leaves; ++i) {
            // The codes are copied because addParent() may reallocate m_rows. At level 3 a first
            // leaf (1, 11, 5, 7) adds parents (1), (1, 11) and (1, 11, 5); a following leaf (1,
            // 11, 5, 8) adds none.
            const int grup = m_rows[i].grup, kcod = m_rows[i].kcod, mcod = m_rows[i].mcod;
            if (!present.count({grup, 0, -1})) {
                present.insert({grup, 0, -1});
                addParent(grup, 0, 0, groups.value(grup));
            }
            if (level >= 2 && kcod != 0 && !present.count({grup, kcod, 0})) {
                present.insert({grup, kcod, 0});
                addParent(grup, kcod, 0, blanks(5) + generals.value(kcod));
            }
            if (level >= 3 && mcod != 0 && !present.count({grup, kcod, mcod})) {
                present.insert({grup, kcod, mcod});
                addParent(grup, kcod, mcod, blanks(10) + subsidiaries.value({kcod, mcod}));
            }
            if (!going())
                return cancelled();
        }
    }

    // Moves the appended parents above their children; rows with equal keys keep their order of
    // appending.
    std::stable_sort(m_rows.begin(), m_rows.end(), [this](const TrialBalanceRow &a, const TrialBalanceRow &b) {
        return trialbalance::keyLess(m_choice, a, b);
    });
    computeBalances();
    m_built = true;
    return Outcome::Done;
}

// Derives everything again from the ggdd, ggdc, gtdd and gtdc of each row, so a value set directly
// in a balance or end-of-period field is overwritten.
void TrialBalance::computeBalances()
{
    for (TrialBalanceRow &r : m_rows)
        r.computeBalances();
}

// Adds column by column without netting: rows with balances of 70 debit and 30 credit give totals
// of 70 and 30, not 40.
TrialBalanceTotals TrialBalance::totals() const
{
    TrialBalanceTotals t;
    for (const TrialBalanceRow &r : m_rows) {
        // A hidden row's amounts are carried by its folded ancestor, so adding them here would
        // count them twice.
        if (r.noshow == treemark::Hidden)
            continue;
        t.ggdd += r.ggdd;
        t.ggdc += r.ggdc;
        t.mgdd += r.mgdd;
        t.mgdc += r.mgdc;
        t.gtdd += r.gtdd;
        t.gtdc += r.gtdc;
        t.mtdd += r.mtdd;
        t.mtdc += r.mtdc;
        t.gpdd += r.gpdd;
        t.gpdc += r.gpdc;
        t.mpdd += r.mpdd;
        t.mpdc += r.mpdc;
    }
    return t;
}
