/*
 * Turns a report's choices into two SQL conditions with bound values: one for the rows of the
 * period, one for those before it. checkChoice() has to accept the choice first, because build()
 * converts numbers without testing for failure. When needsYears() is true, build() also depends on
 * the years that readYears() finds. The checks and the conditions share one rule table, indexed by
 * the grid's row. The texts name their columns through the alias vs, which the query using them
 * must define.
 */
#include "reports/ReportConditions.h"

#include "data/fb/Queries.h"
#include "data/fb/Transaction.h"

#include <QStringList>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace reportframe {

namespace {

// These texts are bound as values and compared with vs.ATTR, so their spelling must be the one the
// column stores.
const QString StateFinal = u"قطعي"_s;
const QString StateConfirmed = u"تائيد"_s;
const QString StateDraft = u"تنظيم"_s;

// The column each grid row compares, and how its leading digits are read.
struct GridRowRule {
    // This goes into the SQL text as it stands, so it must remain a constant of the program. What
    // the user types is only ever bound as a parameter.
    const char *column;
    const char *digitsOf;  // the code written as digits (for "starts with")
    QString caption;       // for the message
    bool zeroCounts;       // rows 4 and 5 count a 0; rows 1..3 need above 0
    bool anyNumber;        // rows 6 and 7: filled when not empty
    // Null in the first five rows, which therefore compare as numbers whatever the window asks
    // for.
    const char *asText;    // rows 6 and 7 compared as text, where the window wants it
    qint64 largest;        // the largest value the column holds (a larger one is no code of it)
};

using fb::LargestSmallInt;
constexpr qint64 LargestBigInt = std::numeric_limits<qint64>::max();
// The text rows compare a code cast to four characters.
constexpr int KindTextWidth = 4;

// The position in this table is the row number in choice.grid and choice.lists, so the order must
// not change alone. The fractional codes are floored and cast to BigInt before they become text,
// so that 12 reads "12" without decimals when leading digits are compared.
const std::array<GridRowRule, RangeGridRows> &gridRules()
{
    static const std::array<GridRowRule, RangeGridRows> rules = {{
        {"vs.GRUP", "Cast(vs.GRUP As VarChar(10))", u"گروه"_s, false, false, nullptr, LargestSmallInt},
        {"vs.KCOD", "Cast(vs.KCOD As VarChar(10))", u"كل"_s, false, false, nullptr, LargestSmallInt},
        {"vs.MCOD", "Cast(vs.MCOD As VarChar(10))", u"معين"_s, false, false, nullptr, LargestSmallInt},
        {"Floor(vs.TCOD)", "Cast(Cast(Floor(vs.TCOD) As BigInt) As VarChar(10))", u"جزء معين"_s, true, false, nullptr, LargestBigInt},
        {"Floor(vs.BCOD)", "Cast(Cast(Floor(vs.BCOD) As BigInt) As VarChar(10))", u"تفصيلي"_s, true, false, nullptr, LargestBigInt},
        {"Coalesce(vs.GSND, 0)", "Cast(Coalesce(vs.GSND, 0) As VarChar(4))", u"گروه سند"_s, true, true,
         "Trim(Cast(vs.GSND As VarChar(4)))", LargestSmallInt},
        {"vs.PERSON_ATTR", "Cast(vs.PERSON_ATTR As VarChar(4))", u"نوع تفصيلي"_s, true, true,
         "Trim(Cast(vs.PERSON_ATTR As VarChar(4)))", 999},
    }};
    return rules;
}

// Keeps "not a number" apart from 0: " 12 " gives 12, while "12a", an empty text or a value beyond
// 64 bits gives nothing.
std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

// A cell counts when it holds a number the row accepts.
std::optional<qint64> cellValue(const GridRowRule &rule, const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<qint64> v = wholeNumber(text);
    if (!v || *v < 0)
        return std::nullopt;
    // A 0 typed for the general code is treated as an empty cell, but for the sub-subsidiary code
    // it is a real value to compare.
    if (!rule.zeroCounts && *v == 0)
        return std::nullopt;
    return v;
}

// "?, ?, ..." for an In list of n bound values.
QString placeholders(int n)
{
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << u"?"_s;
    return marks.join(u", "_s);
}

// Text and values are added together because the parameters are positional: the n-th question mark
// takes the n-th value. Adding to only one of the two would shift the values that follow.
void add(BoundCondition &c, const QString &text, const QVariantList &params = {})
{
    c.text += text;
    c.params += params;
}

// For restrictions that hold before the period as well as in it, so that both sums cover the same
// accounts and vouchers.
void addBoth(ReportConditions &r, const QString &text, const QVariantList &params = {})
{
    add(r.period, text, params);
    add(r.prior, text, params);
}

// The values of a row's list, blanks around each trimmed.
QStringList listItems(const ReportChoice &choice, int row)
{
    // Items that are empty or only blanks are dropped: " 5, ,7" gives "5" and "7".
    QStringList items;
    for (const QString &item : choice.lists[size_t(row)].split(u',', Qt::SkipEmptyParts))
        if (!item.trimmed().isEmpty())
            items << item.trimmed();
    return items;
}

bool comparesAsText(const ReportChoice &choice, int row)
{
    return choice.kindRowsAsText && gridRules()[size_t(row)].asText;
}

} // namespace

// Returns the message for the first fault found, or an empty text when the choice can be used. It
// reads the choice without changing it.
QString checkChoice(const ReportChoice &choice)
{
    // A date of 0 leaves that end open, so the order is tested only when both dates are set.
    if (choice.range == ReportRangeKind::ByDate && choice.fromDate > 0 && choice.toDate > 0
        && choice.toDate < choice.fromDate)
        return u"تاريخ پايان دوره نبايد از تاريخ شروع دوره كوچكتر باشد"_s;
    if (choice.range == ReportRangeKind::ByNumber) {
        const QString f = choice.fromNumber.trimmed(), t = choice.toNumber.trimmed();
        // An empty number passes as 0, since it means an open end. The order test below looks at
        // the typed texts again, so "from 50" with no end is not refused because 0 is less than
        // 50.
        const std::optional<qint64> from = f.isEmpty() ? std::optional<qint64>(0) : wholeNumber(f);
        const std::optional<qint64> to = t.isEmpty() ? std::optional<qint64>(0) : wholeNumber(t);
        if (!from || !to || *from < 0 || *to < 0)
            return u"شماره سند صحيح نيست"_s;
        if (!f.isEmpty() && !t.isEmpty() && *to < *from)
            return u"شماره سند پايان نبايد از شماره سند شروع كوچكتر باشد"_s;
    }
    // A value larger than its column holds is refused here: the database
    // would fail the whole report on it.
    for (int r = 0; r < RangeGridRows; ++r) {
        const GridRowRule &rule = gridRules()[size_t(r)];
        const QString refusal = u"مقدار "_s + rule.caption + u" در محدوده گزارش صحيح نيست"_s;
        const bool asText = comparesAsText(choice, r);
        // Covers the columns from, to and starting with. Empty cells set no limit and are skipped.
        for (size_t c = 0; c < choice.grid[size_t(r)].size(); ++c) {
            const QString cell = choice.grid[size_t(r)][c].trimmed();
            if (cell.isEmpty())
                continue;
            if (asText) {
                if (cell.size() > KindTextWidth)
                    return refusal;
                continue;
            }
            // With a largest value of 999, a "from" of 1000 is refused, while "starts with" 1000
            // passes and is later compared as digits.
            const std::optional<qint64> v = wholeNumber(cell);
            // "Starts with" compares the leading digits only.
            if (!v || *v < 0 || (c != size_t(RangeGridColumn::StartsWith) && *v > rule.largest))
                return refusal;
        }
        for (const QString &item : listItems(choice, r)) {
            const std::optional<qint64> v = wholeNumber(item);
            // Lists are checked more strictly than cells. For the first three rows a 0 in a cell
            // passes here and is ignored later by cellValue(), but build() sends list items on
            // unfiltered, so a 0 must be refused now.
            if (asText ? item.size() > KindTextWidth
                       : (!v || *v < 0 || *v > rule.largest || (!rule.zeroCounts && *v == 0)))
                return refusal;
        }
    }
    return {};
}

QString cleanValueList(const QString &list)
{
    // A comma is kept only after something other than a comma, and trailing ones are cut off at
    // the end: ",,5,,7,," becomes "5,7". Blanks stay; listItems() deals with them.
    QString clean;
    for (const QChar ch : list)
        if (ch != u',' || (!clean.isEmpty() && !clean.endsWith(u',')))
            clean += ch;
    while (clean.endsWith(u','))
        clean.chop(1);
    return clean;
}

bool needsYears(const ReportChoice &choice)
{
    // These are the cases in which build() reads the years. With years 1400 to 1402 it keeps the
    // opening voucher of 1400 and the closing voucher of 1402 and drops those of the other years,
    // which would count carried balances again.
    return choice.allYears && (choice.openingVoucher || choice.closingVoucher);
}

ReportYears readYears(fb::Attachment &db, const ReportChoice &choice)
{
    ReportYears y;
    const bool byDate = choice.range == ReportRangeKind::ByDate;
    // Both ends are read in one read-only transaction. A date limits its own end only, and only in
    // a date range; otherwise the first or last year of all vouchers is taken. If no voucher fits,
    // Min or Max is null and the year becomes 0.
    fb::inTransaction(db, fb::TransactionOptions::readOnlyCommitted(), [&](fb::Transaction &tr) {
        if (byDate && choice.fromDate >= 1)
            y.first = fb::queryValue(db, tr, u"Select Min(FYear) From Sanad_M Where Dat >= ?"_s, {choice.fromDate}).toInt();
        else
            y.first = fb::queryValue(db, tr, u"Select Min(FYear) From Sanad_M"_s).toInt();
        if (byDate && choice.toDate >= 1)
            y.last = fb::queryValue(db, tr, u"Select Max(FYear) From Sanad_M Where Dat <= ?"_s, {choice.toDate}).toInt();
        else
            y.last = fb::queryValue(db, tr, u"Select Max(FYear) From Sanad_M"_s).toInt();
    });
    return y;
}

namespace {

QVariantList firstRow(fb::Attachment &db, const QString &sql, const QVariantList &params)
{
    const auto rows = fb::queryRows(db, sql, params);
    // An empty list is a valid answer: the callers read it with value(), which gives a null
    // variant for a missing position.
    return rows.empty() ? QVariantList() : rows.front();
}

std::optional<qint64> optionalNumber(const QVariant &v)
{
    // Keeps "no voucher" apart from a voucher numbered 0.
    return v.isNull() ? std::nullopt : std::optional<qint64>(v.toLongLong());
}

} // namespace

VoucherSpan yearSpan(fb::Attachment &db, int year)
{
    // An aggregate query gives a row even when the year has no vouchers. Its columns are then
    // null, so the numbers come back unset and the dates as 0.
    const QVariantList r =
        firstRow(db, u"Select Min(SHOM), Max(SHOM), Min(DAT), Max(DAT) From SANAD_M Where FYEAR = ?"_s, {year});
    return {optionalNumber(r.value(0)), optionalNumber(r.value(1)), r.value(2).toInt(), r.value(3).toInt()};
}

VoucherSpan spanBetweenDates(fb::Attachment &db, int year, int fromDate, int toDate)
{
    const QVariantList r = firstRow(db, u"Select Min(SHOM), Max(SHOM) From SANAD_M Where FYEAR = ? And DAT Between ? And ?"_s,
                                    {year, fromDate, toDate});
    // Only the numbers are looked up; the dates stay 0, as the caller supplied them.
    return {optionalNumber(r.value(0)), optionalNumber(r.value(1)), 0, 0};
}

VoucherSpan spanBetweenNumbers(fb::Attachment &db, int year, qint64 fromNumber, qint64 toNumber)
{
    const QVariantList r = firstRow(db, u"Select Min(DAT), Max(DAT) From SANAD_M Where FYEAR = ? And SHOM Between ? And ?"_s,
                                    {year, fromNumber, toNumber});
    // The reverse lookup: dates for a span of numbers, with the numbers left unset. No voucher in
    // the span gives dates of 0.
    return {std::nullopt, std::nullopt, r.value(0).toInt(), r.value(1).toInt()};
}

// Builds both conditions side by side, adding each value right after the text that needs it. The
// range comes first because its parenthesis is still open when the opening voucher is joined to
// it; the later steps only add And terms. The result is a bare condition without Where.
ReportConditions build(const ReportChoice &choice, const ReportYears &years)
{
    ReportConditions r;
    // 1. The range: each condition opens a parenthesis that step 2 closes.
    switch (choice.range) {
    case ReportRangeKind::All:
        add(r.period, u"(vs.DAT > 0"_s);
        add(r.prior, u"(vs.DAT = 0"_s);
        break;
    case ReportRangeKind::ByDate:
        if (choice.fromDate > 0 && choice.toDate > 0) {
            add(r.period, u"(vs.DAT Between ? And ?"_s, {choice.fromDate, choice.toDate});
            // Rows before the start date make up the prior part. The end date plays no role there.
            add(r.prior, u"(vs.DAT < ?"_s, {choice.fromDate});
        } else if (choice.fromDate > 0) {
            add(r.period, u"(vs.DAT >= ?"_s, {choice.fromDate});
            add(r.prior, u"(vs.DAT < ?"_s, {choice.fromDate});
        } else if (choice.toDate > 0) {
            add(r.period, u"(vs.DAT <= ?"_s, {choice.toDate});
            // With no start date nothing dated lies before the period, so the prior part is left
            // with rows dated 0.
            add(r.prior, u"(vs.DAT = 0"_s);
        } else {
            add(r.period, u"(vs.DAT > 0"_s);
            add(r.prior, u"(vs.DAT = 0"_s);
        }
        break;
    case ReportRangeKind::ByNumber: {
        const QString f = choice.fromNumber.trimmed(), t = choice.toNumber.trimmed();
        // An empty text converts to 0 here, so the branches test the texts and not the numbers.
        // From 50 to 80 gives a period of 50 to 80 and a prior part below 50.
        const qint64 from = f.toLongLong(), to = t.toLongLong();
        if (!f.isEmpty() && !t.isEmpty()) {
            add(r.period, u"(vs.SHOM Between ? And ?"_s, {from, to});
            add(r.prior, u"(vs.SHOM < ?"_s, {from});
        } else if (!f.isEmpty()) {
            add(r.period, u"(vs.SHOM >= ?"_s, {from});
            add(r.prior, u"(vs.SHOM < ?"_s, {from});
        } else if (!t.isEmpty()) {
            add(r.period, u"(vs.SHOM <= ?"_s, {to});
            add(r.prior, u"(vs.SHOM = 0"_s);
        } else {
            add(r.period, u"(vs.DAT > 0"_s);
            add(r.prior, u"(vs.SHOM = 0"_s);
        }
        break;
    }
    }
    // 2. The opening voucher as turnover before the period, or just close.
    if (choice.openingBeforePeriod) {
        // The period closes its range and then excludes the opening voucher, while the prior part
        // takes it in with Or inside the parenthesis: "(vs.DAT < ? Or vs.FTYPE = ?)". Closing the
        // parenthesis before the Or would let opening vouchers escape every And added later.
        add(r.period, u") And vs.FTYPE <> ?"_s, {OpeningVoucher});
        add(r.prior, u" Or vs.FTYPE = ?)"_s, {OpeningVoucher});
    } else {
        addBoth(r, u")"_s);
    }
    // 3. The range grid.
    for (int row = 0; row < RangeGridRows; ++row) {
        const GridRowRule &rule = gridRules()[size_t(row)];
        const auto &cells = choice.grid[size_t(row)];
        const QStringList items = listItems(choice, row);
        // Text rows bind the trimmed cell as typed, leading zeros included, and skip the number
        // conversion below.
        if (comparesAsText(choice, row)) {
            const QString text = QString::fromLatin1(rule.asText);
            const auto cell = [&](RangeGridColumn c) { return cells[size_t(c)].trimmed(); };
            if (!cell(RangeGridColumn::From).isEmpty())
                addBoth(r, u" And "_s + text + u" >= ?"_s, {cell(RangeGridColumn::From)});
            if (!cell(RangeGridColumn::To).isEmpty())
                addBoth(r, u" And "_s + text + u" <= ?"_s, {cell(RangeGridColumn::To)});
            if (!cell(RangeGridColumn::StartsWith).isEmpty())
                addBoth(r, u" And "_s + text + u" Starting With ?"_s, {cell(RangeGridColumn::StartsWith)});
            if (!items.isEmpty()) {
                QVariantList values;
                for (const QString &item : items)
                    values << item;
                addBoth(r, u" And "_s + text + u" In ("_s + placeholders(int(values.size())) + u")"_s, values);
            }
            continue;
        }
        const QString column = QString::fromLatin1(rule.column);
        // A list does not replace the limits; all of them are joined with And. A list of 5, 7 and
        // 12 with a "from" of 6 leaves 7 and 12.
        if (!items.isEmpty()) {
            QVariantList values;
            for (const QString &item : items)
                values << item.toLongLong();
            addBoth(r, u" And "_s + column + u" In ("_s + placeholders(int(values.size())) + u")"_s, values);
        }
        if (const auto v = cellValue(rule, cells[size_t(RangeGridColumn::From)]))
            addBoth(r, u" And "_s + column + u" >= ?"_s, {*v});
        if (const auto v = cellValue(rule, cells[size_t(RangeGridColumn::To)]))
            addBoth(r, u" And "_s + column + u" <= ?"_s, {*v});
        if (const auto v = cellValue(rule, cells[size_t(RangeGridColumn::StartsWith)])) {
            // The prefix is cut to the width of the cast in digitsOf, 4 or 10 characters, as a
            // longer one could not match. For a four-character row, 12345 is compared as "1234".
            const int width = rule.anyNumber ? 4 : 10;
            addBoth(r, u" And "_s + QString::fromLatin1(rule.digitsOf) + u" Starting With ?"_s,
                    {QString::number(*v).left(width)});
        }
    }
    // 4. The opening voucher.
    if (!choice.openingVoucher)
        addBoth(r, u" And vs.FTYPE <> ?"_s, {OpeningVoucher});
    else if (choice.allYears)
        addBoth(r, u" And (vs.FTYPE <> ? Or vs.FYEAR = ?)"_s, {OpeningVoucher, years.first});
    // 5. The closing voucher.
    if (!choice.closingVoucher)
        addBoth(r, u" And vs.FTYPE <> ?"_s, {ClosingVoucher});
    else if (choice.allYears)
        addBoth(r, u" And (vs.FTYPE <> ? Or vs.FYEAR = ?)"_s, {ClosingVoucher, years.last});
    // 6. Voucher states; temporary vouchers never qualify.
    QVariantList states{choice.finalVouchers ? StateFinal : u"X"_s};
    if (choice.confirmedVouchers)
        states << StateConfirmed;
    if (choice.draftVouchers)
        states << StateDraft;
    // The list always has its first entry, so there are one to three marks and never an empty In
    // (), which is not valid SQL.
    addBoth(r, u" And vs.ATTR In ("_s + placeholders(int(states.size())) + u")"_s, states);
    // 7. The login year.
    if (!choice.allYears)
        addBoth(r, u" And vs.FYEAR = ?"_s, {choice.loginYear});
    // 8. Detail accounts the user may see; rows without one always qualify.
    if (choice.detailAccess.on)
        addBoth(r, choice.detailAccess.orLower ? u" And (vs.PERSON_SCUR Is Null Or vs.PERSON_SCUR <= ?)"_s
                                               : u" And (vs.PERSON_SCUR Is Null Or vs.PERSON_SCUR = ?)"_s,
                {choice.detailAccess.level});
    return r;
}

BoundCondition withVoucherGroup(const BoundCondition &condition, int voucherGroup)
{
    // Group 0 means no restriction, and the condition comes back as it was.
    if (voucherGroup == 0)
        return condition;
    BoundCondition c;
    // The parentheses make the group apply to the whole condition, even one with an Or at its top
    // level. An empty condition becomes "1 = 1", so that the And has a left side.
    c.text = (condition.text.trimmed().isEmpty() ? u"1 = 1"_s : u"("_s + condition.text + u")"_s) + u" And vs.GSND = ?"_s;
    c.params = condition.params;
    // Its question mark is the last in the text, so the value must be added last.
    c.params << voucherGroup;
    return c;
}

} // namespace reportframe
