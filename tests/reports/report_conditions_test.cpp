/*
 * Checks how a ReportChoice becomes the two SQL conditions of a report, one for the period and one
 * for the turnover before it. The tests fill a choice, pass it to reportframe::build and compare
 * the text and the bound values of the result. Placeholders are positional, so a rule added or
 * moved in the text must add or move its values in the same place. checkChoice comes before build
 * where input may be malformed: it returns an empty string for a valid choice and the message to
 * show otherwise. The SQL is compared as text and not run by the tests.
 */
#include "reports/ReportConditions.h"

#include <functional>
#include <vector>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One row of the range table. Dates are year, month and day digits in one int, with 0 for a bound
// not given; voucher numbers are text, with an empty string for a bound not given.
struct RangeCase {
    const char *what;
    ReportRangeKind kind;
    int from, to;
    const char *fromNumber, *toNumber;
    QString period, prior;
    // These hold the range's own values only; the loop appends the values of Tail.
    QVariantList periodParams, priorParams;
};

// The states list and the login year close every condition of these cases.
const QString Tail = u" And vs.ATTR In (?, ?, ?) And vs.FYEAR = ?"_s;

TEST(ReportConditions, RangeKindsGiveThePeriodAndPriorConditions)
{
    // Same order as the placeholders of Tail: three states, then the login year.
    const QVariantList tail{u"قطعي"_s, u"تائيد"_s, u"تنظيم"_s, 1403};
    const std::vector<RangeCase> cases = {
        {"all", ReportRangeKind::All, 0, 0, "", "", u"(vs.DAT > 0)"_s, u"(vs.DAT = 0)"_s, {}, {}},
        {"both dates", ReportRangeKind::ByDate, 14030401, 14031229, "", "", u"(vs.DAT Between ? And ?)"_s,
         u"(vs.DAT < ?)"_s, {14030401, 14031229}, {14030401}},
        {"first date", ReportRangeKind::ByDate, 14030401, 0, "", "", u"(vs.DAT >= ?)"_s, u"(vs.DAT < ?)"_s,
         {14030401}, {14030401}},
        {"last date", ReportRangeKind::ByDate, 0, 14031229, "", "", u"(vs.DAT <= ?)"_s, u"(vs.DAT = 0)"_s,
         {14031229}, {}},
        {"no dates", ReportRangeKind::ByDate, 0, 0, "", "", u"(vs.DAT > 0)"_s, u"(vs.DAT = 0)"_s, {}, {}},
        {"both numbers", ReportRangeKind::ByNumber, 0, 0, "5", "9", u"(vs.SHOM Between ? And ?)"_s,
         u"(vs.SHOM < ?)"_s, {5, 9}, {5}},
        {"first number", ReportRangeKind::ByNumber, 0, 0, "5", "", u"(vs.SHOM >= ?)"_s, u"(vs.SHOM < ?)"_s, {5},
         {5}},
        {"last number", ReportRangeKind::ByNumber, 0, 0, "", "9", u"(vs.SHOM <= ?)"_s, u"(vs.SHOM = 0)"_s, {9}, {}},
        {"no numbers", ReportRangeKind::ByNumber, 0, 0, "", "", u"(vs.DAT > 0)"_s, u"(vs.SHOM = 0)"_s, {}, {}},
    };
    for (const RangeCase &c : cases) {
        ReportChoice choice;
        choice.range = c.kind;
        choice.fromDate = c.from;
        choice.toDate = c.to;
        choice.fromNumber = QString::fromLatin1(c.fromNumber);
        choice.toNumber = QString::fromLatin1(c.toNumber);
        choice.loginYear = 1403;
        // A refused choice ends the whole test here, while the EXPECT checks below let the
        // remaining cases run.
        ASSERT_TRUE(reportframe::checkChoice(choice).isEmpty()) << c.what;
        const ReportConditions r = reportframe::build(choice);
        EXPECT_EQ(r.period.text, c.period + Tail) << c.what;
        EXPECT_EQ(r.prior.text, c.prior + Tail) << c.what;
        // Copies are needed because << appends in place and c is const. A list on the right is
        // appended item by item, so {5, 9} becomes 5, 9, the three states and 1403.
        QVariantList pp = c.periodParams, qp = c.priorParams;
        EXPECT_EQ(r.period.params, pp << tail) << c.what;
        EXPECT_EQ(r.prior.params, qp << tail) << c.what;
    }
}

TEST(ReportConditions, OpeningVoucherBeforeThePeriodMovesItIntoThePriorTurnover)
{
    ReportChoice c;
    c.range = ReportRangeKind::ByDate;
    c.fromDate = 14030401;
    c.toDate = 14031229;
    c.loginYear = 1403;
    c.openingBeforePeriod = true;
    const ReportConditions r = reportframe::build(c);
    EXPECT_TRUE(r.period.text.startsWith(u"(vs.DAT Between ? And ?) And vs.FTYPE <> ?"_s)) << r.period.text.toStdString();
    // The Or needs its parentheses: And binds tighter, so the rules joined after it would
    // otherwise apply to the opening voucher alone.
    EXPECT_TRUE(r.prior.text.startsWith(u"(vs.DAT < ? Or vs.FTYPE = ?)"_s)) << r.prior.text.toStdString();
    // The two dates take indexes 0 and 1 of the period; the prior condition binds one date, so its
    // voucher type is at 1. value() returns an invalid QVariant when the list is too short, so the
    // check fails without an out-of-range access.
    EXPECT_EQ(r.period.params.value(2).toString(), reportframe::OpeningVoucher);
    EXPECT_EQ(r.prior.params.value(1).toString(), reportframe::OpeningVoucher);
}

TEST(ReportConditions, RulesJoinInOrderWithEveryValueBound)
{
    ReportChoice c;
    c.loginYear = 1403;
    // With all years the closing FYEAR = ? term goes away. Instead the opening voucher counts only
    // in 1401 and the closing voucher only in 1403, the two years given to build.
    c.allYears = true;
    c.finalVouchers = false;
    // With two states off, the In list has two placeholders, bound to X and the state left on.
    c.draftVouchers = false;
    c.cell(RangeGridRow::General, RangeGridColumn::From) = u"1101"_s;
    c.cell(RangeGridRow::General, RangeGridColumn::To) = u"0"_s; // not above 0: not a bound
    // A prefix is matched against the code cast to text, so it is bound as the string 10, while
    // the From bound above is the number 1101.
    c.cell(RangeGridRow::Detail, RangeGridColumn::StartsWith) = u"10"_s;
    // Coalesce turns a missing group into 0, so vouchers without a group pass this upper bound.
    c.cell(RangeGridRow::VoucherGroup, RangeGridColumn::To) = u"3"_s;
    c.detailAccess = {true, true, 4};
    const ReportConditions r = reportframe::build(c, {1401, 1403});
    EXPECT_EQ(r.period.text,
              u"(vs.DAT > 0) And vs.KCOD >= ?"
              " And Cast(Cast(Floor(vs.BCOD) As BigInt) As VarChar(10)) Starting With ?"
              " And Coalesce(vs.GSND, 0) <= ?"
              " And (vs.FTYPE <> ? Or vs.FYEAR = ?) And (vs.FTYPE <> ? Or vs.FYEAR = ?)"
              " And vs.ATTR In (?, ?) And (vs.PERSON_SCUR Is Null Or vs.PERSON_SCUR <= ?)"_s);
    // Ten values for ten placeholders; the ignored 0 of the To cell leaves neither text nor value.
    const QVariantList expected{1101,
                                u"10"_s,
                                3,
                                reportframe::OpeningVoucher,
                                1401,
                                reportframe::ClosingVoucher,
                                1403,
                                u"X"_s,
                                u"تائيد"_s,
                                4};
    EXPECT_EQ(r.period.params, expected);
}

// The list column and the kind rows compared as text (the comprehensive
// report): one bound value per listed item, nothing typed into the SQL.
TEST(ReportConditions, ListsAndTextRowsBindEveryValue)
{
    ReportChoice c;
    c.loginYear = 1403;
    c.kindRowsAsText = true;
    // The empty items between commas are dropped, so two values are bound, not five.
    c.lists[size_t(RangeGridRow::General)] = u",1101,,2101,"_s;
    c.lists[size_t(RangeGridRow::VoucherGroup)] = u"5,7"_s;
    c.cell(RangeGridRow::DetailKind, RangeGridColumn::From) = u"2"_s;
    // From and StartsWith of one row both apply, so the same 2 is bound twice.
    c.cell(RangeGridRow::DetailKind, RangeGridColumn::StartsWith) = u"2"_s;
    ASSERT_TRUE(reportframe::checkChoice(c).isEmpty());
    const ReportConditions r = reportframe::build(c);
    EXPECT_EQ(r.period.text, u"(vs.DAT > 0) And vs.KCOD In (?, ?)"
                             " And Trim(Cast(vs.GSND As VarChar(4))) In (?, ?)"
                             " And Trim(Cast(vs.PERSON_ATTR As VarChar(4))) >= ?"
                             " And Trim(Cast(vs.PERSON_ATTR As VarChar(4))) Starting With ?"_s
                                 + Tail);
    // The general codes stay numbers even with kindRowsAsText; only the group and kind rows bind
    // text.
    const QVariantList expected{qint64(1101), qint64(2101), u"5"_s, u"7"_s, u"2"_s, u"2"_s,
                                u"قطعي"_s, u"تائيد"_s, u"تنظيم"_s, 1403};
    EXPECT_EQ(r.period.params, expected);
    // Without the text rows the lists still bind; a list item that is not
    // a code is refused.
    c.kindRowsAsText = false;
    // One bad item refuses the whole list, although 1101 is a valid code.
    c.lists[size_t(RangeGridRow::General)] = u"1101,1'1"_s;
    EXPECT_EQ(reportframe::checkChoice(c), u"مقدار كل در محدوده گزارش صحيح نيست"_s);
}

TEST(ReportConditions, ValueListsLoseStrayCommas)
{
    // Input of commas alone cleans to an empty string, and the order of the items is kept.
    const std::vector<std::pair<QString, QString>> cases = {
        {u""_s, u""_s}, {u","_s, u""_s}, {u",,1,,,2,"_s, u"1,2"_s}, {u"1,2,3"_s, u"1,2,3"_s}, {u"12,,"_s, u"12"_s}};
    for (const auto &[typed, clean] : cases)
        EXPECT_EQ(reportframe::cleanValueList(typed), clean) << typed.toStdString();
}

TEST(ReportConditions, OpeningAndClosingLeftOutWhenUnchecked)
{
    ReportChoice c;
    c.loginYear = 1403;
    c.openingVoucher = false;
    c.closingVoucher = false;
    const ReportConditions r = reportframe::build(c);
    EXPECT_TRUE(r.prior.text.contains(u"And vs.FTYPE <> ? And vs.FTYPE <> ?"_s)) << r.prior.text.toStdString();
    // Both exclusions test the voucher type without a year, so this choice needs no first and last
    // year.
    EXPECT_FALSE(reportframe::needsYears(c));
}

struct BadChoice {
    const char *what;
    // Takes the choice by reference so that the edit reaches the object checked in the loop.
    std::function<void(ReportChoice &)> change;
    QString message;
};

TEST(ReportConditions, BadChoicesAreRefusedWithTheirMessage)
{
    const std::vector<BadChoice> cases = {
        {"reversed dates",
         [](ReportChoice &c) {
             c.range = ReportRangeKind::ByDate;
             c.fromDate = 14030601;
             c.toDate = 14030501;
         },
         u"تاريخ پايان دوره نبايد از تاريخ شروع دوره كوچكتر باشد"_s},
        {"reversed numbers",
         [](ReportChoice &c) {
             c.range = ReportRangeKind::ByNumber;
             c.fromNumber = u"9"_s;
             c.toNumber = u"5"_s;
         },
         u"شماره سند پايان نبايد از شماره سند شروع كوچكتر باشد"_s},
        {"letters in a number",
         [](ReportChoice &c) {
             c.range = ReportRangeKind::ByNumber;
             c.fromNumber = u"1a"_s;
         },
         u"شماره سند صحيح نيست"_s},
        {"letters in the range grid",
         [](ReportChoice &c) { c.cell(RangeGridRow::Subsidiary, RangeGridColumn::From) = u"ab"_s; },
         u"مقدار معين در محدوده گزارش صحيح نيست"_s},
        {"a fraction in the range grid",
         [](ReportChoice &c) { c.cell(RangeGridRow::Group, RangeGridColumn::To) = u"1.5"_s; },
         u"مقدار گروه در محدوده گزارش صحيح نيست"_s},
    };
    for (const BadChoice &b : cases) {
        // A fresh choice for each case, so the message can come only from that case's change.
        ReportChoice c;
        c.loginYear = 1403;
        b.change(c);
        EXPECT_EQ(reportframe::checkChoice(c), b.message) << b.what;
    }
    // Reversed dates are only a fault when both are given and the range is by date.
    ReportChoice all;
    // The same dates were refused above under ByDate; here the range kind is left at its default.
    all.fromDate = 14030601;
    all.toDate = 14030501;
    EXPECT_TRUE(reportframe::checkChoice(all).isEmpty());
}

} // namespace
