#pragma once
// The periodic trial balance: for one account level, each account's turnover
// before the period and inside it, summed in the database by two grouped
// statements and merged by the level's key, then the display filter, the
// tree's parent rows and the balances. The rows stay in the order of the
// level's key (parents before their children); the tree commands fold a
// parent's descendants into it and unfold them again.
#include "reports/ReportConditions.h"
#include "reports/TrialBalanceRow.h"

#include <functional>
#include <vector>

class TrialAggregateRows;

// Column totals of the shown rows.
struct TrialBalanceTotals {
    Money ggdd, ggdc, mgdd, mgdc, gtdd, gtdc, mtdd, mtdc, gpdd, gpdc, mpdd, mpdc;
};

class TrialBalance {
public:
    // Polled after every fetched and every visited row; false stops the build.
    using KeepGoing = std::function<bool()>;
    enum class Outcome { Done, Cancelled };

    // Rebuilds the rows from nothing. A cancelled build leaves no rows.
    Outcome build(TrialAggregateRows &source, const TrialBalanceChoice &choice, const ReportConditions &conditions,
                  const KeepGoing &keepGoing = {});
    void clear();

    const TrialBalanceChoice &choice() const { return m_choice; }
    bool isBuilt() const { return m_built; }
    const std::vector<TrialBalanceRow> &rows() const { return m_rows; }
    std::vector<TrialBalanceRow> &rows() { return m_rows; }

    // The balance step over every row.
    void computeBalances();
    // Sums of the rows not hidden by the tree.
    TrialBalanceTotals totals() const;

    // ---- the tree (levels 1 to 3 with the tree view)
    bool treeAvailable() const;
    // The row a click on `row` folds or unfolds: the first row of the range
    // of codes above the level's own code; -1 when the tree is not available.
    int treeParentOf(int row) const;
    // Folds or unfolds the parent of `row`. False when nothing happened.
    bool toggle(int row);
    void unfoldAll();
    void foldAll();
    // Folds every parent row whose general (or subsidiary) code is set.
    void foldToGeneral();
    void foldToSubsidiary();
    // The same for sub-subsidiary and detail codes (the popup keeps these
    // items disabled: no tree level has such parents).
    void foldToSubSubsidiary();
    void foldToDetail();

private:
    int rangeEnd(int first) const;
    void fold(int parent);
    void unfold(int parent);
    void foldWhere(const std::function<bool(const TrialBalanceRow &)> &which);
    bool sameRange(const TrialBalanceRow &head, const TrialBalanceRow &r, int depth) const;
    int rangeDepth(const TrialBalanceRow &r) const;

    TrialBalanceChoice m_choice;
    std::vector<TrialBalanceRow> m_rows;
    bool m_built = false;
};

namespace trialbalance {
// Whether a row stays under the display filter.
bool keepsRow(TrialShow show, const TrialBalanceRow &row);
// The order of the level's key ("Idx"): true when a sorts before b.
bool keyLess(const TrialBalanceChoice &choice, const TrialBalanceRow &a, const TrialBalanceRow &b);
} // namespace trialbalance
