#pragma once
// What the trial balance is built from: the grouped rows of a pass and the
// chart's names. The database source gives them from one snapshot; a test
// can give them from plain vectors.
#include "reports/ReportConditions.h"
#include "reports/TrialBalanceRow.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <functional>

// One grouped row of a pass.
struct TrialAggregateRow {
    int grup = 0;
    int kcod = 0;
    int mcod = 0;
    qint64 tcod = 0;
    qint64 bcod = 0;
    int currency = 0;
    QString grupName, kollName, moinName, tfslName, personName;
    Money debit;
    Money credit;
};

// Which amounts a pass sums.
enum class TrialSums { Rial, Currency };

class TrialAggregateRows {
public:
    virtual ~TrialAggregateRows() = default;

    // Hands over every row of the level's pass under `condition` (add up the
    // rows of a key: several may come); stops as soon as `take` returns
    // false. `keepGoing` (may be empty) is asked while the rows are read; when
    // it says no, reading stops. False when stopped.
    virtual bool aggregate(const TrialBalanceChoice &choice, const BoundCondition &condition, TrialSums sums,
                           const std::function<bool(const TrialAggregateRow &)> &take,
                           const std::function<bool()> &keepGoing = {}) = 0;

    // Fills the names of a row's accounts.
    virtual void fillNames(TrialAggregateRow &row) const = 0;

    // Chart names by code in the chosen name column.
    virtual QHash<int, QString> groupNames(TrialNames names) = 0;
    virtual QHash<int, QString> generalNames(TrialNames names) = 0;
    virtual QHash<QPair<int, int>, QString> subsidiaryNames(TrialNames names) = 0;
    virtual QHash<int, QString> currencyNames() = 0;
};
