#pragma once
// Where the trial balance reads from: one aggregate statement per pass,
// summed and grouped in the database under a report condition (the voucher
// rows joined to their headers only; the names are looked up for the summed
// rows from the chart in the chosen name column), and the chart's names for
// the tree's parent rows. The build sees only typed rows.
#include "accounts/LinkList.h"
#include "data/results/TurnoverQuery.h"
#include "reports/TrialAggregateRows.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace fb {
class Attachment;
class Transaction;
} // namespace fb

class TrialBalanceSource : public TrialAggregateRows {
public:
    // Both passes and the name look-ups of one build read one snapshot.
    explicit TrialBalanceSource(fb::Attachment &db);
    ~TrialBalanceSource() override;

    // Runs the level's aggregate and hands over every row (add up the rows
    // of a key: several may come) with its codes and sums; stops as soon as `take` returns false. False when stopped.
    // `keepGoing` (may be empty) is asked every few milliseconds while a
    // statement runs in the engine; when it says no, the engine stops the
    // statement and the call returns false.
    bool aggregate(const TrialBalanceChoice &choice, const BoundCondition &condition, TrialSums sums,
                   const std::function<bool(const TrialAggregateRow &)> &take,
                   const std::function<bool()> &keepGoing = {}) override;

    // The names of a row's accounts as the voucher view of the name source
    // gives them (read once per source, before the first pass's rows).
    void fillNames(TrialAggregateRow &row) const override;

    // Chart names by code in the chosen name column.
    QHash<int, QString> groupNames(TrialNames names) override;
    QHash<int, QString> generalNames(TrialNames names) override;
    QHash<QPair<int, int>, QString> subsidiaryNames(TrialNames names) override;
    QHash<int, QString> currencyNames() override;

    // What a pass sums (the benchmark runs its statement bare).
    static results::TurnoverRequest requestFor(const TrialBalanceChoice &choice, const BoundCondition &condition,
                                               TrialSums sums);
    // The voucher view of a name source (the detail view reads it).
    static QString viewOf(TrialNames names);

private:
    QHash<int, QString> namesByCode(const QString &sql);
    // Names of the summed rows' accounts, read once per source.
    struct RowNames;
    const RowNames &rowNames(const TrialBalanceChoice &choice);
    std::unique_ptr<RowNames> m_names;
    std::optional<qint64> m_activeYear;
    bool m_activeYearRead = false;

    fb::Attachment &m_db;
    std::unique_ptr<fb::Transaction> m_tr;
};
