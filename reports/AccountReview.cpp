/*
 * Sums voucher rows per account at a chosen level of the chart and keeps the path of levels a user
 * walks through. drill() stores the selection made on the current step, joins it with the
 * selections before it and the range, and has readLevel() run the turnover query under that
 * condition. Each condition is a text with "?" marks plus its parameters, and every function that
 * joins or builds one must keep the two in the same order. refresh() reruns the last level only,
 * while back() drops it and returns to lines already held.
 */
#include "reports/AccountReview.h"

#include "data/results/ResultTable.h"
#include "data/results/TurnoverQuery.h"

#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;
using results::TurnoverKey;

namespace accountreview {

namespace {

// A subsidiary number is meaningful only under its general account, so the lower levels group by
// their parents too: 1102.1 and 1103.1 must not be summed together. The level's own key comes
// last, because readLevel() takes the name column from keys.back().
std::vector<TurnoverKey> keysOf(ReviewLevel level)
{
    switch (level) {
    case ReviewLevel::AccountType: return {TurnoverKey::AccountType};
    case ReviewLevel::Group: return {TurnoverKey::Group};
    case ReviewLevel::General: return {TurnoverKey::General};
    case ReviewLevel::Subsidiary: return {TurnoverKey::General, TurnoverKey::Subsidiary};
    case ReviewLevel::SubSubsidiary:
        return {TurnoverKey::General, TurnoverKey::Subsidiary, TurnoverKey::SubSubsidiary};
    case ReviewLevel::Detail: return {TurnoverKey::Detail};
    }
    return {};
}

// For 3 this gives "?, ?, ?". Zero would give an empty list, so selectionOf() returns before
// calling it when nothing is chosen.
QString placeholders(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << u"?"_s;
    return marks.join(u", "_s);
}

} // namespace

QString levelName(ReviewLevel level, const QString &subSubsidiaryCaption, const QString &detailCaption)
{
    switch (level) {
    case ReviewLevel::AccountType: return u"سرگروه"_s;
    case ReviewLevel::Group: return u"گروه"_s;
    case ReviewLevel::General: return u"کل"_s;
    case ReviewLevel::Subsidiary: return u"معين"_s;
    case ReviewLevel::SubSubsidiary: return subSubsidiaryCaption;
    case ReviewLevel::Detail: return detailCaption;
    }
    return {};
}

BoundCondition reviewPeriod(fb::Attachment &db, const ReportChoice &choice)
{
    ReportYears years;
    if (reportframe::needsYears(choice)) {
        // Only this copy is changed, and only for looking up the years. build() below still gets
        // the original choice, so a range of numbers still selects by number.
        ReportChoice working = choice;
        if (working.range == ReportRangeKind::ByNumber)
            working.range = ReportRangeKind::ByDate; // the working period still bounds the years
        years = reportframe::readYears(db, working);
    }
    return reportframe::build(choice, years).period;
}

// Dividing the cents by 100 drops the fraction: 1000.40 against 1000.10 compares as 1000 and 1000,
// so it passes ZeroBalance and fails WithBalance. A lone debit of 0.50 counts as 0 and fails
// WithTurnover.
bool passes(ReviewAccountFilter filter, const AccountReviewLine &line)
{
    // Whole units only: fractions of the sums are ignored.
    const qint64 debit = line.debit.cents() / 100, credit = line.credit.cents() / 100;
    switch (filter) {
    case ReviewAccountFilter::All: return true;
    case ReviewAccountFilter::WithTurnover: return debit + credit > 0;
    case ReviewAccountFilter::ZeroBalance: return debit == credit;
    case ReviewAccountFilter::DebitBalance: return debit > credit;
    case ReviewAccountFilter::CreditBalance: return debit < credit;
    case ReviewAccountFilter::WithBalance: return debit != credit;
    }
    return true;
}

// A blank side yields the other one unchanged. Otherwise both are bracketed, so that an Or inside
// one cannot escape the And, and the parameters of `a` go before those of `b` to match their marks
// in the text.
BoundCondition joined(const BoundCondition &a, const BoundCondition &b)
{
    if (a.text.trimmed().isEmpty())
        return b;
    if (b.text.trimmed().isEmpty())
        return a;
    return {u"("_s + a.text + u") And ("_s + b.text + u")"_s, a.params + b.params};
}

std::vector<AccountReviewLine> readLevel(fb::Attachment &db, ReviewLevel level, const BoundCondition &where,
                                         ReviewAccountFilter filter)
{
    results::TurnoverRequest request;
    request.keys = keysOf(level);
    // Rows whose general account has no group are never counted.
    const BoundCondition counted = joined(where, {u"vs.GRUP Is Not Null"_s, {}});
    request.condition = counted.text;
    request.params = counted.params;
    results::ResultTable table;
    results::addTurnoverColumns(table, request);
    results::TurnoverQuery::appendTo(table, db, request);

    // The two sums are required, whereas the name and key columns may be absent: a negative index
    // then gives an empty name or a key of 0.
    const int debitAt = table.requireColumn(u"BEDH"_s), creditAt = table.requireColumn(u"BEST"_s);
    const QString nameColumn = results::turnoverNameColumn(request.keys.back());
    const int nameAt = nameColumn.isEmpty() ? -1 : table.columnIndex(nameColumn);
    const auto keyAt = [&table](TurnoverKey k) { return table.columnIndex(results::turnoverKeyColumn(k)); };
    const int typeAt = keyAt(TurnoverKey::AccountType), groupAt = keyAt(TurnoverKey::Group), kAt = keyAt(TurnoverKey::General),
              mAt = keyAt(TurnoverKey::Subsidiary), tAt = keyAt(TurnoverKey::SubSubsidiary),
              bAt = keyAt(TurnoverKey::Detail);
    // Account types and groups are listed whatever the filter; it takes effect from the general
    // account down.
    const bool byFilter = level != ReviewLevel::AccountType && level != ReviewLevel::Group;

    std::vector<AccountReviewLine> lines;
    for (int r = 0; r < table.rowCount(); ++r) {
        const auto key = [&](int at) { return at < 0 ? 0 : table.intValue(r, at); };
        AccountReviewLine line;
        line.type = key(typeAt);
        line.group = key(groupAt);
        line.kcod = key(kAt);
        line.mcod = key(mAt);
        line.tcod = key(tAt);
        line.bcod = key(bAt);
        line.debit = Money::fromCents(table.amountUnits(r, debitAt));
        line.credit = Money::fromCents(table.amountUnits(r, creditAt));
        line.name = nameAt < 0 ? QString() : table.text(r, nameAt).trimmed();
        // The code contains the parent numbers, which makes it unique within the level.
        // returnRow() relies on that to find a line again.
        switch (level) {
        case ReviewLevel::AccountType: line.code = QString::number(line.type); break;
        case ReviewLevel::Group: line.code = QString::number(line.group); break;
        case ReviewLevel::General: line.code = QString::number(line.kcod); break;
        case ReviewLevel::Subsidiary: line.code = u"%1.%2"_s.arg(line.kcod).arg(line.mcod); break;
        case ReviewLevel::SubSubsidiary: line.code = u"%1.%2.%3"_s.arg(line.kcod).arg(line.mcod).arg(line.tcod); break;
        case ReviewLevel::Detail: line.code = QString::number(line.bcod); break;
        }
        // An account of the level only: rows without its code are not counted here.
        const qint64 own = level == ReviewLevel::AccountType     ? line.type
                           : level == ReviewLevel::Group         ? line.group
                           : level == ReviewLevel::General       ? line.kcod
                           : level == ReviewLevel::Subsidiary    ? line.mcod
                           : level == ReviewLevel::SubSubsidiary ? line.tcod
                                                                 : line.bcod;
        if (own <= 0 || (byFilter && !passes(filter, line)))
            continue;
        lines.push_back(line);
    }
    // Compares numbers rather than the code text, so 1102.2 comes before 1102.10. Keys the level
    // does not use are 0 in every line and do not affect the order.
    std::sort(lines.begin(), lines.end(), [](const AccountReviewLine &a, const AccountReviewLine &b) {
        return std::tie(a.type, a.group, a.kcod, a.mcod, a.tcod, a.bcod)
               < std::tie(b.type, b.group, b.kcod, b.mcod, b.tcod, b.bcod);
    });
    return lines;
}

ChosenText describe(const std::vector<AccountReviewLine> &chosen)
{
    QStringList codes;
    for (const AccountReviewLine &l : chosen)
        codes << l.code;
    return {codes.join(u","_s), chosen.size() == 1 ? chosen.front().name
                                : chosen.empty()   ? QString()
                                                   : u"بيش از يک حساب"_s};
}

// Turns chosen lines into a condition that further queries can be narrowed by. The parameters are
// added in the order their marks appear in the text.
BoundCondition selectionOf(ReviewLevel level, const std::vector<AccountReviewLine> &chosen)
{
    BoundCondition c;
    if (chosen.empty())
        return c;
    // The member pointer names the field that supplies the values. General accounts 1102 and 1205
    // give "vs.KCOD In (?, ?)" with 1102 and 1205 as parameters.
    const auto listOf = [&](const QString &column, qint64 AccountReviewLine::*field) {
        c.text = u"vs."_s + column + u" In ("_s + placeholders(qsizetype(chosen.size())) + u")"_s;
        for (const AccountReviewLine &l : chosen)
            c.params << l.*field;
    };
    switch (level) {
    case ReviewLevel::AccountType: listOf(u"GRUPDEF"_s, &AccountReviewLine::type); break;
    case ReviewLevel::Group: listOf(u"GRUP"_s, &AccountReviewLine::group); break;
    case ReviewLevel::General: listOf(u"KCOD"_s, &AccountReviewLine::kcod); break;
    case ReviewLevel::Detail: listOf(u"BCOD"_s, &AccountReviewLine::bcod); break;
    case ReviewLevel::Subsidiary:
    case ReviewLevel::SubSubsidiary: {
        // Each line is matched as a whole. Separate In lists for the two codes would mix them:
        // choosing 1102.1 and 1103.2 would also bring in 1102.2 and 1103.1.
        QStringList each;
        for (const AccountReviewLine &l : chosen) {
            if (level == ReviewLevel::Subsidiary) {
                each << u"(vs.KCOD = ? And vs.MCOD = ?)"_s;
                c.params << l.kcod << l.mcod;
            } else {
                each << u"(vs.KCOD = ? And vs.MCOD = ? And vs.TCOD = ?)"_s;
                c.params << l.kcod << l.mcod << l.tcod;
            }
        }
        c.text = u"("_s + each.join(u" Or "_s) + u")"_s;
        break;
    }
    }
    return c;
}

} // namespace accountreview

bool AccountReviewPath::onPath(ReviewLevel level) const
{
    return std::any_of(m_steps.begin(), m_steps.end(), [level](const Step &s) { return s.level == level; });
}

const std::vector<AccountReviewLine> &AccountReviewPath::lines() const
{
    // A reference is returned, so an empty path needs a vector that outlives the call. A reference
    // into a step is valid only until the path changes.
    static const std::vector<AccountReviewLine> none;
    return m_steps.empty() ? none : m_steps.back().lines;
}

// Searches by code and not by a stored row number, since refresh() may have replaced the lines in
// between. If no line was current the stored code is empty, which matches no line and gives -1.
int AccountReviewPath::returnRow() const
{
    if (m_steps.empty())
        return -1;
    const Step &s = m_steps.back();
    for (int i = 0; i < int(s.lines.size()); ++i)
        if (s.lines[size_t(i)].code == s.currentCode)
            return i;
    return -1;
}

// Adds the selections of the first `steps` steps to the range. The caller must keep `steps` within
// depth(), as the index is not checked here.
BoundCondition AccountReviewPath::pathCondition(const BoundCondition &base, int steps) const
{
    BoundCondition c = base;
    for (int i = 0; i < steps; ++i)
        c = accountreview::joined(c, m_steps[size_t(i)].selection);
    return c;
}

BoundCondition AccountReviewPath::detailSelection(const BoundCondition &base, const std::vector<int> &chosen) const
{
    // The last step's stored selection may come from an earlier drill, so it is left out and
    // `chosen` is used in its place. At depth 3 this joins steps 0 and 1, then the lines chosen
    // now on step 2.
    BoundCondition c = pathCondition(base, depth() > 0 ? depth() - 1 : 0);
    if (m_steps.empty())
        return c;
    return accountreview::joined(c, accountreview::selectionOf(m_steps.back().level, linesAt(chosen)));
}

// Keeps the order of `chosen`, and an index given twice yields its line twice.
std::vector<AccountReviewLine> AccountReviewPath::linesAt(const std::vector<int> &chosen) const
{
    std::vector<AccountReviewLine> picked;
    for (int i : chosen)
        if (i >= 0 && i < int(lines().size()))
            picked.push_back(lines()[size_t(i)]);
    return picked;
}

AccountReviewPath::Outcome AccountReviewPath::drill(fb::Attachment &db, const BoundCondition &base, ReviewLevel level,
                                                    std::vector<int> chosen, int current, ReviewAccountFilter filter)
{
    // Tested before anything is stored, so a refused level leaves the current step's selection as
    // it was.
    if (onPath(level))
        return Outcome::AlreadyOnPath;
    if (!m_steps.empty()) {
        // The choice has to be stored before the query, because pathCondition() reads it back from
        // the step. It stays stored if the new level turns out empty. `here` must not be used
        // after the push_back below, which may move the steps.
        Step &here = m_steps.back();
        const int count = int(here.lines.size());
        if (chosen.empty() && current >= 0 && current < count)
            chosen.push_back(current);
        const std::vector<AccountReviewLine> picked = linesAt(chosen);
        here.selection = accountreview::selectionOf(here.level, picked);
        const accountreview::ChosenText text = accountreview::describe(picked);
        here.codes = text.codes;
        here.description = text.description;
        // Records the current line even when other lines were chosen, so that stepping back
        // returns to where the user stood.
        here.currentCode = current >= 0 && current < count ? here.lines[size_t(current)].code : QString();
    }
    // depth() still excludes the new level, so every existing step narrows the query. On the first
    // drill it is 0 and the range alone applies.
    Step next{level, accountreview::readLevel(db, level, pathCondition(base, depth()), filter), {}, {}, {}, {}};
    if (next.lines.empty())
        return Outcome::NoLines;
    m_steps.push_back(std::move(next));
    return Outcome::Shown;
}

AccountReviewPath::Outcome AccountReviewPath::refresh(fb::Attachment &db, const BoundCondition &base,
                                                      ReviewAccountFilter filter)
{
    if (m_steps.empty())
        return Outcome::Shown;
    // Uses depth() - 1 because a level is narrowed by the steps before it, not by its own
    // selection. The new lines go into a local first, so an exception from the query leaves the
    // old ones in place.
    Step &here = m_steps.back();
    std::vector<AccountReviewLine> lines =
        accountreview::readLevel(db, here.level, pathCondition(base, depth() - 1), filter);
    if (lines.empty()) {
        // This destroys the step that `here` refers to, so nothing may touch it afterwards.
        back();
        return Outcome::NoLines;
    }
    here.lines = std::move(lines);
    return Outcome::Shown;
}

// The step that becomes current keeps its selection and current code from the last drill, which
// returnRow() needs; the next drill overwrites them.
bool AccountReviewPath::back()
{
    if (m_steps.empty())
        return false;
    m_steps.pop_back();
    return true;
}
