#pragma once
// The account review "بررسي حسابها": a walk through the chart along any path
// of levels (account type, group, general, subsidiary, sub-subsidiary,
// detail account).
// Each level is one turnover summed by the database over the rows of the
// range, narrowed by the lines chosen at the earlier steps of the path; the
// path keeps every step's lines so that stepping back costs nothing.
#include "accounts/LinkList.h"
#include "reports/ReportConditions.h"
#include "shell/Money.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace fb {
class Attachment;
}

// The levels in the order of the chart, from the top.
enum class ReviewLevel { AccountType, Group, General, Subsidiary, SubSubsidiary, Detail };
constexpr int ReviewLevelCount = 6;

// The account filter: applied to the levels from the general account down,
// on the whole units of the sums.
enum class ReviewAccountFilter { All, WithTurnover, ZeroBalance, DebitBalance, CreditBalance, WithBalance };

struct AccountReviewLine {
    QString code; // as shown: "1102", "1102.1", "1102.1.2"
    QString name;
    qint64 type = 0, group = 0, kcod = 0, mcod = 0, tcod = 0, bcod = 0;
    Money debit, credit;
    Money debitBalance() const { return debit > credit ? debit - credit : Money(); }
    Money creditBalance() const { return credit > debit ? credit - debit : Money(); }
};

namespace accountreview {

// The level's name on the path ("سرگروه", "گروه", "کل", "معين"...; the sub-subsidiary
// and detail levels take the captions of their voucher-row fields).
QString levelName(ReviewLevel level, const QString &subSubsidiaryCaption = QStringLiteral("تفصیلی"),
                  const QString &detailCaption = QStringLiteral("حساب تفصيلي"));

// The lines of a level over the rows `where` selects (written over the
// voucher view under the alias "vs"), in code order.
std::vector<AccountReviewLine> readLevel(fb::Attachment &db, ReviewLevel level, const BoundCondition &where,
                                         ReviewAccountFilter filter);

// The rows of the range a report choice gives (range, states, year and the
// opening and closing voucher rules), over the voucher view under the alias
// "vs". The first and last years of the all-years voucher rules are looked
// for among the vouchers of the working period whenever the range is not
// "all", so also for a range of voucher numbers. Call
// reportframe::checkChoice() first.
BoundCondition reviewPeriod(fb::Attachment &db, const ReportChoice &choice);

// Whether a line passes the account filter.
bool passes(ReviewAccountFilter filter, const AccountReviewLine &line);

// The rows of the chosen lines of a level (none chosen: no condition).
BoundCondition selectionOf(ReviewLevel level, const std::vector<AccountReviewLine> &chosen);

// The codes of chosen lines joined by "," and their description: the one
// line's name, or "بيش از يک حساب" for several.
struct ChosenText {
    QString codes;
    QString description;
};
ChosenText describe(const std::vector<AccountReviewLine> &chosen);

// `a` and `b` joined by "And" (either may be empty).
BoundCondition joined(const BoundCondition &a, const BoundCondition &b);

} // namespace accountreview

class AccountReviewPath {
public:
    struct Step {
        ReviewLevel level;
        std::vector<AccountReviewLine> lines; // the level's lines
        // Set when the user goes on from this step:
        BoundCondition selection; // the rows of the lines chosen here
        QString codes;            // their codes joined by ","
        QString description;      // the one line's name, or "بيش از يک حساب"
        QString currentCode;      // the line that was current
    };

    enum class Outcome { Shown, AlreadyOnPath, NoLines };

    // Goes one level deeper from the lines `chosen` (indexes into the
    // current level's lines; empty: the current line alone, when there is
    // one) with the range `base`. A level already on the path changes
    // nothing; a level without lines is not entered.
    Outcome drill(fb::Attachment &db, const BoundCondition &base, ReviewLevel level, std::vector<int> chosen,
                  int current, ReviewAccountFilter filter);
    // Runs the current level again with a new range and filter and the
    // earlier steps' selections as they are. NoLines: the level is left.
    Outcome refresh(fb::Attachment &db, const BoundCondition &base, ReviewAccountFilter filter);
    // One step back; false at the start.
    bool back();
    void toStart() { m_steps.clear(); }

    int depth() const { return int(m_steps.size()); }
    bool onPath(ReviewLevel level) const;
    const std::vector<Step> &steps() const { return m_steps; }
    const std::vector<AccountReviewLine> &lines() const;
    // The row of the current level to show after a step back (-1 none).
    int returnRow() const;
    // The rows behind the chosen lines of the current level (all the
    // level's rows when none is chosen), for the detail view.
    BoundCondition detailSelection(const BoundCondition &base, const std::vector<int> &chosen) const;
    // The current level's lines of those indexes (out of range: left out).
    std::vector<AccountReviewLine> linesAt(const std::vector<int> &chosen) const;

private:
    BoundCondition pathCondition(const BoundCondition &base, int steps) const;
    std::vector<Step> m_steps;
};
