#pragma once
// The comprehensive accounts report: the voucher rows of a period as a tree
// whose levels the user composes (account type, group, general, subsidiary,
// sub-subsidiary, detail account, year, season, month, day, voucher, voucher
// row, currency, in any order) and whose amount columns follow one of eleven
// modes (balances, pivots by period or account, age analysis).
//
// Each voucher row's amounts land in the row of the deepest chosen level at
// which it has a value; the rows above it are created as headings. Rows
// that agree on every chosen level (and on what the column mode reads) land
// in the same place, so the database sums them first by those columns and
// the tree is built from the summed rows; only the voucher and voucher-row
// levels make that sum as fine as the rows themselves.
#include "reports/ReportConditions.h"
#include "shell/Money.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace fb {
class Attachment;
}

enum class ComprehensiveLevel {
    Type = 0, Group, General, Subsidiary, SubSubsidiary, Detail, Year, Season, Month, Day, Voucher, VoucherRow, Currency
};
constexpr int ComprehensiveLevelCount = 13;

enum class ComprehensiveColumns {
    TwoColumns = 0, FourColumns, ByYear, ByQuarter, ByMonth, ByDay, ByType, ByGroup, ByGeneral, BySubsidiary, Ages
};

// The account filter applied after the build.
enum class ComprehensiveShow { All = 0, Turnover, ZeroBalance, DebitBalance, CreditBalance, AnyBalance };

struct ComprehensiveChoice {
    std::vector<ComprehensiveLevel> levels; // in report order
    ComprehensiveColumns columns = ComprehensiveColumns::TwoColumns;
    bool currency = false;  // currency columns in modes 0 and 1
    int ageDays = 30;       // days per age period
    int agePeriods = 5;     // number of age periods
    int referenceDate = 0;  // the age analysis's reference date
    bool ageFromTracking = false; // ages from PDAT when it is set
    int fromDate = 0;       // the period pivots' first and last date
    int toDate = 0;
    ComprehensiveShow show = ComprehensiveShow::All;
};

struct ComprehensiveRow {
    int serial = 0;
    int depth = 0;                  // 1 for the first report level
    std::vector<qint64> key;        // one value per report level; NoValue below the row's depth
    QString name;
    std::vector<Money> amounts;     // one per amount column
    std::vector<bool> filled;       // whether an amount is set (an unset one shows blank)
    QString noShow;                 // fold mark: empty, "+" folded, "1" hidden, "." total row
    bool collapsed = false;         // folded already when an outer heading was folded
    bool totalRow = false;          // the blank line or the "جمع كل" line of a pair of total rows
};

struct ComprehensiveColumn {
    QString field;   // "M_Bedh", "M_1403_5", "D_01" ...
    QString caption;
};

class ComprehensiveReport {
public:
    static constexpr qint64 NoValue = std::numeric_limits<qint64>::min();
    using KeepGoing = std::function<bool()>;
    enum class Outcome { Done, Cancelled, Refused };

    // The Persian message of a choice that cannot be built; empty when sound.
    static QString checkChoice(const ComprehensiveChoice &choice);

    // Rebuilds from nothing; a cancelled or refused build leaves no rows
    // (refusal(): the message).
    Outcome build(fb::Attachment &db, const ComprehensiveChoice &choice, const BoundCondition &period,
                  const KeepGoing &keepGoing = {});
    void clear();

    bool isBuilt() const { return m_built; }
    const ComprehensiveChoice &choice() const { return m_choice; }
    const std::vector<ComprehensiveColumn> &columns() const { return m_columns; }
    const std::vector<ComprehensiveRow> &rows() const { return m_rows; }
    QString refusal() const { return m_refusal; }

    // Column totals of the report rows shown (total rows left out).
    std::vector<Money> totals() const;
    // Column totals of the given rows that are report rows and not hidden
    // (a folded heading carries its hidden rows).
    std::vector<Money> totalsOf(const std::vector<int> &rows) const;
    // Appends a blank total row and a "جمع كل" row carrying totalsOf(rows);
    // each call appends another pair after every row. Total rows never fold,
    // print or enter the closing voucher.
    void appendTotalRows(const std::vector<int> &rows);
    // Every row that is not hidden, in report order.
    std::vector<int> shownRows() const;

    // ---- hand edits of the rows under the edit right, before printing: the
    // text (cut to its 150 characters) and the amounts (none: blank). Only
    // the result in memory changes; the next build starts afresh.
    static constexpr int NameLength = 150;
    void setName(int row, const QString &name);
    void setAmount(int row, size_t column, const std::optional<Money> &amount);

    // ---- the tree: a folded heading carries the "M_" amounts of its hidden
    // subtree; unfolding takes them out again. A folded heading inside a
    // folded one stays folded when the outer one is unfolded.
    bool fold(int row);
    bool unfold(int row);
    void foldAll();
    void unfoldAll();
    bool isHidden(int row) const { return m_rows[size_t(row)].noShow == HiddenMark; }
    static inline const QString FoldedMark = QStringLiteral("+");
    static inline const QString HiddenMark = QStringLiteral("1");
    static inline const QString TotalMark = QStringLiteral(".");

    // ---- pieces the build uses, open to tests
    // The age offsets of one row's period columns (first in, first out).
    static void offsetAges(std::vector<Money> &periods);
    // The period column (1..P) of an age in days; 0 for none (not yet due is age < 0).
    static int agePeriod(qint64 age, int days, int periods);
    // Captions of a level and of the period and age columns.
    static QString levelCaption(ComprehensiveLevel level);

private:
    struct Summed;
    bool accumulate(const Summed &s, const KeepGoing &keepGoing);
    void netAndBalance();
    void applyFilter();
    int subtreeEnd(int row) const;
    void rebalance(ComprehensiveRow &r);
    bool isSummedColumn(size_t column) const;

    ComprehensiveChoice m_choice;
    std::vector<ComprehensiveColumn> m_columns;
    std::vector<ComprehensiveRow> m_rows;
    QString m_refusal;
    bool m_built = false;
};
