// The tree commands of the trial balance: a parent row folds the rows of its
// range (the rows sharing its leading codes) into its own turnover and hides
// them; unfolding shows them again and takes their turnover back. A parent
// folded inside an outer fold is marked so that unfolding the outer parent
// keeps it folded.
#include "reports/TrialBalance.h"

namespace {

void addTurnover(TrialBalanceRow &to, const TrialBalanceRow &from, int sign)
{
    if (sign > 0) {
        to.gtdd += from.gtdd;
        to.gtdc += from.gtdc;
        to.ggdd += from.ggdd;
        to.ggdc += from.ggdc;
    } else {
        to.gtdd -= from.gtdd;
        to.gtdc -= from.gtdc;
        to.ggdd -= from.ggdd;
        to.ggdc -= from.ggdc;
    }
}

} // namespace

bool TrialBalance::treeAvailable() const
{
    const int level = int(m_choice.level);
    return m_built && m_choice.tree && level >= 1 && level <= 3;
}

// Leading codes of the range a row belongs to: the codes above the level's
// own code, shortened to those that are set.
int TrialBalance::rangeDepth(const TrialBalanceRow &r) const
{
    const int above = int(m_choice.level); // level 1: GRUP; 2: GRUP, KCOD; 3: GRUP, KCOD, MCOD
    const qint64 codes[3] = {r.grup, r.kcod, r.mcod};
    int depth = 0;
    while (depth < above && codes[depth] != 0)
        ++depth;
    return depth;
}

bool TrialBalance::sameRange(const TrialBalanceRow &head, const TrialBalanceRow &r, int depth) const
{
    const qint64 a[3] = {head.grup, head.kcod, head.mcod};
    const qint64 b[3] = {r.grup, r.kcod, r.mcod};
    for (int i = 0; i < depth; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

int TrialBalance::treeParentOf(int row) const
{
    if (!treeAvailable() || row < 0 || row >= int(m_rows.size()))
        return -1;
    const int depth = rangeDepth(m_rows[size_t(row)]);
    int first = row;
    while (first > 0 && sameRange(m_rows[size_t(row)], m_rows[size_t(first - 1)], depth))
        --first;
    return first;
}

int TrialBalance::rangeEnd(int first) const
{
    const int depth = rangeDepth(m_rows[size_t(first)]);
    int end = first + 1;
    while (end < int(m_rows.size()) && sameRange(m_rows[size_t(first)], m_rows[size_t(end)], depth))
        ++end;
    return end;
}

bool TrialBalance::toggle(int row)
{
    const int parent = treeParentOf(row);
    if (parent < 0)
        return false;
    if (m_rows[size_t(parent)].noshow == treemark::Folded)
        unfold(parent);
    else
        fold(parent);
    return true;
}

void TrialBalance::fold(int parent)
{
    const int end = rangeEnd(parent);
    TrialBalanceRow sums;
    for (int i = parent + 1; i < end; ++i) {
        TrialBalanceRow &r = m_rows[size_t(i)];
        if (r.noshow == treemark::Folded)
            r.collapse = QStringLiteral("Y");
        if (r.noshow != treemark::Hidden)
            addTurnover(sums, r, +1);
        r.noshow = treemark::Hidden;
    }
    TrialBalanceRow &p = m_rows[size_t(parent)];
    if (end > parent + 1)
        p.noshow = treemark::Folded;
    addTurnover(p, sums, +1);
    p.computeBalances();
}

void TrialBalance::unfold(int parent)
{
    const int end = rangeEnd(parent);
    TrialBalanceRow sums;
    int i = parent + 1;
    while (i < end) {
        TrialBalanceRow &r = m_rows[size_t(i)];
        if (r.collapse == QLatin1String("Y")) {
            // Folded before the outer fold: it stays folded with its descendants.
            r.noshow = treemark::Folded;
            r.collapse = QStringLiteral("N");
            addTurnover(sums, r, +1);
            i = std::min(rangeEnd(i), end);
            continue;
        }
        r.noshow = treemark::Shown;
        addTurnover(sums, r, +1);
        ++i;
    }
    TrialBalanceRow &p = m_rows[size_t(parent)];
    addTurnover(p, sums, -1);
    p.computeBalances();
    p.noshow = treemark::Unfolded;
    p.collapse = QStringLiteral("N");
}

void TrialBalance::unfoldAll()
{
    if (!treeAvailable())
        return;
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (m_rows[size_t(i)].noshow == treemark::Folded)
            unfold(i);
}

void TrialBalance::foldWhere(const std::function<bool(const TrialBalanceRow &)> &which)
{
    if (!treeAvailable())
        return;
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        const TrialBalanceRow &r = m_rows[size_t(i)];
        if (r.noshow == treemark::Hidden || r.noshow == treemark::Folded || !which(r))
            continue;
        if (treeParentOf(i) == i && rangeEnd(i) > i + 1)
            fold(i);
    }
}

void TrialBalance::foldAll()
{
    foldWhere([](const TrialBalanceRow &) { return true; });
}

void TrialBalance::foldToGeneral()
{
    foldWhere([](const TrialBalanceRow &r) { return r.kcod != 0; });
}

void TrialBalance::foldToSubsidiary()
{
    foldWhere([](const TrialBalanceRow &r) { return r.mcod != 0; });
}

void TrialBalance::foldToSubSubsidiary()
{
    foldWhere([](const TrialBalanceRow &r) { return r.tcod != 0; });
}

void TrialBalance::foldToDetail()
{
    foldWhere([](const TrialBalanceRow &r) { return r.bcod != 0; });
}
